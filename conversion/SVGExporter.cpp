/*
 * Saves converted text and its bitmaps into one folder. The export first copies each distinct
 * bitmap next to the target, then rewrites the bitmap URLs in the text to bare file names and
 * writes the text last. Failures along the way are collected in one shared problem list instead of
 * ending the export, and bitmaps that needed no copy are reported separately so that the caller
 * does not delete them.
 */
#include "conversion/SVGExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace tessaly {

namespace {

constexpr char fileScheme[] = "file://";

bool isSameFile(const QString &first, const QString &second)
{
    // canonicalFilePath() is empty for a file that does not exist, so two missing files do not
    // count as the same one.
    const QString canonicalFirst = QFileInfo(first).canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == QFileInfo(second).canonicalFilePath();
}

enum class CopyOutcome { Copied, AlreadyInPlace, Failed };

CopyOutcome copyBitmap(const QString &source, const QString &destination, QList<SVGExporter::Problem> &problems)
{
    // Saving into the temporary folder itself: the bitmap is already where
    // the text will look for it, and removing the "old copy" would delete it.
    if (isSameFile(source, destination))
        return CopyOutcome::AlreadyInPlace;
    if (!QFileInfo::exists(source)) {
        problems.append({source, QStringLiteral("the bitmap file no longer exists")});
        return CopyOutcome::Failed;
    }
    // QFile::copy() refuses to overwrite, so an existing destination has to go first. This must
    // stay after the check that the source exists, or a missing source would cost the older copy
    // as well.
    if (QFileInfo::exists(destination) && !QFile::remove(destination)) {
        problems.append({destination, QStringLiteral("an older file of this name cannot be replaced")});
        return CopyOutcome::Failed;
    }
    QFile file(source);
    if (!file.copy(destination)) {
        problems.append({destination, file.errorString()});
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QList<SVGExporter::Problem> &problems)
{
    // QSaveFile writes to a temporary file and renames it in commit(). If an earlier step fails,
    // commit() is not reached and a file already at this path stays as it was.
    QSaveFile file(path);
    // Unbuffered, so that a disk that fills up shows as a short write here
    // instead of a flush inside commit() that Qt reports as success.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    problems.append({path, file.errorString()});
    return false;
}

} // namespace

QByteArray SVGExporter::urlText(const QUrl &bitmapFile)
{
    return bitmapFile.toString(QUrl::FullyEncoded).toUtf8();
}

QByteArray SVGExporter::withRelativeBitmapReferences(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles)
{
    QHash<QByteArray, QByteArray> fileNameOfURL;
    std::vector<qsizetype> urlLengths;
    for (const QUrl &file : bitmapFiles) {
        const QByteArray url = urlText(file);
        fileNameOfURL.insert(url, QFile::encodeName(QFileInfo(file.toLocalFile()).fileName()));
        urlLengths.push_back(url.size());
    }
    if (fileNameOfURL.isEmpty())
        return xhtml;
    // All bitmaps of a conversion live in one folder under names of one
    // length, so there is normally a single length to try at each "file://".
    std::sort(urlLengths.begin(), urlLengths.end(), std::greater<>());
    // unique() drops only neighbouring duplicates, so it relies on the sort. Longest first matters
    // too: when one URL is the beginning of another, the longer one is tried first and wins.
    urlLengths.erase(std::unique(urlLengths.begin(), urlLengths.end()), urlLengths.end());

    QByteArray result;
    result.reserve(xhtml.size());
    qsizetype copiedUpTo = 0;
    qsizetype position = 0;
    while ((position = xhtml.indexOf(fileScheme, position)) >= 0) {
        qsizetype matchedLength = 0;
        for (const qsizetype length : urlLengths) {
            // Too long for the text that is left, but a shorter URL may still fit.
            if (position + length > xhtml.size())
                continue;
            // fromRawData() wraps the text without copying it; the key is used for this lookup
            // only.
            const auto found = fileNameOfURL.constFind(QByteArray::fromRawData(xhtml.constData() + position, length));
            if (found != fileNameOfURL.constEnd()) {
                result.append(xhtml.constData() + copiedUpTo, position - copiedUpTo);
                result.append(found.value());
                matchedLength = length;
                break;
            }
        }
        position += matchedLength ? matchedLength : qsizetype(sizeof fileScheme - 1);
        if (matchedLength)
            copiedUpTo = position;
    }
    result.append(xhtml.constData() + copiedUpTo, xhtml.size() - copiedUpTo);
    return result;
}

SVGExporter::Result SVGExporter::exportDrawing(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles,
                                               const QString &svgPath)
{
    Result result;
    const QDir folder = QFileInfo(svgPath).absoluteDir();
    QSet<QString> copied;
    for (const QUrl &file : bitmapFiles) {
        const QString source = file.toLocalFile();
        if (copied.contains(source))
            continue;
        // A source listed twice is copied and reported once.
        copied.insert(source);
        if (copyBitmap(source, folder.filePath(QFileInfo(source).fileName()), result.problems)
            == CopyOutcome::AlreadyInPlace)
            result.keptInPlace.append(file);
    }
    result.svgWritten = writeAtomically(svgPath, withRelativeBitmapReferences(xhtml, bitmapFiles), result.problems);
    return result;
}

} // namespace tessaly
