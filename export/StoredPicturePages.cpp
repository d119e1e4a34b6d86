/*
 * Substitutes the page pictures stored in a drawing for pages that the conversion could not read
 * or read as blank. One path starts from a refused conversion and builds a whole new document out
 * of the pictures; the other starts from a successful one and swaps single pages, leaving the rest
 * as converted. Both save each picture as a temporary bitmap, wrap it in a one-image SVG page, and
 * join the pages again into XHTML with fresh page ranges. Blank pages are replaced only after
 * their picture has been decoded and found to hold ink, which needs the rendering library.
 */
#include "export/StoredPicturePages.h"

#include "conversion/BitmapSizeRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/TMPManager.h"
#include "export/PageSvg.h"
#include "export/PictureInk.h"
#include "export/RenderingLibrary.h"
#include "export/StoredPreview.h"

#include <QCoreApplication>
#include <QUrl>

namespace tessaly {

namespace {

// CorelDRAW stores pictures of a page a few hundred pixels wide; one of
// more than this is no such picture, and is not decoded (in the viewer's
// own process) to look at it.
constexpr qint64 MaximumInspectedPixels = qint64(4096) * 4096;

// Stretch: the picture is the page (a refused drawing has no other size).
// Fit: the picture goes onto a page of the size read, its proportions kept.
enum class Placement { Stretch, Fit };

// The size serves both the page and the image box, so Placement decides only how the picture fills
// it. With Fit, a 300 × 300 picture on a 600 × 800 page is scaled to 600 × 600 and centred,
// leaving 100 units free above and below.
QByteArray pictureSvg(const QSizeF &size, Placement placement, const QString &fileUrl)
{
    const QByteArray width = QByteArray::number(size.width());
    const QByteArray height = QByteArray::number(size.height());
    return "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\""
        + width + "\" height=\"" + height + "\" ><image x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height
        + "\" preserveAspectRatio=\"" + (placement == Placement::Stretch ? "none" : "xMidYMid meet")
        + "\" xlink:href=\"" + fileUrl.toHtmlEscaped().toUtf8() + "\" /></svg>";
}

QSize pixelSizeOf(const QByteArray &picture)
{
    return BitmapSizeRecorder::pixelSize(reinterpret_cast<const unsigned char *>(picture.constData()),
                                         std::size_t(picture.size()));
}

// The picture in the temporary folder: its URL, null when it cannot be saved.
QString savedPicture(const QByteArray &picture)
{
    return TMPManager::instance()->saveBitmap(reinterpret_cast<const unsigned char *>(picture.constData()),
                                              std::size_t(picture.size()));
}

bool showsADrawing(const StoredPreview::Picture &picture)
{
    const QSize header = pixelSizeOf(picture.png);
    // The bound is on the area, not on each side: 5000 × 3000 is 15,000,000 pixels and passes, as
    // the limit is 16,777,216. The product is taken in 64 bits so that huge dimensions cannot
    // overflow past the check.
    if (header.isEmpty() || qint64(header.width()) * header.height() > MaximumInspectedPixels)
        return false;
    // The reason is dropped: when the renderer cannot be loaded or the picture cannot be decoded,
    // the picture counts as showing nothing and its page stays as converted.
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    QSize pixels;
    QByteArray rgba;
    return rendering
        && rendering->bitmapPixels(picture.png, QStringLiteral("the stored picture of page %1").arg(picture.page),
                                   &pixels, &rgba, &error)
        && PictureInk::hasInk(rgba, pixels);
}

QList<StoredPreview::Picture> drawnPicturesOfBlankPages(const QString &drawingPath, const DrawingFacts &facts)
{
    // Both answers come from the facts already gathered, so an ordinary drawing costs no second
    // read of its file and no loading of the renderer.
    if (facts.pagesWithoutInk.isEmpty() || CDR2SVG::storedPagePictureCount(facts) == 0)
        return {};
    QString ignored; // a drawing without readable pictures stays as read
    QList<StoredPreview::Picture> drawn;
    for (const StoredPreview::Picture &picture : StoredPreview::pagePictures(drawingPath, &ignored)) {
        // The page test comes first, so that only pictures of blank pages are decoded.
        if (facts.pagesWithoutInk.contains(picture.page) && showsADrawing(picture))
            drawn.append(picture);
    }
    return drawn;
}

} // namespace

QString StoredPicturePages::notice(const QSize &pixels)
{
    return QCoreApplication::translate("StoredPicturePages",
                                       "This drawing could not be read in full. Showing the picture stored in the "
                                       "file (%1 × %2 pixels).")
        .arg(pixels.width())
        .arg(pixels.height());
}

std::optional<StoredPicturePages::Shown> StoredPicturePages::fromRefusal(const QString &drawingPath,
                                                                         const ConversionResult &refused)
{
    if (refused.error.code != CDR2SVG::UnreadableDrawingCode || CDR2SVG::storedPagePictureCount(refused.facts) == 0)
        return std::nullopt;
    QString error;
    const QList<StoredPreview::Picture> pictures = StoredPreview::pagePictures(drawingPath, &error);
    Shown shown;
    QList<QByteArray> pages;
    for (const StoredPreview::Picture &picture : pictures) {
        const QSize pixels = pixelSizeOf(picture.png);
        const QString url = savedPicture(picture.png);
        // A skipped picture leaves no gap: if the second of three cannot be saved, the result has
        // two pages.
        if (!pixels.isValid() || url.isNull())
            continue;
        shown.pages.bitmapFiles.append(QUrl(url));
        pages.append(pictureSvg(pixels, Placement::Stretch, url));
        if (shown.notice.isEmpty())
            shown.notice = notice(pixels);
    }
    if (pages.isEmpty())
        return std::nullopt;
    CDR2SVG::XHTMLText xhtml = CDR2SVG::wrapPageTexts(pages);
    shown.pages.outcome = ConversionResult::Outcome::Converted;
    shown.pages.xhtml = std::move(xhtml.bytes);
    shown.pages.pageRanges = std::move(xhtml.pageRanges);
    shown.pages.facts = refused.facts;
    // What a parse cut short read blank is shown by its picture already.
    shown.pages.facts.pagesWithoutInk.clear();
    return shown;
}

std::optional<StoredPicturePages::Shown> StoredPicturePages::fromBlankPages(const QString &drawingPath,
                                                                            const ConversionResult &read)
{
    const QList<StoredPreview::Picture> drawn = drawnPicturesOfBlankPages(drawingPath, read.facts);
    if (drawn.isEmpty() || !read.converted())
        return std::nullopt;
    // Entry i holds the text of page i + 1, which the replacement below relies on.
    QList<QByteArray> pages;
    for (const CDR2SVG::PageRange &range : read.pageRanges)
        pages.append(read.xhtml.mid(range.offset, range.length));
    Shown shown;
    shown.pages = read;
    for (const StoredPreview::Picture &picture : drawn) {
        // Stored pictures count pages from 1. One whose page lies beyond the converted pages is
        // passed over before anything is saved for it.
        const qsizetype index = picture.page - 1;
        const QSize pixels = pixelSizeOf(picture.png);
        if (index >= pages.size())
            continue;
        const QString url = savedPicture(picture.png);
        if (url.isNull())
            continue;
        shown.pages.bitmapFiles.append(QUrl(url));
        // The blank page's own size has to be read before its text is overwritten. If it has none,
        // the picture's pixel size stands in, so 400 × 300 pixels give a 400 × 300 page.
        const QSizeF pageSize = PageSvg::pointSize(PageSvg::standalone(pages[index])).value_or(QSizeF(pixels));
        pages[index] = pictureSvg(pageSize, Placement::Fit, url);
        if (shown.notice.isEmpty())
            shown.notice = notice(pixels);
    }
    // The notice is set with the first replaced page, so an empty one means that no page was
    // changed.
    if (shown.notice.isEmpty())
        return std::nullopt;
    CDR2SVG::XHTMLText xhtml = CDR2SVG::wrapPageTexts(pages);
    // The ranges are offsets into these bytes, so the two must be replaced together.
    shown.pages.xhtml = std::move(xhtml.bytes);
    shown.pages.pageRanges = std::move(xhtml.pageRanges);
    return shown;
}

// Saves no bitmaps and builds no pages, so it can also list a page that fromBlankPages() would
// skip because its picture cannot be saved.
QList<int> StoredPicturePages::blankPagesWithDrawnPictures(const QString &drawingPath, const DrawingFacts &facts)
{
    QList<int> pages;
    for (const StoredPreview::Picture &picture : drawnPicturesOfBlankPages(drawingPath, facts))
        pages.append(picture.page);
    return pages;
}

} // namespace tessaly
