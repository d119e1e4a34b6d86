/*
 * Keeps the longest wall-clock gap and the largest processor time between timer ticks, both
 * measured from the last tick or restart().
 */
#include "bench/viewer/StallWatch.h"

#include <algorithm>

#include <time.h>

namespace tessaly::bench {

StallWatch::StallWatch(QObject *parent)
    : QObject(parent)
{
    // Qt's default coarse timer may drift by 5 percent of the interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(TickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::tick);
    m_timer.start();
    m_sinceLastTick.start();
    m_cpuAtLastTick = threadCpuMilliseconds();
}

void StallWatch::restart()
{
    m_longestGap = 0;
    m_longestBusy = 0;
    m_sinceLastTick.restart();
    m_cpuAtLastTick = threadCpuMilliseconds();
}

qint64 StallWatch::longestGapMilliseconds() const
{
    // Counts the gap still running: with 40 ms recorded and 120 ms since the last tick, the answer
    // is 120.
    return std::max(m_longestGap, m_sinceLastTick.elapsed());
}

void StallWatch::tick()
{
    m_longestGap = std::max(m_longestGap, m_sinceLastTick.restart());
    const qint64 cpu = threadCpuMilliseconds();
    m_longestBusy = std::max(m_longestBusy, cpu - m_cpuAtLastTick);
    m_cpuAtLastTick = cpu;
}

qint64 StallWatch::threadCpuMilliseconds()
{
    timespec now{};
    // Reads the calling thread's clock, so callers must be on the watched thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace tessaly::bench
