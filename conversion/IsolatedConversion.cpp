#include "conversion/IsolatedConversion.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/TMPManager.h"
#include "conversion/WorkerProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <sys/resource.h>

#include <utility>

namespace tessaly {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceIsShadowed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSpaceIsShadowed = true;
#else
constexpr bool addressSpaceIsShadowed = false;
#endif
#else
constexpr bool addressSpaceIsShadowed = false;
#endif

// Runs in the child between fork and exec: only async-signal-safe calls.
// No core file either, so a crash leaves nothing behind in the folder the
// child happened to run in.
void limitChild(rlim_t addressSpace)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (addressSpace > 0) {
        const rlimit memory{addressSpace, addressSpace};
        setrlimit(RLIMIT_AS, &memory);
    }
}

} // namespace

IsolatedConversion::IsolatedConversion(QString filePath)
    : IsolatedConversion(std::move(filePath), Limits(), defaultWorkerProgram())
{
}

IsolatedConversion::IsolatedConversion(QString filePath, Limits limits, QString workerProgram)
    : m_filePath(std::move(filePath))
    , m_limits(limits)
    , m_workerProgram(std::move(workerProgram))
{
}

QString IsolatedConversion::defaultWorkerProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaly-convert-worker"));
}

bool IsolatedConversion::convertToSVG(ConversionError *error)
{
    QProcess worker;
    worker.setProgram(m_workerProgram);
    worker.setArguments({m_filePath});
    worker.setStandardInputFile(QProcess::nullDevice());
    // The child's diagnostics (a sanitizer's or libcdr's) stay visible.
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    rlim_t addressSpace = addressSpaceIsShadowed ? 0 : rlim_t(m_limits.memoryBytes);
    worker.setChildProcessModifier([addressSpace] { limitChild(addressSpace); });

    worker.start();
    if (!worker.waitForStarted()) {
        // The user only sees "Unsupported file format!"; the log says why.
        qWarning("Cannot start the conversion worker %s: %s", qPrintable(m_workerProgram),
                 qPrintable(worker.errorString()));
        return fail(Outcome::WorkerMissing, error);
    }
    // waitForFinished() keeps reading the child's output while it waits, so
    // a large drawing never blocks the child on a full pipe.
    const bool finishedInTime = worker.waitForFinished(m_limits.wallClockMilliseconds);
    if (!finishedInTime) {
        worker.kill();
        worker.waitForFinished(-1);
    }
    const WorkerProtocol::Report report = WorkerProtocol::read(worker.readAllStandardOutput());
    const bool exitedNormally = worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0;

    if (!finishedInTime || !exitedNormally || !report.hasResult) {
        BitmapRecorder::removeFiles(report.bitmaps);
        return fail(finishedInTime ? Outcome::Crashed : Outcome::TimedOut, error);
    }

    // Announced on this thread, as a conversion running here would have.
    TMPManager *const store = TMPManager::instance();
    for (const QUrl &bitmap : report.bitmaps)
        emit store->didSaveFile(bitmap);

    if (!report.result.converted) {
        m_outcome = Outcome::Refused;
        if (error)
            *error = report.result.error;
        return false;
    }
    m_outcome = Outcome::Converted;
    m_svgData = report.result.xhtml;
    m_pageRanges = report.result.pageRanges;
    return true;
}

bool IsolatedConversion::fail(Outcome outcome, ConversionError *error)
{
    m_outcome = outcome;
    if (error) {
        error->domain = QString::fromLatin1(CDR2SVG::ErrorDomain);
        error->code = CDR2SVG::UnsupportedFormatCode;
        error->description = QString::fromUtf8(CDR2SVG::UnsupportedFormatText);
    }
    return false;
}

} // namespace tessaly
