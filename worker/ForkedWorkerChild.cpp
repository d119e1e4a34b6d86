#include "worker/ForkedWorkerChild.h"

#include "conversion/ProcessFolder.h"
#include "worker/ProcessLimits.h"
#include "worker/WorkerService.h"

#include <QDeadlineTimer>
#include <QDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace tessaly {

namespace {

// Signals the worker must feel as a new program would: a handler of the
// parent's (the converter's interruption watcher) becomes the default
// action, an ignored signal stays ignored, as across exec.
void resetSignals()
{
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2}) {
        struct sigaction current = {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            signal(signalNumber, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Keeps only the channel (as standard input and output) and standard error.
void keepOnlyChannel(int socket)
{
    dup2(socket, STDIN_FILENO);
    dup2(socket, STDOUT_FILENO);
    if (socket == STDERR_FILENO) {
        // The parent had no standard error: the channel must not be one.
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nothing >= 0)
            dup2(nothing, STDERR_FILENO);
    }
    if (close_range(3, ~0U, 0) != 0) {
        rlimit files{};
        const int last =
            getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY ? int(files.rlim_cur) : 4096;
        for (int descriptor = 3; descriptor < last; ++descriptor)
            close(descriptor);
    }
}

[[noreturn]] void runWorker(int socket, qint64 addressSpace, pid_t parent)
{
    // Told apart from its parent in ps and top (the command line stays the
    // parent's).
    prctl(PR_SET_NAME, ForkedWorkerChild::processName);
    resetSignals();
    ProcessLimits::limitWorkerChild(addressSpace);
    // The parent may have died before the death signal was asked for.
    if (getppid() != parent)
        _exit(WorkerService::CannotReport);
    keepOnlyChannel(socket);
    WorkerService service;
    // _exit: the parent's atexit handlers and stdio buffers are not ours.
    if (!service.start(STDOUT_FILENO))
        _exit(WorkerService::CannotReport);
    _exit(service.serve(STDIN_FILENO));
}

} // namespace

bool ForkedWorkerChild::isSingleThreaded()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1;
}

std::unique_ptr<ForkedWorkerChild> ForkedWorkerChild::fork(qint64 addressSpace)
{
    if (!isSingleThreaded())
        return nullptr;
    // Made now, so the copy writes its bitmaps into this process's folder
    // (removed with this process) rather than one of its own.
    ProcessFolder::path();
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    // What the parent has buffered must not be written twice.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        close(sockets[0]);
        runWorker(sockets[1], addressSpace, parent);
    }
    close(sockets[1]);
    if (pid < 0) {
        close(sockets[0]);
        return nullptr;
    }
    fcntl(sockets[0], F_SETFL, fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ForkedWorkerChild>(new ForkedWorkerChild(pid, sockets[0]));
}

ForkedWorkerChild::ForkedWorkerChild(pid_t pid, int socket)
    : m_pid(pid)
    , m_socket(socket)
{
}

ForkedWorkerChild::~ForkedWorkerChild()
{
    kill();
    close(m_socket);
}

bool ForkedWorkerChild::write(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t written = send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{m_socket, POLLOUT, 0};
            poll(&writable, 1, -1);
            continue;
        }
        return false;
    }
    return true;
}

void ForkedWorkerChild::drain()
{
    char buffer[65536];
    while (!m_ended) {
        const ssize_t got = read(m_socket, buffer, sizeof buffer);
        if (got > 0)
            m_pending.append(buffer, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        else
            m_ended = true; // the end of the stream, or the worker's socket is gone
    }
}

QByteArray ForkedWorkerChild::readAvailable()
{
    drain();
    QByteArray bytes;
    bytes.swap(m_pending);
    return bytes;
}

void ForkedWorkerChild::waitForOutput(int milliseconds)
{
    if (m_ended || !m_pending.isEmpty())
        return;
    pollfd readable{m_socket, POLLIN, 0};
    poll(&readable, 1, milliseconds);
}

bool ForkedWorkerChild::isRunning()
{
    // The worker's socket closes only when it ends, and only after all it
    // wrote has been read.
    return m_pid > 0 && !m_ended;
}

void ForkedWorkerChild::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    reap();
}

void ForkedWorkerChild::reap()
{
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
}

void ForkedWorkerChild::finish(int milliseconds)
{
    if (m_pid <= 0)
        return;
    shutdown(m_socket, SHUT_WR);
    const QDeadlineTimer deadline(milliseconds);
    while (!m_ended && !deadline.hasExpired()) {
        pollfd readable{m_socket, POLLIN, 0};
        poll(&readable, 1, int(deadline.remainingTime()));
        drain();
    }
    if (m_ended)
        reap();
    else
        kill();
}

} // namespace tessaly
