#include "export/StoredPicturePages.h"

#include "conversion/BitmapSizeRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/TMPManager.h"
#include "export/StoredPreview.h"

#include <QCoreApplication>
#include <QUrl>

namespace tessaly {

namespace {

QByteArray pictureSvg(const QSize &pixels, const QString &fileUrl)
{
    const QByteArray width = QByteArray::number(pixels.width());
    const QByteArray height = QByteArray::number(pixels.height());
    return "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\""
        + width + "\" height=\"" + height + "\" ><image x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height
        + "\" preserveAspectRatio=\"none\" xlink:href=\"" + fileUrl.toHtmlEscaped().toUtf8() + "\" /></svg>";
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
        const QSize pixels = BitmapSizeRecorder::pixelSize(
            reinterpret_cast<const unsigned char *>(picture.png.constData()), std::size_t(picture.png.size()));
        const QString url = TMPManager::instance()->saveBitmap(
            reinterpret_cast<const unsigned char *>(picture.png.constData()), std::size_t(picture.png.size()));
        if (!pixels.isValid() || url.isNull())
            continue;
        shown.pages.bitmapFiles.append(QUrl(url));
        pages.append(pictureSvg(pixels, url));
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
    return shown;
}

} // namespace tessaly
