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
#include <cstring>
#include <utility>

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

namespace {

// A worker passes one descriptor with a record; room for a few more shows
// one that passes many at once, which is refused.
constexpr int DescriptorsPerRead = 4;
// Descriptors read and not yet taken: reading pauses there, so that the
// report reader claims them with their records before more come in (and
// finds a worker that sends descriptors without records).
constexpr std::size_t MostPendingDescriptors = 16;

// One recvmsg into `buffer`, its result; the descriptors that came with
// the bytes join `descriptors`, and *overrun tells of more than fitted.
ssize_t receive(int socket, char *buffer, std::size_t size, DescriptorQueue *descriptors, bool *overrun)
{
    iovec piece{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * DescriptorsPerRead)];
    msghdr message = {};
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0)
        return got;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const unsigned char *data = CMSG_DATA(header);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor = -1;
            std::memcpy(&descriptor, data + i * sizeof(int), sizeof(int));
            descriptors->push(descriptor);
        }
    }
    if (message.msg_flags & MSG_CTRUNC)
        *overrun = true;
    return got;
}

} // namespace

void ForkedWorkerChild::drain()
{
    char buffer[65536];
    while (!m_ended && m_descriptors.size() < MostPendingDescriptors) {
        bool overrun = false;
        const ssize_t got = receive(m_socket, buffer, sizeof buffer, &m_descriptors, &overrun);
        if (overrun) {
            // Not a worker of ours: nothing after this is read (what came
            // before still is, for the bitmap files it announced).
            m_descriptors.clear();
            m_ended = true;
        } else if (got > 0)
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

DescriptorQueue ForkedWorkerChild::takeDescriptors()
{
    return std::exchange(m_descriptors, DescriptorQueue());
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
        // A worker that is leaving has nothing to hand over; its records
        // (the files it announced) are still read.
        m_descriptors.clear();
        drain();
    }
    if (m_ended)
        reap();
    else
        kill();
}

} // namespace tessaly
