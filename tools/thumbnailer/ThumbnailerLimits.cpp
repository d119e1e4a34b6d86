#include "tools/thumbnailer/ThumbnailerLimits.h"

#include "worker/AllocationFailureWatch.h"
#include "worker/ProcessLimits.h"
#include "worker/ReaderHeap.h"
#include "tools/thumbnailer/ThumbnailerScratchFolder.h"

#include <QByteArray>

#include <unistd.h>

#include <csignal>

namespace tessaly {

namespace {

// The lines the signal handlers write. Built before the drawing is read,
// because a handler may only make async-signal-safe calls.
QByteArray timeLimitLine;
QByteArray wallClockLimitLine;
QByteArray stoppedLine;
qint64 memoryLimitBytes = 0;

// Removes what the reading wrote (the bitmaps saved so far, a file half
// written), says why and ends: all async-signal-safe.
void writeAndExit(const QByteArray &line)
{
    ThumbnailerScratchFolder::remove();
    const ssize_t ignored = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    static_cast<void>(ignored);
    ::_exit(ThumbnailerLimits::ExitStatus);
}

void onProcessorTimeLimit(int)
{
    writeAndExit(timeLimitLine);
}

void onWallClockLimit(int)
{
    writeAndExit(wallClockLimitLine);
}

void onFatalSignal(int)
{
    writeAndExit(stoppedLine);
}

QByteArray lineAbout(const QString &drawing, const QString &text)
{
    return QStringLiteral("tessaly-thumbnailer: %1: %2\n").arg(drawing, text).toUtf8();
}

void handle(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigaction(signalNumber, &action, nullptr);
}

// A stack overflow (a drawing nested too deep for a recursive reader) leaves
// no stack to run the handler on; it runs on this one.
void useAlternateSignalStack()
{
    static char stackMemory[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = stackMemory;
    stack.ss_size = sizeof stackMemory;
    sigaltstack(&stack, nullptr);
}

} // namespace

void ThumbnailerLimits::apply(const QString &drawing, int memoryMegabytes, int processorSeconds, int wallClockSeconds)
{
    memoryLimitBytes = qint64(memoryMegabytes) << 20;
    if (!ProcessLimits::limitAddressSpace(memoryLimitBytes))
        memoryLimitBytes = 0; // sanitizer builds: no memory limit to speak of
    timeLimitLine = lineAbout(drawing, ProcessLimits::tookTooMuchProcessorTimeText(processorSeconds));
    wallClockLimitLine = lineAbout(drawing, ProcessLimits::tookTooLongText(qint64(wallClockSeconds) * 1000));
    stoppedLine = lineAbout(drawing, ProcessLimits::readerStoppedText(memoryLimitBytes));
    AllocationFailureWatch::install();
    ReaderHeap::keepFreedMemory();
    handle(SIGXCPU, onProcessorTimeLimit);
    // Past the soft limit, SIGXCPU is sent again every second; the hard limit
    // kills a process that ignores it.
    ProcessLimits::limitProcessorTime(processorSeconds, 5);
    // A blocked read (a picture naming /dev/stdin, a file on a stalled
    // network share) uses no processor time; the alarm interrupts it.
    handle(SIGALRM, onWallClockLimit);
    ::alarm(unsigned(wallClockSeconds));
    // Sanitizers report crashes themselves; their report matters more.
    if (!ProcessLimits::addressSpaceIsShadowed()) {
        useAlternateSignalStack();
        handle(SIGSEGV, onFatalSignal);
        handle(SIGBUS, onFatalSignal);
        handle(SIGABRT, onFatalSignal);
    }
}

QString ThumbnailerLimits::failureText(const QString &readerError)
{
    if (AllocationFailureWatch::hasFailed() && memoryLimitBytes > 0)
        return ProcessLimits::tooLargeText(memoryLimitBytes);
    return readerError;
}

void ThumbnailerLimits::readingDone()
{
    ::alarm(0);
    ProcessLimits::liftProcessorTimeLimit();
}

} // namespace tessaly
