#include "export/FileConverter.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "export/DrawingWriter.h"
#include "export/OutputNames.h"
#include "export/OutputRun.h"
#include "export/OutputTransaction.h"
#include "export/StoredPicturePages.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

namespace tessaly {

namespace {

// Deletes the conversion's temporary bitmaps when it goes: exports write
// PNG copies under names of their own and never use these in place.
class TemporaryBitmaps
{
public:
    explicit TemporaryBitmaps(QList<QUrl> files)
        : m_files(std::move(files))
    {
    }
    ~TemporaryBitmaps() { BitmapRecorder::removeFiles(m_files); }
    TemporaryBitmaps(const TemporaryBitmaps &) = delete;
    TemporaryBitmaps &operator=(const TemporaryBitmaps &) = delete;

private:
    QList<QUrl> m_files;
};

bool makeFolder(const QString &folder, QString *error)
{
    // mkpath() reports only true or false, so errno is cleared first: a value left by an earlier
    // call would otherwise be quoted as the cause.
    errno = 0;
    if (QDir().mkpath(folder))
        return true;
    // Copied before the string work below, which may change errno.
    const int cause = errno;
    *error = QStringLiteral("cannot create the folder %1").arg(folder);
    if (cause != 0)
        *error += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(cause));
    return false;
}

// The caller's worker, or one of the conversion's own under the request's
// limits, which reads the drawing and then paints its pages.
ConversionWorker &workerFor(const FileConverter::Request &request, std::unique_ptr<ConversionWorker> *own)
{
    if (request.worker)
        return *request.worker;
    ConversionWorker::Settings settings;
    settings.limits = request.limits;
    *own = std::make_unique<ConversionWorker>(settings);
    return **own;
}

} // namespace

QString FileConverter::suffix(ExportFormat format)
{
    return QString::fromLatin1(ExportFormats::of(format).suffix);
}

QString FileConverter::outputPathFor(const QString &drawingPath, const QString &outputFolder, ExportFormat format)
{
    const QFileInfo drawing(drawingPath);
    const QString folder = outputFolder.isEmpty() ? drawing.path() : outputFolder;
    // Only the last suffix is dropped: plan.v2.cdr exported as svg becomes plan.v2.svg.
    return QDir::cleanPath(QDir(folder).filePath(drawing.completeBaseName() + QLatin1Char('.') + suffix(format)));
}

FileConverter::Result FileConverter::convert(const Request &request)
{
    Result result;
    OutputTransaction transaction(request.run);
    // Refused names fail before the conversion, which may take long. (How
    // many files a page-per-file format writes shows only after it.)
    QString refusal;
    if (!OutputNames::hasFilePerPage(request.format)
        && OutputFile::isRefused(request.outputPath, request.existing, &transaction, &refusal)) {
        result.outputRefused = true;
        result.error = refusal;
        return result;
    }
    // A run's own output folder exists and is reached through its handle.
    if (!(request.run && request.run->holds(request.outputPath))
        && !makeFolder(QFileInfo(request.outputPath).absolutePath(), &result.error))
        return result;

    std::unique_ptr<ConversionWorker> ownWorker;
    ConversionWorker &worker = workerFor(request, &ownWorker);
    // SVG and XHTML only need the bitmaps' bytes: a worker on a socket
    // hands them over in memory, never through a temporary file. The
    // painters of PNG and PDF pages read files.
    const ConversionResult converted = worker.convert(
        request.drawingPath, OutputNames::hasBitmapFiles(request.format) ? WorkerProtocol::Bitmaps::Shared
                                                                         : WorkerProtocol::Bitmaps::Files);
    const TemporaryBitmaps bitmaps(converted.bitmapFiles);
    result.facts = converted.facts;
    if (!converted.converted()) {
        result.error = converted.error.description;
        result.unreadableDrawing = converted.error.code == CDR2SVG::UnreadableDrawingCode;
        return result;
    }
    const QList<int> blankPages = StoredPicturePages::blankPagesWithDrawnPictures(request.drawingPath, result.facts);
    if (!blankPages.isEmpty()) {
        result.error = CDR2SVG::unreadableDrawingText(result.facts, blankPages);
        result.unreadableDrawing = true;
        return result;
    }

    DrawingWriter::Target target;
    target.format = request.format;
    target.path = request.outputPath;
    target.existing = request.existing;
    target.raster = request.raster;
    // Pages are painted where the drawing was read, under its limits.
    target.painter = &worker;
    target.limits = request.limits;
    target.pages = request.pages;
    const DrawingWriter::Result written = DrawingWriter::write(
        ConvertedDrawing{converted.xhtml, converted.pageRanges, converted.bitmapFiles, converted.sharedBitmaps}, target,
        transaction);
    result.converted = written.written;
    result.outputRefused = written.nameRefused;
    result.error = written.error;
    if (!result.converted)
        return result; // the transaction removes what was written
    transaction.keep();
    result.outputPaths = written.paths;
    result.outputPath = written.paths.value(0);
    result.pageCount = int(converted.pageRanges.size());
    QString ignored; // the pages were found when they were written
    result.writtenPageCount = int(request.pages.pagesOf(result.pageCount, &ignored).value_or(QList<int>()).size());
    return result;
}

} // namespace tessaly
