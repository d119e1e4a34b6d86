/*
 * Spreads numbered drawings over threads that each own a ConversionWorker, and reports the results
 * in index order on the calling thread. run() forks the first workers, then starts the threads;
 * each one picks a drawing under the mutex in RunState, works on it unlocked, marks it done and
 * wakes the waiters. With a single thread, runHere() does it all on the calling thread. A
 * cancellation only prevents further starts: a drawing already taken is still worked on.
 */
#include "worker/ConversionPool.h"

#include "worker/ForkedWorkerChild.h"
#include "worker/ProcessLimits.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaly {

namespace {

// What the threads of one run share, under one mutex.
struct RunState
{
    std::mutex mutex;
    // Shared by threads waiting for an earlier drawing and by the caller waiting for results,
    // hence notify_all().
    std::condition_variable changed;
    // Indexed by drawing, as is started, not by position in order.
    std::vector<char> done;
    std::vector<char> started;
    QList<int> order;  // ConversionPool::startOrder
    int firstOpen = 0; // in order: everything before it has started
    int startedCount = 0;
    int runningThreads = 0;
};

// The first drawing in order that has not started and may start now (the
// drawing it runs after, if any, has started); -1 when none is left. One
// always may: the lowest index not started runs after none or after one
// that has.
int takeNext(RunState &state, const QList<int> &runsAfter)
{
    // The caller holds the mutex. With order 2, 0, 1 and drawing 2 running after 1, successive
    // calls give 0, 1, 2; firstOpen stays at 0 until 2 has started.
    while (state.firstOpen < state.order.size() && state.started[std::size_t(state.order[state.firstOpen])])
        ++state.firstOpen;
    for (int position = state.firstOpen; position < state.order.size(); ++position) {
        const int index = state.order[position];
        if (state.started[std::size_t(index)])
            continue;
        const int earlier = runsAfter.value(index, -1);
        // A drawing that names itself or a later one as its predecessor counts as having none,
        // which rules out cycles.
        if (earlier < 0 || earlier >= index || state.started[std::size_t(earlier)])
            return index;
    }
    return -1;
}

} // namespace

ConversionPool::ConversionPool(int jobs, ConversionWorker::Settings settings)
    : m_jobs(std::max(jobs, 1))
    , m_settings(std::move(settings))
{
}

ConversionPool::~ConversionPool() = default;

void ConversionPool::forkWorkers(int drawings)
{
    if (!m_settings.forkFirstWorkers)
        return;
    const qint64 addressSpace = ProcessLimits::workerAddressSpace(m_settings.limits.memoryBytes);
    // Workers already held count, so a second call only tops up. A failed fork leaves fewer, which
    // run() allows for.
    while (int(m_forkedWorkers.size()) < std::min(m_jobs, drawings)) {
        std::unique_ptr<WorkerChild> child = ForkedWorkerChild::fork(addressSpace);
        if (!child)
            return;
        m_forkedWorkers.push_back(std::move(child));
    }
}

QList<int> ConversionPool::startOrder(int count, const QList<qint64> &expectedCost)
{
    QList<int> order;
    for (int index = 0; index < count; ++index)
        order.append(index);
    // Dearest first; ties keep index order and a missing cost counts as 0. Costs 5, 9, 5 give the
    // order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&expectedCost](int left, int right) {
        return expectedCost.value(left, 0) > expectedCost.value(right, 0);
    });
    return order;
}

QList<int> ConversionPool::lastStarts() const
{
    return m_lastStarts;
}

