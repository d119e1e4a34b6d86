/*
 * Derives output names by string work on the requested path, without looking at the disk. The
 * format's entry in ExportFormats decides whether pages get a file each and whether bitmaps lie
 * beside them. Both allFiles() overloads build their lists from pageFile() and bitmapFile(), so a
 * listed name is the one those two give for the same number.
 */
#include "export/OutputNames.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {

bool OutputNames::hasFilePerPage(ExportFormat format)
{
    return ExportFormats::of(format).filePerPage;
}

bool OutputNames::hasBitmapFiles(ExportFormat format)
{
    return ExportFormats::of(format).bitmapsBeside;
}

// Only the last extension is dropped from the stem: "a.b.svg" with "-2" and "svg" becomes
// "a.b-2.svg". An empty extension adds no dot.
QString OutputNames::withStemSuffix(const QString &path, const QString &stemSuffix, const QString &extension)
{
    const QFileInfo file(path);
    const QString name =
        file.completeBaseName() + stemSuffix + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    // A bare name stays bare, as OutputFile::numberedName keeps it.
    return file.path() == QStringLiteral(".") && !path.startsWith(QStringLiteral("./"))
        ? name
        : QDir(file.path()).filePath(name);
}

QString OutputNames::pageFile(const QString &path, int page, int pageCount)
{
    if (pageCount <= 1)
        return path;
    return withStemSuffix(path, QStringLiteral("-%1").arg(page), QFileInfo(path).suffix());
}

QString OutputNames::bitmapFile(const QString &path, int index)
{
    return withStemSuffix(path, QStringLiteral("-image-%1").arg(index), QStringLiteral("png"));
}

QStringList OutputNames::allFiles(const QString &path, ExportFormat format, int pageCount, int bitmapCount)
{
    QStringList files;
    if (hasFilePerPage(format)) {
        for (int page = 1; page <= pageCount; ++page)
            files.append(pageFile(path, page, pageCount));
    } else {
        files.append(path);
    }
    if (hasBitmapFiles(format)) {
        for (int index = 1; index <= bitmapCount; ++index)
            files.append(bitmapFile(path, index));
    }
    return files;
}

// pageCount is that of the whole drawing, not the number of pages chosen: page 3 alone out of 5 is
// still NAME-3.ext.
QStringList OutputNames::allFiles(const QString &path, ExportFormat format, const QList<int> &pages, int pageCount,
                                  const QList<int> &bitmaps)
{
    QStringList files;
    if (hasFilePerPage(format)) {
        for (int page : pages)
            files.append(pageFile(path, page, pageCount));
    } else {
        files.append(path);
    }
    if (hasBitmapFiles(format)) {
        for (int index : bitmaps)
            files.append(bitmapFile(path, index));
    }
    return files;
}

} // namespace tessaly
