/*
 * Writes a drawing's SVG text and its bitmaps into one folder, with the text naming the bitmaps by
 * file name alone. exportDrawing() copies the bitmaps first, gathering problems on the way, and
 * writes the SVG only if there were none. The references are rewritten in one pass that looks up
 * each file URL in a table from URL to name. The files go through an OutputTransaction, either the
 * caller's or a local one that is settled before returning.
 */
#include "export/SVGExporter.h"

#include "export/OutputTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace tessaly {

namespace {

constexpr char fileScheme[] = "file://";

bool isSameFile(const QString &first, const QString &second)
{
    // The canonical path resolves links and is empty for a missing file; without the check for
    // empty, two missing files would count as the same one.
    const QString canonicalFirst = QFileInfo(first).canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == QFileInfo(second).canonicalFilePath();
}

bool readFile(const QString &path, QByteArray *bytes, QList<SVGExporter::Problem> &problems)
{
    QFile file(path);
    if (!file.exists()) {
        problems.append({path, QStringLiteral("%1: the bitmap file no longer exists").arg(path)});
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append({path, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())});
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, ExistingOutput existing, OutputTransaction &transaction,
               QList<SVGExporter::Problem> &problems, QString *writtenPath = nullptr)
{
    QString error;
    if (OutputFile::writeFile(path, bytes, existing, &transaction, &error, writtenPath))
        return true;
    problems.append({path, error});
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
    for (const QUrl &file : bitmapFiles)
        fileNameOfURL.insert(urlText(file), QFile::encodeName(QFileInfo(file.toLocalFile()).fileName()));
    return withBitmapReferences(xhtml, fileNameOfURL);
}

QByteArray SVGExporter::withBitmapReferences(const QByteArray &xhtml,
                                             const QHash<QByteArray, QByteArray> &fileNameOfURL)
{
    if (fileNameOfURL.isEmpty())
        return xhtml;
    std::vector<qsizetype> urlLengths;
    for (auto url = fileNameOfURL.keyBegin(); url != fileNameOfURL.keyEnd(); ++url)
        urlLengths.push_back(url->size());
    // All bitmaps of a conversion live in one folder under names of one
    // length, so there is normally a single length to try at each "file://".
    std::sort(urlLengths.begin(), urlLengths.end(), std::greater<>());
    urlLengths.erase(std::unique(urlLengths.begin(), urlLengths.end()), urlLengths.end());

    QByteArray result;
    result.reserve(xhtml.size());
    qsizetype copiedUpTo = 0;
    qsizetype position = 0;
    while ((position = xhtml.indexOf(fileScheme, position)) >= 0) {
        qsizetype matchedLength = 0;
        for (const qsizetype length : urlLengths) {
            if (position + length > xhtml.size())
                continue;
            // The raw view spares a copy of the bytes for each try; it is used for this lookup
            // alone, while xhtml stays unchanged.
            const auto found = fileNameOfURL.constFind(QByteArray::fromRawData(xhtml.constData() + position, length));
            if (found != fileNameOfURL.constEnd()) {
                result.append(xhtml.constData() + copiedUpTo, position - copiedUpTo);
                result.append(found.value());
                matchedLength = length;
                break;
            }
        }
        // An unknown URL is passed over by the 7 characters of the scheme (sizeof also counts the
        // final null). copiedUpTo stays behind, so its bytes go out unchanged with the next piece.
        position += matchedLength ? matchedLength : qsizetype(sizeof fileScheme - 1);
        if (matchedLength)
            copiedUpTo = position;
    }
    // Copies the rest after the last match, or the whole text when nothing matched.
    result.append(xhtml.constData() + copiedUpTo, xhtml.size() - copiedUpTo);
    return result;
}

SVGExporter::Result SVGExporter::exportDrawing(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles,
                                               const QString &svgPath, const Options &options)
{
    Result result;
    const QFileInfo svgFile(svgPath);
    const QDir folder = svgFile.absoluteDir();
    if (!folder.exists()) {
        result.problems.append(
            {svgPath, QStringLiteral("cannot write %1: the folder %2 does not exist").arg(svgPath, folder.path())});
        return result;
    }
    OutputTransaction ownTransaction;
    OutputTransaction &transaction = options.transaction ? *options.transaction : ownTransaction;
    // The text refers to a bitmap by its own file name, so the copy cannot take another one: each
    // mode other than Replace becomes Refuse.
    const ExistingOutput bitmapExisting =
        options.existing == ExistingOutput::Replace ? ExistingOutput::Replace : ExistingOutput::Refuse;

    // A source listed twice is copied once; a second copy would find the first at its destination.
    QSet<QString> copied;
    for (const QUrl &file : bitmapFiles) {
        const QString source = file.toLocalFile();
        if (copied.contains(source))
            continue;
        copied.insert(source);
        const QString destination = folder.filePath(QFileInfo(source).fileName());
        // Saving into the temporary folder itself: the bitmap is already where
        // the text will look for it, and replacing the "old copy" would lose it.
        if (isSameFile(source, destination)) {
            result.keptInPlace.append(file);
            continue;
        }
        // A failure does not end the loop, so one call reports the problems of all bitmaps.
        QByteArray bytes;
        if (readFile(source, &bytes, result.problems))
            writeFile(destination, bytes, bitmapExisting, transaction, result.problems);
    }
    // The SVG file goes last and only when every bitmap is there: a file
    // replaced on request cannot be brought back.
    if (result.problems.isEmpty()) {
        OutputFile svg(svgPath, options.existing, &transaction);
        // The order matters: commit() is reached only after the file was opened and the whole text
        // written.
        result.svgWritten = svg.open() && svg.write(withRelativeBitmapReferences(xhtml, bitmapFiles)) && svg.commit();
        if (result.svgWritten) {
            result.svgPath = svg.path();
        } else {
            result.nameRefused = svg.nameRefused();
            result.problems.append({svgPath, svg.errorString()});
        }
    }
    // When the caller passed a transaction, the files were handed to that one, and keeping or
    // undoing them is left to the caller.
    if (!result.succeeded())
        ownTransaction.rollback();
    else
        ownTransaction.keep();
    return result;
}

} // namespace tessaly
