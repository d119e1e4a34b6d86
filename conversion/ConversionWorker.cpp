#include "conversion/ConversionWorker.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/ProcessLimits.h"

#include <QProcess>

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

IsolatedConversion::Result ConversionWorker::convert(const QString &filePath)
{
    if (IsolatedConversion::cancelledSince(m_cancellationRound)) {
        stop();
        return IsolatedConversion::failure(Outcome::Cancelled, m_settings.limits);
    }
    if (!ensureRunning())
        return IsolatedConversion::failure(Outcome::WorkerMissing, m_settings.limits);

    // The drawing's own time starts now, however many came before it.
    const QDeadlineTimer deadline(m_settings.limits.wallClockMilliseconds);
    const QByteArray request = WorkerProtocol::requestLine(filePath);
    if (m_process->write(request) != request.size())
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

bool ConversionWorker::ensureRunning()
{
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_settings.program);
    m_process->setArguments({WorkerProtocol::serveArgument()});
    // The child's diagnostics (a sanitizer's or libcdr's) stay visible.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 addressSpace = ProcessLimits::workerAddressSpace(m_settings.limits.memoryBytes);
    m_process->setChildProcessModifier([addressSpace] { ProcessLimits::limitWorkerChild(addressSpace); });
    ++m_starts;
    m_process->start();
    if (!m_process->waitForStarted()) {
        // The user only sees "Unsupported file format!"; the log says why.
        qWarning("Cannot start the conversion worker %s: %s", qPrintable(m_settings.program),
                 qPrintable(m_process->errorString()));
        m_process.reset();
        return false;
    }
    m_servedByProcess = 0;
    m_reader = WorkerReportReader();
    return true;
}

ConversionWorker::Wait ConversionWorker::waitForReport(const QDeadlineTimer &deadline)
{
    // Reading while waiting keeps a large drawing from blocking the worker
    // on a full pipe; short slices let a cancellation be seen promptly.
    for (;;) {
        readAvailable();
        if (m_reader.hasResult())
            return Wait::Reported;
        if (m_reader.isBroken() || m_process->state() == QProcess::NotRunning)
            return Wait::Stopped;
        if (IsolatedConversion::cancelledSince(m_cancellationRound))
            return Wait::Cancelled;
        if (deadline.hasExpired())
            return Wait::TimedOut;
        const qint64 slice = deadline.isForever()
            ? cancellationPollMilliseconds
            : std::min<qint64>(deadline.remainingTime(), cancellationPollMilliseconds);
        m_process->waitForReadyRead(int(slice));
    }
}

void ConversionWorker::readAvailable()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (!bytes.isEmpty())
        m_reader.append(bytes);
}

IsolatedConversion::Result ConversionWorker::failAndStop(Outcome outcome)
{
    stop();
    return IsolatedConversion::failure(outcome, m_settings.limits);
}

void ConversionWorker::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(-1);
    }
    // Bitmaps the worker announced for a drawing it did not finish.
    readAvailable();
    BitmapRecorder::removeFiles(m_reader.takeReport().bitmaps);
    m_reader = WorkerReportReader();
    m_process.reset();
}

void ConversionWorker::finishIdle()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(idleExitMilliseconds))
            m_process->kill();
    }
    stop();
}

} // namespace tessaly
