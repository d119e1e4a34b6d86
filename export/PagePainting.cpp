/*
 * Carries a painting job to a worker process and its result back, both as QDataStream bytes.
 * paint() runs on the asking side: it encodes the job, waits for the worker and checks the reply.
 * answer() is the other end: it decodes the job, paints through PdfWriter or PngWriter and encodes
 * the result. Fields are read in the order they were written, so each encoder and its decoder must
 * change together.
 */
#include "export/PagePainting.h"

#include "worker/ConversionWorker.h"
#include "export/PdfWriter.h"
#include "export/PngWriter.h"

#include <QDataStream>
#include <QIODevice>

#include <memory>

namespace tessaly {

namespace {

// Set on each stream here, since the layout of a type may differ between stream versions and both
// ends must agree.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

using Outcome = ConversionResult::Outcome;

QByteArray encodeResult(const PagePainting::Result &result)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << result.painted << qint32(result.failedPage) << result.error << result.files;
    return bytes;
}

bool decodeResult(const QByteArray &bytes, PagePainting::Result *result)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    qint32 failedPage = -1;
    in >> result->painted >> failedPage >> result->error >> result->files;
    result->failedPage = failedPage;
    // One check is enough for all the reads: once a read runs past the end, the stream keeps that
    // status.
    return in.status() == QDataStream::Ok;
}

// cairo's words for a failed allocation ("out of memory"), which the picture
// buffer's own message ends with too: under the worker's address-space
// limit that is the limit met, not a broken page.
bool saysOutOfMemory(const QString &error)
{
    return error.endsWith(QLatin1String("out of memory"));
}

// A PDF is rendered in one call for all pages, so its failure names no page and failedPage stays
// -1. PNG pages are rendered one by one and painting stops at the first that fails. *outOfMemory
// is written only on failure, so the caller sets it to false beforehand.
PagePainting::Result paintHere(const PagePainting::Job &job, bool *outOfMemory)
{
    PagePainting::Result result;
    if (job.format == ExportFormat::Pdf) {
        QByteArray pdf;
        // value() gives an empty name where the list is too short; at() would require the entry to
        // exist.
        if (!PdfWriter::render(job.pages, job.imageFolder, job.outputNames.value(0), &pdf, &result.error)) {
            *outOfMemory = saysOutOfMemory(result.error);
            return result;
        }
        result.files.append(pdf);
        result.painted = true;
        return result;
    }
    for (qsizetype page = 0; page < job.pages.size(); ++page) {
        QByteArray png;
        if (!PngWriter::render(job.pages.at(page), job.imageFolder, job.raster, &png, &result.error,
                               job.outputNames.value(page))) {
            // Pages already painted are dropped, so a failed result holds no files.
            result.files.clear();
            result.failedPage = int(page);
            *outOfMemory = saysOutOfMemory(result.error);
            return result;
        }
        result.files.append(png);
    }
    result.painted = true;
    return result;
}

PagePainting::Result failed(const QString &error)
{
    PagePainting::Result result;
    result.error = error;
    return result;
}

} // namespace

QByteArray PagePainting::encode(const Job &job)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << quint8(job.format) << job.raster.dpi << quint8(job.raster.background) << job.imageFolder << job.pages
        << job.outputNames;
    return bytes;
}

bool PagePainting::decode(const QByteArray &bytes, Job *job)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint8 format = 0;
    quint8 background = 0;
    in >> format >> job->raster.dpi >> background >> job->imageFolder >> job->pages >> job->outputNames;
    // The raw bytes are checked before they become enum values: only Png and Pdf can be painted,
    // and no background may lie beyond Transparent. On false, *job may already be partly filled.
    if (in.status() != QDataStream::Ok || !(format == quint8(ExportFormat::Png) || format == quint8(ExportFormat::Pdf))
        || background > quint8(RasterBackground::Transparent))
        return false;
    job->format = ExportFormat(format);
    job->raster.background = RasterBackground(background);
    return true;
}

WorkerProtocol::Painted PagePainting::answer(const QByteArray &jobBytes)
{
    WorkerProtocol::Painted painted;
    Job job;
    if (!decode(jobBytes, &job)) {
        painted.answer = encodeResult(failed(QStringLiteral("the painter was sent nonsense")));
        return painted;
    }
    bool outOfMemory = false;
    const Result result = paintHere(job, &outOfMemory);
    // Running out of memory gets a status of its own, so that the asking side can tell a limit
    // that was met from a page that cannot be painted.
    painted.status = result.painted ? WorkerProtocol::PaintStatus::Painted
        : outOfMemory               ? WorkerProtocol::PaintStatus::OutOfMemory
                                    : WorkerProtocol::PaintStatus::Failed;
    painted.answer = encodeResult(result);
    return painted;
}

PagePainting::Result PagePainting::paint(const Job &job, ConversionWorker *worker, const ConversionLimits &limits)
{
    // Declared outside the block so that a worker made here lives until the function returns. A
    // worker that was passed in keeps its own settings; limits then serves only the failure text
    // below.
    std::unique_ptr<ConversionWorker> own;
    if (!worker) {
        ConversionWorker::Settings settings;
        settings.limits = limits;
        own = std::make_unique<ConversionWorker>(settings);
        worker = own.get();
    }
    const ConversionWorker::Painting painting = worker->paint(encode(job));
    // Only these two outcomes go on to have their answer decoded; for the others the worker's own
    // error is the reason given.
    if (painting.outcome != Outcome::Converted && painting.outcome != Outcome::Refused)
        return failed(painting.error.description);
    Result result;
    // The answer must decode, agree with the outcome and hold the expected number of files: 1 for
    // a PDF, else one for each page. Three PNG pages answered with two files are reported as a
    // crash, so a caller can match files to pages by index.
    if (!decodeResult(painting.answer, &result) || result.painted != (painting.outcome == Outcome::Converted)
        || (result.painted && result.files.size() != (job.format == ExportFormat::Pdf ? 1 : job.pages.size())))
        return failed(ConversionResult::failure(Outcome::Crashed, limits).error.description);
    return result;
}

} // namespace tessaly
