#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace librevenge {
class RVNGInputStream;
}

namespace tessaly {

// What the reader learnt about a drawing besides its pages' pictures: its
// container and form type, each page's size, the font families it names,
// its bitmaps, the page pictures CorelDRAW stored in it, and the metadata
// libcdr reports. Gathered inside the worker while the drawing is read
// (DrawingFactsRecorder, readContainer) and sent to the parent as JSON with
// the result, so that asking about a drawing costs what reading it costs and
// runs under the same limits. A value type; any thread.
class DrawingFacts
{
public:
    // "riff" (the drawing's records are the file) or "zip" (CorelDRAW X4
    // and later: the records are an entry of a zip file); empty when the
    // file is neither.
    QString container;
    // The RIFF form type, four characters: "CDRC", "CMX1", "CDTL"…
    QString formType;
    QList<QSizeF> pageSizesInches;
    // The pages, from 1, on which the reader drew nothing that shows
    // (PageInk): every shape unfilled and unstroked, or none at all.
    QList<int> pagesWithoutInk;
    // Every family the text of the drawing names, in order of first use.
    QStringList fontFamilies;
    // Pixel size of each bitmap drawn, in drawing order; an empty size for
    // a format whose header was not understood.
    QList<QSize> bitmapPixels;
    // Names of the zip entries that hold CorelDRAW's own pictures of the
    // pages or of the drawing (previews/page1.png, metadata/thumbnails/…).
    QStringList storedPictures;
    // Whatever libcdr passed as the document's metadata.
    QVariantMap metadata;

    // The format as a user calls it: "CorelDRAW drawing", "CorelDRAW
    // template", "Corel Presentation Exchange", or empty.
    static QString formatName(const QString &formType);
    // The release that writes a form type: "CorelDRAW 12" for "CDRC",
    // "CorelDRAW X7" for "CDRH", "CorelDRAW 2018" for "CDRL"; empty when
    // unknown.
    static QString releaseName(const QString &formType);

    // Fills container, formType and storedPictures from the file's first
    // bytes and, for a zip file, its entries. Never throws.
    void readContainer(librevenge::RVNGInputStream &input);

    QByteArray toJson() const;
    // An empty or broken text gives empty facts.
    static DrawingFacts fromJson(const QByteArray &json);

private:
    // The form type of the records' entry and the stored pictures.
    void readZipEntries(librevenge::RVNGInputStream &zip);
};

} // namespace tessaly
