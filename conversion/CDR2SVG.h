#pragma once

#include "conversion/ConversionError.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace librevenge {
class RVNGInputStream;
class RVNGStringVector;
}

namespace tessaly {

// Converts one CorelDRAW drawing into one XHTML text that holds every page
// as inline SVG. One instance per document; convertToSVG() is called once,
// on a worker thread, and svgData() is read afterwards on any thread once the
// conversion has returned. Bitmaps of the drawing are written through
// TMPManager while convertToSVG() runs; record them with a BitmapRecorder
// created on the converting thread.
//
// libcdr is a boundary: whatever it throws is caught here and reported as
// an ordinary failure.
class CDR2SVG
{
public:
    static constexpr int UnsupportedFormatCode = 10;
    static constexpr int CannotOpenCode = 11;
    static const char *const ErrorDomain;               // "NSCocoaErrorDomain"
    static const char *const UnsupportedFormatText;     // "Unsupported file format!"
    static const char *const CannotOpenText;            // "Cannot open this file, Please contact support!"

    // Where each page's SVG text stands inside svgData(), in page order:
    // the page text is svgData().mid(range.offset, range.length).
    struct PageRange { qsizetype offset = 0; qsizetype length = 0; };

    // The XHTML text of some pages and where each page stands in it.
    struct XHTMLText
    {
        QByteArray bytes;
        QList<PageRange> pageRanges;
    };

    explicit CDR2SVG(const QString &filePath);
    ~CDR2SVG();

    CDR2SVG(const CDR2SVG &) = delete;
    CDR2SVG &operator=(const CDR2SVG &) = delete;

    const QString &filePath() const { return m_filePath; }

    // True on success: svgData() then holds the XHTML text as UTF-8. Every
    // failure reads UnsupportedFormatText with UnsupportedFormatCode and
    // leaves svgData() as it was.
    bool convertToSVG(ConversionError *error);
    bool parseSvg(librevenge::RVNGInputStream *input, ConversionError *error);
    static bool generateSVGPages(librevenge::RVNGInputStream *input, librevenge::RVNGStringVector &pages);

    // Wraps the pages, in order, into the XHTML text that svgData() holds.
    // A page that is not valid UTF-8 gets U+FFFD in place of each bad sequence.
    static XHTMLText wrapPages(const librevenge::RVNGStringVector &pages);

    // Empty (isNull()) until a conversion succeeds.
    const QByteArray &svgData() const { return m_svgData; }

    const QList<PageRange> &pageRanges() const { return m_pageRanges; }
    int pageCount() const { return int(m_pageRanges.size()); }

private:
    void setSvgData(QByteArray data, QList<PageRange> ranges);

    QString m_filePath;
    QByteArray m_svgData;
    QList<PageRange> m_pageRanges;
};

} // namespace tessaly
