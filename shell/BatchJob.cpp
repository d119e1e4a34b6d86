#include "shell/BatchJob.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/DrawingFileCheck.h"
#include "conversion/IsolatedConversion.h"
#include "conversion/LocalFileName.h"
#include "conversion/SVGExporter.h"
#include "shell/SvgToPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>

namespace tessaly {

namespace {

QList<QByteArray> standalonePages(const IsolatedConversion &converter)
{
    QList<QByteArray> pages;
    for (const CDR2SVG::PageRange &range : converter.pageRanges())
        pages.append(standaloneSvgFromPage(converter.svgData().mid(range.offset, range.length)));
    return pages;
}

// The pages refer to their bitmaps by file URL; all of them lie in one folder.
QString imageFolderOf(const QList<QUrl> &bitmapFiles)
{
    return bitmapFiles.isEmpty() ? QDir::tempPath() : QFileInfo(bitmapFiles.first().toLocalFile()).absolutePath();
}

bool writeSvg(const IsolatedConversion &converter, const QList<QUrl> &bitmapFiles, const QString &outputPath,
              QString *errorText)
{
    const SVGExporter::Result result = SVGExporter::exportDrawing(converter.svgData(), bitmapFiles, outputPath);
    if (result.succeeded())
        return true;
    QStringList reasons;
    for (const SVGExporter::Problem &problem : result.problems)
        reasons.append(QStringLiteral("%1: %2").arg(QFileInfo(problem.path).fileName(), problem.reason));
    *errorText = reasons.join(QStringLiteral("; "));
    // An SVG file with missing bitmaps is a failed conversion: leave no half
    // result behind. The copies that did get there are this drawing's own.
    if (result.svgWritten)
        QFile::remove(outputPath);
    const QDir outputFolder = QFileInfo(outputPath).absoluteDir();
    for (const QUrl &bitmap : bitmapFiles)
        QFile::remove(outputFolder.filePath(bitmap.fileName()));
    return false;
}

bool writeOutput(const IsolatedConversion &converter, const BatchJobRequest &request,
                 const QList<QUrl> &bitmapFiles, const QString &outputPath, QString *errorText)
{
    if (request.format == BatchOutputFormat::Pdf)
        return writePdfFromSvgPages(standalonePages(converter), outputPath, imageFolderOf(bitmapFiles), errorText);
    return writeSvg(converter, bitmapFiles, outputPath, errorText);
}

// Written by the main thread before a batch starts, read by its workers.
std::atomic<int> batchWallClockMilliseconds{IsolatedConversion::Limits().wallClockMilliseconds};

} // namespace

void setBatchConversionWallClockLimit(int milliseconds)
{
    batchWallClockMilliseconds = milliseconds;
}

BatchJobResult runBatchJob(const BatchJobRequest &request)
{
    BatchJobResult result;
    const QFileInfo input(request.inputPath);
    if (const auto problem = DrawingFileCheck::check(request.inputPath); problem != DrawingFileCheck::Problem::None) {
        result.errorText = DrawingFileCheck::description(problem);
        return result;
    }
    if (!request.outputFolder.isEmpty() && !QFileInfo(request.outputFolder).isDir()) {
        result.errorText = QStringLiteral("The folder %1 does not exist").arg(request.outputFolder);
        return result;
    }

    IsolatedConversion::Limits limits;
    limits.wallClockMilliseconds = batchWallClockMilliseconds;
    IsolatedConversion converter(LocalFileName::absolutePath(request.inputPath), limits,
                                 IsolatedConversion::defaultWorkerProgram());
    const IsolatedConversion::Result converted = converter.run();
    // The batch keeps no bitmap once its file is written, nor after a failure.
    struct RemoveWhenDone
    {
        const QList<QUrl> &files;
        ~RemoveWhenDone() { BitmapRecorder::removeFiles(files); }
    } removeWhenDone{converted.bitmapFiles};
    if (!converted.converted()) {
        result.errorText = converted.error.description;
        return result;
    }

    result.outputPath = uniqueOutputPath(input.absoluteFilePath(), request.outputFolder, request.format,
                                         [](const QString &path) { return QFileInfo::exists(path); });
    result.ok = writeOutput(converter, request, converted.bitmapFiles, result.outputPath, &result.errorText);
    if (!result.ok)
        result.outputPath.clear();
    return result;
}

} // namespace tessaly
