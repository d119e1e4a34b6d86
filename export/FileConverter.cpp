#include "export/FileConverter.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/ConversionWorker.h"
#include "export/OutputTransaction.h"
#include "export/PageSvg.h"
#include "export/PdfWriter.h"
#include "export/SVGExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace tessaly {

namespace {

QString describe(const QList<SVGExporter::Problem> &problems)
{
    QStringList lines;
    for (const SVGExporter::Problem &problem : problems)
        lines.append(problem.reason);
    return lines.join(QStringLiteral("; "));
}

// Deletes the conversion's temporary bitmaps, except those the saved SVG
// file now uses where they are (a save into the temporary folder itself).
class TemporaryBitmaps
{
public:
    explicit TemporaryBitmaps(const QList<QUrl> &files)
        : m_files(files)
    {
    }
    ~TemporaryBitmaps()
    {
        const QSet<QUrl> kept(m_keptInPlace.begin(), m_keptInPlace.end());
        QList<QUrl> temporary;
        for (const QUrl &bitmap : m_files)
            if (!kept.contains(bitmap))
                temporary.append(bitmap);
        BitmapRecorder::removeFiles(temporary);
    }
    void spare(const QList<QUrl> &keptInPlace) { m_keptInPlace = keptInPlace; }

private:
    QList<QUrl> m_files;
    QList<QUrl> m_keptInPlace;
};

// The pages refer to their bitmaps by file URL; all of them lie in one folder.
QString imageFolderOf(const QList<QUrl> &bitmapFiles)
{
    return bitmapFiles.isEmpty() ? QDir::tempPath() : QFileInfo(bitmapFiles.first().toLocalFile()).absolutePath();
}

bool makeFolder(const QString &folder, QString *error)
{
    errno = 0;
    if (QDir().mkpath(folder))
        return true;
    const int cause = errno;
    *error = QStringLiteral("cannot create the folder %1").arg(folder);
    if (cause != 0)
        *error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(cause));
    return false;
}

IsolatedConversion::Result read(const FileConverter::Request &request)
{
    if (request.worker)
        return request.worker->convert(request.drawingPath);
    IsolatedConversion conversion(request.drawingPath, request.limits, IsolatedConversion::defaultWorkerProgram());
    return conversion.run();
}

} // namespace

QString FileConverter::suffix(ExportFormat format)
{
    return format == ExportFormat::Svg ? QStringLiteral("svg") : QStringLiteral("pdf");
}

QString FileConverter::outputPathFor(const QString &drawingPath, const QString &outputFolder, ExportFormat format)
{
    const QFileInfo drawing(drawingPath);
    const QString folder = outputFolder.isEmpty() ? drawing.path() : outputFolder;
    return QDir::cleanPath(QDir(folder).filePath(drawing.completeBaseName() + QLatin1Char('.') + suffix(format)));
}

FileConverter::Result FileConverter::convert(const Request &request)
{
    Result result;
    OutputTransaction transaction(request.run);
    // Refused names fail before the conversion, which may take long.
    QString refusal;
    if (OutputFile::isRefused(request.outputPath, request.existing, &transaction, &refusal)) {
        result.outputRefused = true;
        result.error = refusal;
        return result;
    }
    if (!makeFolder(QFileInfo(request.outputPath).absolutePath(), &result.error))
        return result;

    const IsolatedConversion::Result converted = read(request);
    const QList<QUrl> &bitmapFiles = converted.bitmapFiles;
    TemporaryBitmaps bitmaps(bitmapFiles);
    if (!converted.converted()) {
        result.error = converted.error.description;
        return result;
    }

    if (request.format == ExportFormat::Pdf) {
        OutputFile pdf(request.outputPath, request.existing, &transaction);
        result.converted = PdfWriter::write(PageSvg::pages(converted.xhtml, converted.pageRanges),
                                            imageFolderOf(bitmapFiles), pdf, &result.error);
        result.outputRefused = pdf.nameRefused();
        result.outputPath = pdf.path();
    } else {
        SVGExporter::Options options;
        options.existing = request.existing;
        options.transaction = &transaction;
        const SVGExporter::Result exported =
            SVGExporter::exportDrawing(converted.xhtml, bitmapFiles, request.outputPath, options);
        bitmaps.spare(exported.keptInPlace);
        result.converted = exported.succeeded();
        result.outputRefused = exported.nameRefused;
        result.outputPath = exported.svgPath;
        result.error = describe(exported.problems);
    }
    if (!result.converted) {
        result.outputPath.clear();
        return result; // the transaction removes what was written
    }
    transaction.keep();
    result.pageCount = int(converted.pageRanges.size());
    return result;
}

} // namespace tessaly
