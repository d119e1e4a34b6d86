/*
 * Runs numbered jobs on a few threads, each with a ConversionWorker of its own, and reports them
 * in index order on the calling thread. The threads take indexes from one shared counter and mark
 * each as done, while run() waits for the next index in order and passes it to finished. A
 * cancellation stops the handing out; a job already taken still goes through work.
 */
#include "conversion/ConversionPool.h"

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
    std::condition_variable changed;
    std::vector<char> done;
    int nextIndex = 0;
    int runningThreads = 0;
};

} // namespace

ConversionPool::ConversionPool(int jobs, ConversionWorker::Settings settings)
    : m_jobs(std::max(jobs, 1))
    , m_settings(std::move(settings))
{
}

int ConversionPool::run(int count, const std::function<void(int, ConversionWorker &)> &work,
                        const std::function<void(int)> &finished, const QList<int> &runsAfter)
{
    const quint64 cancellationRound = IsolatedConversion::currentCancellationRound();
    RunState state;
    state.done.assign(std::size_t(std::max(count, 0)), 0);
    const int threadCount = std::min(m_jobs, count);
    state.runningThreads = threadCount;

    auto serve = [&] {
        ConversionWorker worker(m_settings);
        for (;;) {
            int index = -1;
            {
                std::unique_lock<std::mutex> lock(state.mutex);
                if (state.nextIndex >= count || IsolatedConversion::cancelledSince(cancellationRound))
                    break;
                index = state.nextIndex++;
                // Waiting only on a lower index cannot deadlock: indexes go out in ascending
                // order, so that one was taken earlier and its own thread marks it done. An index
                // without an entry in runsAfter waits for nothing.
                const int earlier = runsAfter.value(index, -1);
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
        threads.emplace_back(QThread::create(serve));
        threads.back()->start();
    }

    int reported = 0;
    for (; reported < count; ++reported) {
        std::unique_lock<std::mutex> lock(state.mutex);
        // When no thread is left and this index is not done, it was never taken, nor was any after
        // it, so the count returned has no gaps.
        state.changed.wait(lock, [&] { return state.done[std::size_t(reported)] != 0 || state.runningThreads == 0; });
        if (!state.done[std::size_t(reported)])
            break; // cancelled before it started
        // finished runs without the lock, so a slow one does not hold up the threads.
        lock.unlock();
        finished(reported);
    }
    // The threads use state and work by reference, so they must end before this returns.
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    return reported;
}

} // namespace tessaly
