#include "conversion/ConversionWorker.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/ProcessLimits.h"
#include "conversion/WorkerProgramChild.h"

#include <algorithm>
#include <utility>

namespace tessaly {

namespace {

using Outcome = IsolatedConversion::Outcome;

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
    , m_cancellationRound(IsolatedConversion::currentCancellationRound())
{
}

ConversionWorker::~ConversionWorker()
{
    finishIdle();
}

IsolatedConversion::Result ConversionWorker::convert(const QString &filePath, WorkerProtocol::Bitmaps bitmaps)
{
    if (IsolatedConversion::cancelledSince(m_cancellationRound)) {
        stop();
        return IsolatedConversion::failure(Outcome::Cancelled, m_settings.limits);
    }
    if (!ensureRunning())
        return IsolatedConversion::failure(Outcome::WorkerMissing, m_settings.limits);

    // The drawing's own time starts now, however many came before it.
    const QDeadlineTimer deadline(m_settings.limits.wallClockMilliseconds);
    const QByteArray request =
        WorkerProtocol::requestLine(filePath, m_child->passesDescriptors() ? bitmaps : WorkerProtocol::Bitmaps::Files);
    if (!m_child->write(request))
        return failAndStop(Outcome::Crashed);
    const Wait wait = waitForReport(deadline);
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
    IsolatedConversion::Result result = IsolatedConversion::fromReport(std::move(report), m_settings.limits);
    if (extraBytes)
        stop();
    else if (ranOutOfMemory || m_servedByProcess >= m_settings.drawingsPerWorker)
        finishIdle();
    return result;
}

ConversionWorker::Painting ConversionWorker::stopped(Outcome outcome, const IsolatedConversion::Limits &limits)
{
    Painting painting;
    painting.outcome = outcome;
    painting.error = IsolatedConversion::failure(outcome, limits).error;
    return painting;
}

ConversionWorker::Painting ConversionWorker::paint(const QByteArray &job)
{
    if (IsolatedConversion::cancelledSince(m_cancellationRound)) {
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

ConversionWorker::Wait ConversionWorker::waitForReport(const QDeadlineTimer &deadline, Expecting expecting)
{
    // Reading while waiting keeps a large drawing from blocking the worker
    // on a full pipe; short slices let a cancellation be seen promptly.
    for (;;) {
        readAvailable();
        if (expecting == Expecting::Result ? m_reader.hasResult() : m_reader.hasPainted())
            return Wait::Reported;
        if (m_reader.hasResult() || m_reader.hasPainted())
            return Wait::Stopped; // an answer to something not asked
        if (m_reader.isBroken() || !m_child->isRunning())
            return Wait::Stopped;
        if (IsolatedConversion::cancelledSince(m_cancellationRound))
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

IsolatedConversion::Result ConversionWorker::failAndStop(Outcome outcome)
{
    stop();
    return IsolatedConversion::failure(outcome, m_settings.limits);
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
