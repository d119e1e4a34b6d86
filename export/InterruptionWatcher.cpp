#include "export/InterruptionWatcher.h"

#include "export/UnixSignalWatcher.h"

#include <csignal>

namespace tessaly {

InterruptionWatcher::InterruptionWatcher(std::function<void(int signalNumber)> onSignal)
{
    auto *watcher = new UnixSignalWatcher({SIGINT, SIGTERM, SIGHUP});
    // Emitted on the watcher's own thread, where the socket is read.
    QObject::connect(watcher, &UnixSignalWatcher::received, watcher, std::move(onSignal), Qt::DirectConnection);
    watcher->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, watcher, &QObject::deleteLater);
    m_thread.start();
}

InterruptionWatcher::~InterruptionWatcher()
{
    m_thread.quit();
    m_thread.wait();
}

} // namespace tessaly
