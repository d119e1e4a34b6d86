#pragma once

#include "conversion/ConversionError.h"
#include "conversion/DrawingFacts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace librevenge {
class RVNGInputStream;
class RVNGStringVector;
} // namespace librevenge

namespace tessaly {

class BitmapStore;

// Converts one CorelDRAW drawing into one XHTML text that holds every page
// as inline SVG. One instance per document; convertToSVG() is called once,
// on a worker thread, and svgData() is read afterwards on any thread once the
// conversion has returned. Bitmaps of the drawing are written into the
// store given at construction (TMPManager unless said otherwise) while
// convertToSVG() runs; pass a BitmapRecorder to learn which files they are.
// A bitmap that cannot be written fails the conversion (CannotWriteBitmapsCode,
// with the store's reason), rather than leaving a page that shows nothing.
//
// libcdr is a boundary: whatever it throws is caught here and reported as
// an ordinary failure.
class CDR2SVG
{
public:
    static constexpr int UnsupportedFormatCode = 10;
    static constexpr int CannotOpenCode = 11;
    static constexpr int CannotWriteBitmapsCode = 12;
    // The path names no readable regular file (DrawingFileCheck says why).
    static constexpr int NotADrawingFileCode = 13;
    // The isolated reader was stopped at one of its limits (ConversionWorker).
    static constexpr int TooLargeCode = 14;
    static constexpr int TookTooLongCode = 15;
    static constexpr int ReaderStoppedCode = 16;
    // A CorelDRAW file (its header says so) that libcdr cannot read: told
    // apart from a file that is no CorelDRAW file at all, which stays
    // UnsupportedFormatCode (unreadableDrawingText).
    static constexpr int UnreadableDrawingCode = 17;
    static const char *const ErrorDomain;           // "NSCocoaErrorDomain"
    static const char *const UnsupportedFormatText; // "Unsupported file format!"
    static const char *const CannotOpenText;        // "Cannot open this file, Please contact support!"

    // Where each page's SVG text stands inside svgData(), in page order:
    // the page text is svgData().mid(range.offset, range.length).
    struct PageRange
    {
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    // The XHTML text of some pages and where each page stands in it.
    struct XHTMLText
    {
        QByteArray bytes;
        QList<PageRange> pageRanges;
    };

    explicit CDR2SVG(const QString &filePath);
    CDR2SVG(const QString &filePath, BitmapStore &bitmaps);
    ~CDR2SVG();

    CDR2SVG(const CDR2SVG &) = delete;
    CDR2SVG &operator=(const CDR2SVG &) = delete;

    const QString &filePath() const { return m_filePath; }

    // Hears each page, on the converting thread, as soon as the page writer
    // has finished it: its index and its text exactly as it will stand in
    // svgData() at its range. A conversion that fails later may already
    // have handed out pages.
    using PageHandler = std::function<void(int index, QByteArrayView page)>;
    void setPageHandler(PageHandler handler);

    // True on success: svgData() then holds the XHTML text as UTF-8. A path
    // that names no readable regular file gives NotADrawingFileCode with
    // DrawingFileCheck's description; every failure of the drawing itself
    // reads UnsupportedFormatText with UnsupportedFormatCode; a bitmap the
    // store could not write gives CannotWriteBitmapsCode with the store's
    // reason. svgData() stays as it was.
    bool convertToSVG(ConversionError *error);
    bool parseSvg(librevenge::RVNGInputStream *input, ConversionError *error);
    // pageFinished, when given, hears the index of each page in `pages` as
    // soon as it is complete.
    // facts, when given, gets the page sizes, fonts and metadata the parse
    // reports (DrawingFactsRecorder).
    static bool generateSVGPages(librevenge::RVNGInputStream *input, librevenge::RVNGStringVector &pages,
                                 BitmapStore &bitmaps, const std::function<void(unsigned index)> &pageFinished = {},
                                 DrawingFacts *facts = nullptr);

    // "A CorelDRAW file this reader cannot read (CorelDRAW 2018 template)",
    // then, when the file holds CorelDRAW's pictures of its pages, "It holds
    // CorelDRAW's own picture of 2 pages." Empty when the facts name no
    // CorelDRAW format. With blankPages, the pages read without ink whose
    // stored pictures show a drawing: "… cannot read in full (CorelDRAW 12
    // drawing): page 2 reads blank, while CorelDRAW's own picture of it
    // shows a drawing. …"
    static QString unreadableDrawingText(const DrawingFacts &facts, const QList<int> &blankPages = {});
    // The pages, from 1 and in order, that CorelDRAW stored a picture of
    // (previews/pageN.png or metadata/thumbnails/pageN.bmp), and how many.
    static QList<int> storedPicturePages(const DrawingFacts &facts);
    static int storedPagePictureCount(const DrawingFacts &facts);

    // What the last convertToSVG learnt of the drawing, as far as it got:
    // the container and form type for any file it could open, the rest for
    // a drawing libcdr read.
    const DrawingFacts &facts() const { return m_facts; }

    // Wraps the pages, in order, into the XHTML text that svgData() holds.
    // A page that is not valid UTF-8 gets U+FFFD in place of each bad sequence.
    static XHTMLText wrapPages(const librevenge::RVNGStringVector &pages);
    // The same for pages that are UTF-8 already, such as those a page
    // handler heard: the result holds them at the same ranges.
    static XHTMLText wrapPageTexts(const QList<QByteArray> &pages);

    // Empty (isNull()) until a conversion succeeds.
    const QByteArray &svgData() const { return m_svgData; }

    const QList<PageRange> &pageRanges() const { return m_pageRanges; }
    int pageCount() const { return int(m_pageRanges.size()); }

private:
    void setSvgData(QByteArray data, QList<PageRange> ranges);
    // The failure of a drawing that could not be read: UnreadableDrawingCode
    // for a CorelDRAW file, UnsupportedFormatCode for anything else.
    void setRefusal(ConversionError *error) const;

    QString m_filePath;
    BitmapStore &m_bitmaps;
    DrawingFacts m_facts;
    PageHandler m_pageHandler;
    QByteArray m_svgData;
    QList<PageRange> m_pageRanges;
};

} // namespace tessaly
