#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tessaly::bench {

// Measures how long the user-interface thread stays away from its event
// loop: a timer ticks every 10 ms and the largest gap between two ticks
// since the last restart() is the worst stall a user could have felt.
// Lives on the thread it watches.
class StallWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMilliseconds = 10;

    explicit StallWatch(QObject *parent = nullptr);

    void restart();
    // The largest gap between ticks (or since the last tick) in milliseconds.
    qint64 longestGapMilliseconds() const;
    // The most processor time the thread itself spent between two ticks: a
    // gap much longer than this was the machine's other work, not ours.
    qint64 longestBusyMilliseconds() const { return m_longestBusy; }

private:
    void tick();
    static qint64 threadCpuMilliseconds();

    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    qint64 m_cpuAtLastTick = 0;
    qint64 m_longestGap = 0;
    qint64 m_longestBusy = 0;
};

} // namespace tessaly::bench
