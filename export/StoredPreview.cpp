/*
 * Pulls the page pictures stored inside a zip-based drawing and saves them as PNG files. Entry
 * names decide which page a picture belongs to; PNG entries pass through unchanged, while a BMP is
 * converted through the rendering library. Writing first gathers the pictures in memory, then
 * names and writes them one by one inside a single transaction. No state is kept between calls
 * apart from the constant name pattern.
 */
#include "export/StoredPreview.h"

#include "conversion/ZipDirectory.h"
#include "export/OutputTransaction.h"
#include "export/RenderingLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <optional>

namespace tessaly {

namespace {

// A stored picture is a few hundred kilobytes; anything bigger is not one,
// and is not inflated (ZipDirectory checks every size before reading).
constexpr qint64 MaximumPictureBytes = qint64(32) << 20;

} // namespace

QList<StoredPreview::Picture> StoredPreview::pagePictures(const QString &drawingPath, QString *errorText)
{
    static const QRegularExpression pagePicture(
        QStringLiteral("^(previews/page([0-9]+)\\.png|metadata/thumbnails/page([0-9]+)\\.bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Keyed by page number, so a second entry for the same page, such as page1.png and page01.png,
    // replaces the first.
    QMap<int, QByteArray> pngs;
    QMap<int, QByteArray> bmps;
    QFile file(drawingPath);
    ZipDirectory zip(&file);
    if (file.open(QIODevice::ReadOnly) && zip.read()) {
        for (const QString &name : zip.entryNames()) {
            const QRegularExpressionMatch match = pagePicture.match(name);
            if (!match.hasMatch())
                continue;
            // Group 2 takes part only in the PNG alternative: previews/page3.png captures 3 there,
            // while metadata/thumbnails/page3.bmp leaves it empty and captures 3 in group 3.
            const bool png = !match.captured(2).isEmpty();
            const int page = (png ? match.captured(2) : match.captured(3)).toInt();
            const std::optional<QByteArray> bytes = zip.readEntry(name, MaximumPictureBytes);
            // A number too large for int becomes 0 in toInt, so it is dropped here along with page
            // 0. An unreadable entry is skipped without giving up the other pages.
            if (page > 0 && bytes && !bytes->isEmpty())
                (png ? pngs : bmps).insert(page, *bytes);
        }
    }
    QList<Picture> pictures;
    for (auto page = pngs.cbegin(); page != pngs.cend(); ++page)
        pictures.append(Picture{page.key(), page.value()});
    for (auto page = bmps.cbegin(); page != bmps.cend(); ++page) {
        if (pngs.contains(page.key()))
            continue;
        // Requested only for a page without a PNG, so a drawing with PNGs alone never needs the
        // library. One failed conversion discards the whole result, PNGs included.
        const RenderingLibrary *rendering = RenderingLibrary::instance(errorText);
        QByteArray png;
        if (!rendering
            || !rendering->bitmapAsPng(page.value(), QStringLiteral("the stored picture of page %1").arg(page.key()),
                                       &png, errorText))
            return {};
        pictures.append(Picture{page.key(), png});
    }
    // PNG pages come before converted ones until here: PNGs for 1 and 3 and a BMP for 2 arrive as
    // 1, 3, 2.
    std::sort(pictures.begin(), pictures.end(), [](const Picture &a, const Picture &b) { return a.page < b.page; });
    if (pictures.isEmpty() && errorText)
        *errorText = QStringLiteral("it holds no picture of its pages");
    return pictures;
}

QString StoredPreview::outputPathFor(const QString &drawingPath, const QString &outputFolder, int page)
{
    const QFileInfo drawing(drawingPath);
    const QDir folder(outputFolder.isEmpty() ? drawing.path() : outputFolder);
    // Only the last suffix is dropped: page 2 of a.b.cdr becomes a.b-preview-2.png.
    return QDir::cleanPath(
        folder.filePath(QStringLiteral("%1-preview-%2.png").arg(drawing.completeBaseName()).arg(page)));
}

QStringList StoredPreview::write(const QString &drawingPath, const QString &outputFolder, ExistingOutput existing,
                                 QString *errorText)
{
    const QList<Picture> pictures = pagePictures(drawingPath, errorText);
    if (pictures.isEmpty())
        return {};
    // Comes after the pictures are read, so a drawing without any leaves no new folder behind.
    if (!outputFolder.isEmpty() && !QDir().mkpath(outputFolder)) {
        if (errorText)
            *errorText = QStringLiteral("cannot create the folder %1").arg(outputFolder);
        return {};
    }
    OutputTransaction transaction;
    QStringList written;
    for (const Picture &picture : pictures) {
        QString path;
        if (!OutputFile::writeFile(outputPathFor(drawingPath, outputFolder, picture.page), picture.png, existing,
                                   &transaction, errorText, &path))
            return {}; // the transaction removes the pictures written before
        written.append(path);
    }
    // Must stay after the loop, because keeping earlier would leave a partial set when a later
    // page fails.
    transaction.keep();
    return written;
}

} // namespace tessaly
