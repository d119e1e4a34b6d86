#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace tessaly {

// Turns the termination signals a desktop session sends (SIGTERM at logout,
// SIGINT from a terminal, SIGHUP when the terminal goes) into a Qt signal on
// the main thread, so the application can quit the ordinary way and clean up
// after itself. The handler only writes to a socket, which is all a signal
// handler may safely do. A signal ignored at start (nohup) stays ignored;
// the previous handling comes back when the watcher goes. One instance per
// process.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void received(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tessaly
