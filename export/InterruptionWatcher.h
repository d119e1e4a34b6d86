#pragma once

#include <QThread>

#include <functional>

namespace tessaly {

// For command-line programs whose main thread is busy converting, with no
// event loop to receive a UnixSignalWatcher's signal: runs `onSignal` on a
// thread of its own as soon as SIGINT (^C), SIGTERM or SIGHUP arrives, so
// the program can cancel its conversion or clean up and exit at once. A
// signal ignored at start (nohup) stays ignored. One instance per process,
// created by the main thread after the QCoreApplication.
class InterruptionWatcher
{
public:
    explicit InterruptionWatcher(std::function<void(int signalNumber)> onSignal);
    ~InterruptionWatcher();
    InterruptionWatcher(const InterruptionWatcher &) = delete;
    InterruptionWatcher &operator=(const InterruptionWatcher &) = delete;

    // The exit status of a program that stops because of the signal: 130
    // for SIGINT, 143 for SIGTERM, as shells report a process killed by it.
    static int exitStatusFor(int signalNumber) { return 128 + signalNumber; }

private:
    QThread m_thread;
};

} // namespace tessaly
