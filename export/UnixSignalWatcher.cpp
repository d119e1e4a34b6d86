/*
 * Carries signal numbers from a handler to the Qt event loop through a socket pair. The
 * constructor opens the pair, puts a notifier on the reading end and only then installs the
 * handler. The handler writes one byte per signal, and readPendingSignals() turns those bytes back
 * into numbers and emits them. The pair and the saved dispositions are shared by the whole
 * process, because a handler is given no object to reach them through.
 */
#include "export/UnixSignalWatcher.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace tessaly {

namespace {

// [0] is written by the handler, [1] read on the main thread.
int signalSockets[2] = {-1, -1};
struct WatchedSignal
{
    int number;
    struct sigaction previous;
};
std::vector<WatchedSignal> watchedSignals;

void forwardSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full socket means the main thread has plenty to read already.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &number, 1);
    errno = savedErrno;
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    // The pair is already in use, so this watcher stays without a notifier and its destructor
    // leaves the shared state alone.
    if (signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qWarning("Cannot watch for termination signals: %s", strerror(errno));
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readPendingSignals);

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : signalNumbers) {
        WatchedSignal watched{signalNumber, {}};
        // A signal ignored from the start stays ignored: under nohup a
        // hang-up must not quit the program.
        if (::sigaction(signalNumber, nullptr, &watched.previous) != 0 || watched.previous.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            watchedSignals.push_back(watched);
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    if (!m_notifier)
        return;
    // Handlers go back first, so none of them is left writing to a descriptor about to be closed.
    for (const WatchedSignal &watched : watchedSignals)
        ::sigaction(watched.number, &watched.previous, nullptr);
    watchedSignals.clear();
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void UnixSignalWatcher::readPendingSignals()
{
    unsigned char numbers[16];
    ssize_t count;
    // The socket is non-blocking: once it is empty, read() returns -1 and the loop ends instead of
    // stalling the event loop.
    while ((count = ::read(signalSockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(numbers[i]);
    }
}

} // namespace tessaly
