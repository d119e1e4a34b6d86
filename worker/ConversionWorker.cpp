#include "worker/ConversionWorker.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ProcessLimits.h"
#include "worker/WorkerProgramChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace tessaly {

namespace {

using Outcome = ConversionResult::Outcome;

// Raised by cancelAll(); each worker remembers the value it was created
// under and stops once it changes.
std::atomic<quint64> cancellationRound{0};

// How often a waiting conversion looks for cancelAll().
constexpr int cancellationPollMilliseconds = 50;
// How long an idle worker whose input was closed may take to leave.
constexpr int idleExitMilliseconds = 5000;

} // namespace

ConversionWorker::ConversionWorker()
    : ConversionWorker(Settings())
{
}

ConversionWorker::ConversionWorker(Settings settings)
    : m_settings(std::move(settings))
    , m_cancellationRound(currentCancellationRound())
{
}

QString ConversionWorker::defaultProgram()
{
    return programFor(QCoreApplication::applicationDirPath());
}

QString ConversionWorker::programFor(const QString &programDirectory)
{
    const QString name = QStringLiteral("tessaly-convert-worker");
    const QDir programs(programDirectory);
    // Installed, the worker is kept out of the users' commands in bin/.
    const QString installed =
        QDir::cleanPath(programs.filePath(QStringLiteral(TESSALY_WORKER_FROM_PROGRAMS "/") + name));
    const QFileInfo installedFile(installed);
    if (installedFile.isFile() && installedFile.isExecutable())
        return installed;
    return programs.filePath(name);
}

void ConversionWorker::cancelAll()
{
    ++cancellationRound;
}

quint64 ConversionWorker::currentCancellationRound()
{
    return cancellationRound.load();
}

void ConversionWorker::cancel()
{
    m_cancelled = true;
}

bool ConversionWorker::isCancelled() const
{
    return m_cancelled || cancelledSince(m_cancellationRound);
}

ConversionWorker::~ConversionWorker()
{
    finishIdle();
}

ConversionResult ConversionWorker::convert(const QString &filePath, const PageHandler &onPage)
{
    return convert(filePath, WorkerProtocol::Bitmaps::Files, onPage);
}

ConversionResult ConversionWorker::convert(const QString &filePath, WorkerProtocol::Bitmaps bitmaps,
                                           const PageHandler &onPage)
{
    if (isCancelled()) {
        stop();
        return ConversionResult::failure(Outcome::Cancelled, m_settings.limits);
    }
    if (!ensureRunning())
        return ConversionResult::failure(Outcome::WorkerMissing, m_settings.limits);

    // The drawing's own time starts now, however many came before it.
    const QDeadlineTimer deadline(m_settings.limits.wallClockMilliseconds);
    const QByteArray request =
        WorkerProtocol::requestLine(filePath, onPage ? WorkerProtocol::Pages::Sent : WorkerProtocol::Pages::Kept,
                                    m_child->passesDescriptors() ? bitmaps : WorkerProtocol::Bitmaps::Files);
    if (!m_child->write(request))
        return failAndStop(Outcome::Crashed);
    const Wait wait = waitForReport(deadline, Expecting::Result, onPage);
    if (wait != Wait::Reported) {
        return failAndStop(wait == Wait::TimedOut        ? Outcome::TimedOut
                               : wait == Wait::Cancelled ? Outcome::Cancelled
                                                         : Outcome::Crashed);
    }

    // A worker that says more than it was asked is not to be trusted with
    // the next drawing; one that ran out of memory leaves by itself.
    const bool extraBytes = m_reader.hasExtraBytes();
    WorkerProtocol::Report report = m_reader.takeReport();
    ++m_servedByProcess;
    const bool ranOutOfMemory = !report.result.converted && report.result.error.code == CDR2SVG::TooLargeCode;
    ConversionResult result = ConversionResult::fromReport(std::move(report), m_settings.limits);
    if (extraBytes)
        stop();
    else if (ranOutOfMemory || m_servedByProcess >= m_settings.drawingsPerWorker)
        finishIdle();
    return result;
}

ConversionWorker::Painting ConversionWorker::stopped(Outcome outcome, const ConversionLimits &limits)
{
    Painting painting;
    painting.outcome = outcome;
    painting.error = ConversionResult::failure(outcome, limits).error;
    return painting;
}

