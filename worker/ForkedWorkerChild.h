#pragma once

#include "worker/WorkerChild.h"

#include <sys/types.h>

#include <memory>

namespace tessaly {

// A serving worker (WorkerService) that is a forked copy of the calling
// program rather than a new tessaly-convert-worker: it already has Qt and
// libcdr loaded, so it spares the second program's start-up, which for a
// one-shot conversion of a small drawing costs as much as reading it. It is
// as isolated as the program: its own address space under the worker limits
// (ProcessLimits::limitWorkerChild), its own bitmaps announced to the parent
// (which deletes them if it dies), no descriptor of the parent's but its
// channel and standard error, and the signal dispositions a new program
// would have.
//
// Forking is only safe while the caller has a single thread (a lock another
// thread held at the fork would stay locked in the copy forever), so fork()
// declines otherwise and the caller starts the worker program instead.
// Requests and records share one socket, which also carries the memory
// files of bitmaps handed over in memory. Any one thread at a time.
class ForkedWorkerChild : public WorkerChild
{
public:
    // The worker's process name (what ps and top show as its command).
    static constexpr const char processName[] = "tessaly-worker";

    // True when this process runs a single thread.
    static bool isSingleThreaded();
    // Forks a worker; null when this process has more than one thread or
    // the fork fails.
    static std::unique_ptr<ForkedWorkerChild> fork(qint64 addressSpace);

    ~ForkedWorkerChild() override;
    ForkedWorkerChild(const ForkedWorkerChild &) = delete;
    ForkedWorkerChild &operator=(const ForkedWorkerChild &) = delete;

    bool write(const QByteArray &bytes) override;
    QByteArray readAvailable() override;
    bool passesDescriptors() const override { return true; }
    DescriptorQueue takeDescriptors() override;
    void waitForOutput(int milliseconds) override;
    bool isRunning() override;
    void kill() override;
    void finish(int milliseconds) override;

private:
    ForkedWorkerChild(pid_t pid, int socket);
    // Reads what the socket holds into m_pending; notes its end.
    void drain();
    void reap();

    pid_t m_pid = -1;
    int m_socket = -1;
    bool m_ended = false;
    QByteArray m_pending;
    DescriptorQueue m_descriptors;
};

} // namespace tessaly
