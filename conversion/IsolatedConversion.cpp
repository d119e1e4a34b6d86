#include "conversion/IsolatedConversion.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/ProcessFolder.h"
#include "conversion/ProcessLimits.h"
#include "conversion/WorkerProtocol.h"
#include "conversion/WorkerReportReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <utility>

namespace tessaly {
namespace {

// Raised by cancelAll(); each conversion remembers the value it was created
// under and stops once it changes.
std::atomic<quint64> cancellationRound{0};

// How often a waiting conversion looks for cancelAll().
constexpr int cancellationPollMilliseconds = 50;

} // namespace

IsolatedConversion::IsolatedConversion(QString filePath)
    : IsolatedConversion(std::move(filePath), Limits(), defaultWorkerProgram())
{
}

IsolatedConversion::IsolatedConversion(QString filePath, Limits limits, QString workerProgram)
    : m_filePath(std::move(filePath))
    , m_limits(limits)
    , m_workerProgram(std::move(workerProgram))
    , m_cancellationRound(cancellationRound.load())
{
}

void IsolatedConversion::cancelAll()
{
    ++cancellationRound;
}

void IsolatedConversion::cancel()
{
    m_cancelled = true;
}

bool IsolatedConversion::isCancelled() const
{
    return m_cancelled || cancelledSince(m_cancellationRound);
}

void IsolatedConversion::setPageHandler(PageHandler handler)
{
    m_pageHandler = std::move(handler);
}

quint64 IsolatedConversion::currentCancellationRound()
{
    return cancellationRound.load();
}

QString IsolatedConversion::defaultWorkerProgram()
{
    return workerProgramFor(QCoreApplication::applicationDirPath());
}

QString IsolatedConversion::workerProgramFor(const QString &programDirectory)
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

bool IsolatedConversion::convertToSVG(ConversionError *error)
{
    const Result &result = run();
    if (!result.converted() && error)
        *error = result.error;
    return result.converted();
}

IsolatedConversion::Result IsolatedConversion::run()
{
    m_result = Result();
    if (isCancelled())
        return fail(Outcome::Cancelled);
    QProcess worker;
    worker.setProgram(m_workerProgram);
    worker.setArguments({WorkerProtocol::pathArgument(m_filePath)});
    worker.setStandardInputFile(QProcess::nullDevice());
    // Its bitmaps go into this process's folder, and outlive the worker. It
    // gets its own copy of the environment, not the process's environ: Qt
    // starts the child in this process's memory until it execs, and a thread
    // that sets a variable meanwhile (the web engine starting in the viewer)
    // can free the array under the exec, which then fails with "Bad address"
    // (3 of 48 document test runs under load; none of 96 with the copy).
    worker.setProcessEnvironment(ProcessFolder::childEnvironment());
    // The child's diagnostics (a sanitizer's or libcdr's) stay visible.
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 addressSpace = ProcessLimits::workerAddressSpace(m_limits.memoryBytes);
    worker.setChildProcessModifier([addressSpace] { ProcessLimits::limitWorkerChild(addressSpace); });

    worker.start();
    if (!worker.waitForStarted()) {
        // The user only sees "Unsupported file format!"; the log says why.
        qWarning("Cannot start the conversion worker %s: %s", qPrintable(m_workerProgram),
                 qPrintable(worker.errorString()));
        return fail(Outcome::WorkerMissing);
    }
    WorkerReportReader reader;
    const Wait wait = waitForWorker(worker, reader);
    if (wait != Wait::Finished) {
        worker.kill();
        worker.waitForFinished(-1);
    }
    // A child stopped early has no more pages to tell of; only its bitmaps
    // still count.
    reader.append(worker.readAllStandardOutput());
    WorkerProtocol::Report report = reader.takeReport();
    const bool exitedNormally = worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0;

    if (wait != Wait::Finished || !exitedNormally || !report.hasResult) {
        BitmapRecorder::removeFiles(report.bitmaps);
        const Outcome outcome = wait == Wait::TimedOut ? Outcome::TimedOut
            : wait == Wait::Cancelled                  ? Outcome::Cancelled
                                                       : Outcome::Crashed;
        return fail(outcome);
    }

    m_result = fromReport(std::move(report), m_limits);
    return m_result;
}

IsolatedConversion::Result IsolatedConversion::fromReport(WorkerProtocol::Report report, const Limits &limits)
{
    if (!report.result.converted) {
        // A refused drawing leaves no page that could refer to a bitmap.
        BitmapRecorder::removeFiles(report.bitmaps);
        if (report.result.error.code == CDR2SVG::TooLargeCode)
            return failure(Outcome::OutOfMemory, limits);
        Result refused;
        refused.outcome = Outcome::Refused;
        refused.error = report.result.error;
        refused.facts = DrawingFacts::fromJson(report.result.facts);
        return refused;
    }
    Result converted;
    converted.outcome = Outcome::Converted;
    converted.xhtml = std::move(report.result.xhtml);
    converted.pageRanges = std::move(report.result.pageRanges);
    converted.bitmapFiles = std::move(report.bitmaps);
    converted.sharedBitmaps = std::move(report.sharedBitmaps);
    converted.facts = DrawingFacts::fromJson(report.result.facts);
    return converted;
}

void IsolatedConversion::readOutput(QProcess &worker, WorkerReportReader &reader) const
{
    reader.append(worker.readAllStandardOutput());
    const QList<WorkerProtocol::Page> pages = reader.takePages();
    if (m_pageHandler) {
        for (const WorkerProtocol::Page &page : pages)
            m_pageHandler(page);
    }
}

IsolatedConversion::Wait IsolatedConversion::waitForWorker(QProcess &worker, WorkerReportReader &reader) const
{
    // The output is read as it arrives, so a large drawing never blocks the
    // child on a full pipe and each page is passed on once complete. It
    // waits in short slices so that a cancellation is seen promptly.
    const QDeadlineTimer deadline(m_limits.wallClockMilliseconds);
    for (;;) {
        const qint64 slice = deadline.isForever()
            ? cancellationPollMilliseconds
            : std::min<qint64>(deadline.remainingTime(), cancellationPollMilliseconds);
        worker.waitForReadyRead(int(slice));
        readOutput(worker, reader);
        if (worker.state() == QProcess::NotRunning)
            return Wait::Finished;
        if (isCancelled())
            return Wait::Cancelled;
        if (deadline.hasExpired())
            return Wait::TimedOut;
    }
}

const IsolatedConversion::Result &IsolatedConversion::fail(Outcome outcome)
{
    m_result = failure(outcome, m_limits);
    return m_result;
}

IsolatedConversion::Result IsolatedConversion::failure(Outcome outcome, const Limits &limits)
{
    Result result;
    result.outcome = outcome;
    result.error = errorFor(outcome, limits);
    return result;
}

ConversionError IsolatedConversion::errorFor(Outcome outcome, const Limits &limits)
{
    ConversionError error;
    error.domain = QString::fromLatin1(CDR2SVG::ErrorDomain);
    const qint64 memoryLimit = ProcessLimits::workerAddressSpace(limits.memoryBytes);
    switch (outcome) {
    case Outcome::TimedOut:
        error.code = CDR2SVG::TookTooLongCode;
        error.description = ProcessLimits::tookTooLongText(limits.wallClockMilliseconds);
        break;
    case Outcome::OutOfMemory:
        error.code = CDR2SVG::TooLargeCode;
        error.description = ProcessLimits::tooLargeText(limits.memoryBytes);
        break;
    case Outcome::Crashed:
        error.code = CDR2SVG::ReaderStoppedCode;
        error.description = ProcessLimits::readerStoppedText(memoryLimit);
        break;
    default:
        // Nobody reads a cancelled conversion's error; a missing worker is
        // in the log, and to the user the drawing could not be read.
        error.code = CDR2SVG::UnsupportedFormatCode;
        error.description = QString::fromUtf8(CDR2SVG::UnsupportedFormatText);
        break;
    }
    return error;
}

} // namespace tessaly