ConversionWorker::Painting ConversionWorker::paint(const QByteArray &job)
{
    if (isCancelled()) {
        stop();
        return stopped(Outcome::Cancelled, m_settings.limits);
    }
    if (!ensureRunning())
        return stopped(Outcome::WorkerMissing, m_settings.limits);

    // Painting has a clock of its own: reading may have used most of its.
    const QDeadlineTimer deadline(m_settings.limits.wallClockMilliseconds);
    if (!m_child->write(WorkerProtocol::paintRequest(job))) {
        stop();
        return stopped(Outcome::Crashed, m_settings.limits);
    }
    const Wait wait = waitForReport(deadline, Expecting::Painted);
    if (wait != Wait::Reported) {
        stop();
        return stopped(wait == Wait::TimedOut        ? Outcome::TimedOut
                           : wait == Wait::Cancelled ? Outcome::Cancelled
                                                     : Outcome::Crashed,
                       m_settings.limits);
    }
    const bool extraBytes = m_reader.hasExtraBytes();
    WorkerProtocol::Painted painted = m_reader.takeReport().painted;
    Painting painting;
    switch (painted.status) {
    case WorkerProtocol::PaintStatus::Painted:
        painting.outcome = Outcome::Converted;
        break;
    case WorkerProtocol::PaintStatus::Failed:
        painting.outcome = Outcome::Refused;
        break;
    case WorkerProtocol::PaintStatus::OutOfMemory:
        painting = stopped(Outcome::OutOfMemory, m_settings.limits);
        break;
    }
    painting.answer = std::move(painted.answer);
    // A worker whose painting failed leaves by itself; one that said more
    // than it was asked is not trusted further.
    if (extraBytes)
        stop();
    else if (painting.outcome != Outcome::Converted)
        finishIdle();
    return painting;
}

void ConversionWorker::adopt(std::unique_ptr<WorkerChild> child)
{
    stop();
    m_child = std::move(child);
    ++m_starts;
    m_servedByProcess = 0;
    m_reader = newReader();
}

WorkerReportReader ConversionWorker::newReader() const
{
    // No bitmap can be larger than the worker that held it.
    return WorkerReportReader(m_settings.limits.memoryBytes);
}

bool ConversionWorker::ensureRunning()
{
    if (m_child && m_child->isRunning())
        return true;
    stop();
    auto child = std::make_unique<WorkerProgramChild>();
    ++m_starts;
    if (!child->start(m_settings.program, ProcessLimits::workerAddressSpace(m_settings.limits.memoryBytes)))
        return false;
    m_child = std::move(child);
    m_servedByProcess = 0;
    m_reader = newReader();
    return true;
}

ConversionWorker::Wait ConversionWorker::waitForReport(const QDeadlineTimer &deadline, Expecting expecting,
                                                       const PageHandler &onPage)
{
    // Reading while waiting keeps a large drawing from blocking the worker
    // on a full pipe and passes each page on once complete; short slices
    // let a cancellation be seen promptly.
    for (;;) {
        readAvailable();
        const QList<WorkerProtocol::Page> pages = m_reader.takePages();
        if (onPage) {
            for (const WorkerProtocol::Page &page : pages)
                onPage(page);
        }
        if (expecting == Expecting::Result ? m_reader.hasResult() : m_reader.hasPainted())
            return Wait::Reported;
        if (m_reader.hasResult() || m_reader.hasPainted())
            return Wait::Stopped; // an answer to something not asked
        if (m_reader.isBroken() || !m_child->isRunning())
            return Wait::Stopped;
        if (isCancelled())
            return Wait::Cancelled;
        if (deadline.hasExpired())
            return Wait::TimedOut;
        const qint64 slice = deadline.isForever()
            ? cancellationPollMilliseconds
            : std::min<qint64>(deadline.remainingTime(), cancellationPollMilliseconds);
        m_child->waitForOutput(int(slice));
    }
}

void ConversionWorker::readAvailable()
{
    const QByteArray bytes = m_child->readAvailable();
    DescriptorQueue descriptors = m_child->takeDescriptors();
    if (!bytes.isEmpty() || !descriptors.isEmpty())
        m_reader.append(bytes, std::move(descriptors));
}

ConversionResult ConversionWorker::failAndStop(Outcome outcome)
{
    stop();
    return ConversionResult::failure(outcome, m_settings.limits);
}

void ConversionWorker::stop()
{
    if (!m_child)
        return;
    m_child->kill();
    // Bitmaps the worker announced for a drawing it did not finish.
    readAvailable();
    BitmapRecorder::removeFiles(m_reader.takeReport().bitmaps);
    m_reader = newReader();
    m_child.reset();
}

void ConversionWorker::finishIdle()
{
    if (!m_child)
        return;
    m_child->finish(idleExitMilliseconds);
    stop();
}

} // namespace tessaly
