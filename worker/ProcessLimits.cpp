/*
 * Sets kernel resource limits on the calling process and words the messages for a drawing that ran
 * into one. No state is kept here: the kernel holds the limits, and liftProcessorTimeLimit() reads
 * back what is in force before changing it. The messages take their amounts from sizeText() and
 * secondsText(), so they write them alike.
 */
#include "worker/ProcessLimits.h"

#include <QCoreApplication>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

namespace tessaly {

bool ProcessLimits::addressSpaceIsShadowed()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Nested rather than joined to the #elif, because a preprocessor without __has_feature could
    // not parse its argument there.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

bool ProcessLimits::limitAddressSpace(qint64 bytes)
{
    if (addressSpaceIsShadowed() || bytes <= 0)
        return false;
    const rlimit memory{rlim_t(bytes), rlim_t(bytes)};
    return setrlimit(RLIMIT_AS, &memory) == 0;
}

bool ProcessLimits::limitProcessorTime(int seconds, int graceSeconds)
{
    if (seconds <= 0)
        return false;
    // At least one second lies between the two limits, so SIGXCPU comes before the kill: 60
    // seconds with a grace of 0 gives 60 and 61.
    const rlimit time{rlim_t(seconds), rlim_t(seconds) + rlim_t(qMax(graceSeconds, 1))};
    return setrlimit(RLIMIT_CPU, &time) == 0;
}

void ProcessLimits::limitWorkerChild(qint64 addressSpace)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // No sanitizer test is made here: workerAddressSpace() gives 0 in such a build, which skips
    // the limit.
    if (addressSpace > 0) {
        const rlimit memory{rlim_t(addressSpace), rlim_t(addressSpace)};
        setrlimit(RLIMIT_AS, &memory);
    }
}

void ProcessLimits::liftProcessorTimeLimit()
{
    rlimit time{};
    if (getrlimit(RLIMIT_CPU, &time) != 0)
        return;
    // Raising the soft limit needs no privilege, and the hard one still ends the process: limits
    // of 60 and 65 become 65 and 65.
    time.rlim_cur = time.rlim_max;
    setrlimit(RLIMIT_CPU, &time);
}

QString ProcessLimits::sizeText(qint64 bytes)
{
    constexpr qint64 megabyte = qint64(1) << 20;
    constexpr qint64 gigabyte = qint64(1) << 30;
    if (bytes >= gigabyte)
        return QStringLiteral("%1 GB").arg(QString::number(double(bytes) / gigabyte, 'g', 3));
    // Four digits, because three would print 1000 MB as "1e+03 MB".
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / megabyte, 'g', 4));
}

QString ProcessLimits::secondsText(qint64 milliseconds)
{
    return QStringLiteral("%1 s").arg(QString::number(double(milliseconds) / 1000.0, 'g', 6));
}

QString ProcessLimits::tooLargeText(qint64 memoryBytes)
{
    return QCoreApplication::translate("ProcessLimits",
                                       "The drawing is too large to read: it needed more than %1 of memory")
        .arg(sizeText(memoryBytes));
}

QString ProcessLimits::tookTooLongText(qint64 milliseconds)
{
    return QCoreApplication::translate("ProcessLimits", "The drawing took too long to read: more than %1")
        .arg(secondsText(milliseconds));
}

QString ProcessLimits::tookTooMuchProcessorTimeText(int seconds)
{
    // Widened before multiplying, so a large number of seconds cannot overflow an int.
    return QCoreApplication::translate("ProcessLimits",
                                       "The drawing took too long to read: more than %1 of processor time")
        .arg(secondsText(qint64(seconds) * 1000));
}

QString ProcessLimits::readerStoppedText(qint64 memoryBytes)
{
    if (memoryBytes <= 0)
        return QCoreApplication::translate("ProcessLimits", "Reading the drawing stopped: the reader crashed");
    return QCoreApplication::translate("ProcessLimits",
                                       "Reading the drawing stopped: the reader crashed or ran out of memory "
                                       "(the limit is %1)")
        .arg(sizeText(memoryBytes));
}

} // namespace tessaly