int ConversionPool::run(int count, const std::function<void(int, ConversionWorker &)> &work,
                        const std::function<void(int)> &finished, const QList<int> &runsAfter,
                        const QList<qint64> &expectedCost)
{
    const quint64 cancellationRound = ConversionWorker::currentCancellationRound();
    m_lastStarts.clear();
    RunState state;
    state.done.assign(std::size_t(std::max(count, 0)), 0);
    state.started.assign(std::size_t(std::max(count, 0)), 0);
    // A count of zero or less gives no threads, and run() returns 0.
    const int threadCount = std::min(m_jobs, count);
    state.runningThreads = threadCount;

    // Forked before the threads exist, while forking is safe; each thread
    // starts with one.
    if (m_forkedWorkers.empty())
        forkWorkers(threadCount);
    std::vector<std::unique_ptr<WorkerChild>> firstWorkers = std::move(m_forkedWorkers);
    m_forkedWorkers.clear();
    // Pads with null where forking fell short, so that every thread has an entry, and drops
    // workers beyond the thread count.
    firstWorkers.resize(std::size_t(std::max(threadCount, 0)));

    // Index order meets every runsAfter rule by itself, since only lower indexes count as
    // predecessors.
    if (threadCount == 1)
        return runHere(count, std::move(firstWorkers.front()), work, finished, cancellationRound);
    state.order = startOrder(count, expectedCost);

    auto serve = [&](std::unique_ptr<WorkerChild> firstWorker) {
        ConversionWorker worker(m_settings);
        if (firstWorker)
            worker.adopt(std::move(firstWorker));
        for (;;) {
            int index = -1;
            {
                std::unique_lock<std::mutex> lock(state.mutex);
                if (state.startedCount >= count || ConversionWorker::cancelledSince(cancellationRound))
                    break;
                index = takeNext(state, runsAfter);
                if (index < 0)
                    break; // cannot happen (see takeNext); ending beats spinning
                // Marked under the same lock as the choice, so no two threads take one drawing.
                state.started[std::size_t(index)] = 1;
                ++state.startedCount;
                m_lastStarts.append(index);
                const int earlier = runsAfter.value(index, -1);
                // The earlier drawing has already started on another thread, so this wait does not
                // depend on a free thread, even after a cancellation.
                if (earlier >= 0 && earlier < index)
                    state.changed.wait(lock, [&] { return state.done[std::size_t(earlier)] != 0; });
            }
            work(index, worker);
            {
                const std::lock_guard<std::mutex> lock(state.mutex);
                state.done[std::size_t(index)] = 1;
            }
            state.changed.notify_all();
        }
        m_workerStarts += worker.processStarts();
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            --state.runningThreads;
        }
        state.changed.notify_all();
    };

    std::vector<std::unique_ptr<QThread>> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back(QThread::create(serve, std::move(firstWorkers[std::size_t(thread)])));
        threads.back()->start();
    }

    int reported = 0;
    for (; reported < count; ++reported) {
        std::unique_lock<std::mutex> lock(state.mutex);
        // The thread count ends the wait for a drawing nobody will start. If 0 and 2 are done but
        // 1 was cancelled, only 0 is reported and the result is 1.
        state.changed.wait(lock, [&] { return state.done[std::size_t(reported)] != 0 || state.runningThreads == 0; });
        if (!state.done[std::size_t(reported)])
            break; // cancelled before it started
        // Released so that the threads can go on while the callback runs.
        lock.unlock();
        finished(reported);
    }
    // The threads use this function's locals by reference, and one may still be in its last
    // notify_all() after the count reached 0.
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    return reported;
}

int ConversionPool::runHere(int count, std::unique_ptr<WorkerChild> firstWorker,
                            const std::function<void(int, ConversionWorker &)> &work,
                            const std::function<void(int)> &finished, quint64 cancellationRound)
{
    ConversionWorker worker(m_settings);
    if (firstWorker)
        worker.adopt(std::move(firstWorker));
    int reported = 0;
    // Cancellation is checked between drawings only; one that has begun is still reported.
    for (; reported < count && !ConversionWorker::cancelledSince(cancellationRound); ++reported) {
        m_lastStarts.append(reported);
        work(reported, worker);
        finished(reported);
    }
    m_workerStarts += worker.processStarts();
    return reported;
}

} // namespace tessaly
