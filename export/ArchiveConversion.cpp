#include "export/ArchiveConversion.h"

#include "conversion/DrawingWeight.h"
#include "conversion/LocalFileName.h"
#include "worker/WorkerService.h"
#include "export/OutputNames.h"
#include "export/OutputRun.h"
#include "export/PagePainting.h"
#include "export/RunManifest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

#include <limits>
#include <vector>

namespace tessaly {

namespace {

// A regular file at the name itself (a link there does not count: it is
// not one of our outputs).
bool isExistingFile(const QString &path)
{
    // lstat describes a link itself instead of following it, so a link fails the S_ISREG test.
    struct stat status = {};
    return ::lstat(LocalFileName::encode(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file that shows a drawing was converted before: NAME.ext, or for a
// format of one file per page, the first page's NAME-1.ext; empty if none.
QString existingOutput(const QString &outputPath, ExportFormat format)
{
    // The plain name is tried first for every format; the first page's name counts only for
    // formats with one file per page.
    if (isExistingFile(outputPath))
        return outputPath;
    const QString firstPage = OutputNames::pageFile(outputPath, 1, 2);
    if (OutputNames::hasFilePerPage(format) && isExistingFile(firstPage))
        return firstPage;
    return QString();
}

QString statusName(ArchiveConversion::Status status)
{
    switch (status) {
    case ArchiveConversion::Status::Converted:
        return QStringLiteral("converted");
    case ArchiveConversion::Status::Skipped:
        return QStringLiteral("skipped");
    case ArchiveConversion::Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

RunManifest::Entry manifestEntry(const ArchiveConversion::DrawingResult &drawing)
{
    RunManifest::Entry entry;
    entry.input = drawing.drawing;
    // The list of files wins over the single path. A skipped drawing has only the single path set,
    // so its existing file is what the manifest names.
    if (!drawing.result.outputPaths.isEmpty())
        entry.outputs = drawing.result.outputPaths;
    else if (!drawing.result.outputPath.isEmpty())
        entry.outputs = QStringList{drawing.result.outputPath};
    entry.pages = drawing.result.pageCount;
    entry.status = statusName(drawing.status);
    entry.error = drawing.result.error;
    entry.milliseconds = drawing.milliseconds;
    return entry;
}

// Index of the drawing before each one that writes the same output file,
// -1 for none.
QList<int> earlierWritersOf(const QStringList &outputPaths, const std::vector<char> &skipped)
{
    // Each drawing points to the nearest earlier writer, which makes a chain: outputs a, b, a, a
    // give -1, -1, 0, 2. Skipped drawings write nothing, so they neither wait nor are waited for.
    QList<int> earlier;
    QHash<QString, int> lastWriter;
    for (int index = 0; index < outputPaths.size(); ++index) {
        // Made absolute and cleaned so that different spellings of one path, such as out/a.svg and
        // ./out/a.svg, share a key.
        const QString key = QDir::cleanPath(QDir::current().absoluteFilePath(outputPaths[index]));
        earlier.append(skipped[std::size_t(index)] ? -1 : lastWriter.value(key, -1));
        if (!skipped[std::size_t(index)])
            lastWriter.insert(key, index);
    }
    return earlier;
}

// What each drawing is expected to cost, for the pool to start the longest
// first: its weight (DrawingWeight), which follows the time libcdr takes
// closely enough to put the few long drawings of an archive ahead of the
// many short ones. A skipped drawing costs nothing but comes first, so its
// line is not held up behind the drawings before it; one that cannot be
// read weighs nothing and fails at once wherever it comes. One job takes
// the drawings in input order and needs no weights.
QList<qint64> expectedCosts(const QStringList &drawings, const std::vector<char> &skipped, int jobs)
{
    QList<qint64> costs;
    if (jobs <= 1)
        return costs;
    for (int index = 0; index < drawings.size(); ++index) {
        if (skipped[std::size_t(index)])
            costs.append(std::numeric_limits<qint64>::max());
        else
            costs.append(DrawingWeight::of(drawings[index]));
    }
    return costs;
}

} // namespace

ArchiveConversion::ArchiveConversion(Options options)
    : m_options(std::move(options))
    , m_pool(m_options.jobs, m_options.worker)
{
    // A forked worker is a copy of this program: it paints pages with this
    // program's code, as tessaly-convert-worker does with its own.
    if (m_options.worker.forkFirstWorkers)
        WorkerService::setPainter(&PagePainting::answer);
}

ArchiveConversion::Summary ArchiveConversion::run(const QStringList &drawings,
                                                  const std::function<void(const DrawingResult &)> &report)
{
    const quint64 cancellationRound = ConversionWorker::currentCancellationRound();
    OutputRun outputRun;
    for (const QString &drawing : drawings)
        outputRun.addInput(drawing);
    // Opened once: a folder swapped for a link during the run is not
    // followed. When it cannot be made, each drawing says so.
    if (!m_options.outputFolder.isEmpty())
        outputRun.openFolder(m_options.outputFolder);

    // Decided before anything is written: this run's own files never make
    // a later drawing of it "skipped".
    const int count = int(drawings.size());
    QStringList outputPaths;
    QStringList existingOutputs;
    std::vector<char> skipped(static_cast<std::size_t>(count), 0);
    for (int index = 0; index < count; ++index) {
        const QString output = FileConverter::outputPathFor(drawings[index], m_options.outputFolder, m_options.format);
        outputPaths.append(output);
        const QString existing = m_options.skipExisting ? existingOutput(output, m_options.format) : QString();
        existingOutputs.append(existing);
        skipped[std::size_t(index)] = !existing.isEmpty() && outputRun.roleOf(existing) != OutputRun::Role::Input;
    }

    std::vector<DrawingResult> results(static_cast<std::size_t>(count));
    QMutex manifestMutex;
    QString manifestError;
    auto record = [&](const DrawingResult &drawing) {
        if (!m_options.manifest || m_options.manifest->append(manifestEntry(drawing)))
            return;
        QMutexLocker locker(&manifestMutex);
        if (manifestError.isEmpty())
            manifestError = m_options.manifest->errorString();
    };

    auto work = [&](int index, ConversionWorker &worker) {
        DrawingResult &drawing = results[std::size_t(index)];
        drawing.drawing = drawings[index];
        if (skipped[std::size_t(index)]) {
            drawing.status = Status::Skipped;
            drawing.result.outputPath = existingOutputs[index];
            record(drawing);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        FileConverter::Request request;
        request.drawingPath = drawings[index];
        request.outputPath = outputPaths[index];
        request.format = m_options.format;
        request.raster = m_options.raster;
        request.pages = m_options.pages;
        request.existing = m_options.existing;
        request.limits = m_options.worker.limits;
        request.run = &outputRun;
        request.worker = &worker;
        drawing.result = FileConverter::convert(request);
        drawing.milliseconds = clock.elapsed();
        drawing.status = drawing.result.converted ? Status::Converted : Status::Failed;
        // A drawing stopped by the interruption did not finish: no record.
        if (drawing.result.converted || !ConversionWorker::cancelledSince(cancellationRound))
            record(drawing);
    };

    Summary summary;
    bool reporting = true;
    auto finished = [&](int index) {
        const DrawingResult &drawing = results[std::size_t(index)];
        const bool cancelled = ConversionWorker::cancelledSince(cancellationRound);
        if (cancelled && drawing.status == Status::Failed)
            reporting = false;
        if (!reporting)
            return;
        switch (drawing.status) {
        case Status::Converted:
            ++summary.converted;
            break;
        case Status::Skipped:
            ++summary.skipped;
            break;
        case Status::Failed:
            ++summary.failed;
            break;
        }
        report(drawing);
    };

    m_pool.run(count, work, finished, earlierWritersOf(outputPaths, skipped),
               expectedCosts(drawings, skipped, m_options.jobs));
    summary.cancelled = ConversionWorker::cancelledSince(cancellationRound);
    summary.manifestError = manifestError;
    return summary;
}

QString ArchiveConversion::summaryText(const Summary &summary)
{
    QString text = QStringLiteral("%1 converted, %2 failed").arg(summary.converted).arg(summary.failed);
    if (summary.skipped > 0)
        text += QStringLiteral(", %1 skipped").arg(summary.skipped);
    return text;
}

} // namespace tessaly
