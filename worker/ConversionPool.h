#pragma once

#include "worker/ConversionWorker.h"

#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tessaly {

// Runs the conversions of many drawings `jobs` at a time: each of `jobs`
// threads (for one job, the calling thread itself) keeps one
// ConversionWorker and takes the next drawing as soon as it is free, so
// every core stays busy and every worker process serves many drawings. The calling thread hears of each finished
// drawing in input order, as soon as it and every drawing before it are done, however the threads finish.
//
// With several jobs the drawings expected to cost most start first: a run
// ends when its last drawing does, so a long drawing started late keeps
// one core busy while the others sit idle. The order is the caller's
// guess (ArchiveConversion gives the drawings' weights); the lines stay in
// input order whatever it is.
//
//   ConversionPool pool(jobs, workerSettings);
//   pool.run(count,
//            [&](int index, ConversionWorker &worker) { results[index] = convert(index, worker); },
//            [&](int index) { print(results[index]); });
//
// After ConversionWorker::cancelAll() no drawing starts any more; those
// under way stop (their conversions fail as cancelled) and run() returns
// once every thread has ended.
class ConversionPool
{
public:
    ConversionPool(int jobs, ConversionWorker::Settings settings);
    ~ConversionPool();
    ConversionPool(const ConversionPool &) = delete;
    ConversionPool &operator=(const ConversionPool &) = delete;

    // With Settings::forkFirstWorkers: forks the first workers of the next
    // run() now, one per job up to `drawings`, as copies of this program
    // (ForkedWorkerChild), which only works while it has a single thread:
    // call it before the program starts threads of its own. Otherwise, or
    // when forking is declined, run() tries itself, then starts the worker
    // program.
    void forkWorkers(int drawings);

    // Calls work(index, worker) on a pool thread for every index in
    // [0, count), and finished(index) on the calling thread in index order.
    // With several jobs the drawings start in startOrder(expectedCost);
    // with one, in index order (the same time in all, and each line comes
    // as soon as its drawing is done). A drawing with runsAfter[index] >= 0
    // (an earlier index) starts only when that one has finished: for two
    // drawings that write one file. Returns how many were finished, in
    // order, before a cancellation (count when none came).
    int run(int count, const std::function<void(int index, ConversionWorker &worker)> &work,
            const std::function<void(int index)> &finished, const QList<int> &runsAfter = {},
            const QList<qint64> &expectedCost = {});

    // The order in which several jobs take up `count` drawings: the highest
    // expected cost first, equal costs (and indices past the list) in index
    // order. A drawing that must run after an earlier one is taken only once
    // that one has started, so a thread never waits for a drawing nobody took.
    static QList<int> startOrder(int count, const QList<qint64> &expectedCost);

    // The indices of the last run's drawings in the order they were taken
    // up: the pool's decisions, whichever thread ran them and however long
    // they took.
    QList<int> lastStarts() const;

    // Worker processes started by the threads of every run so far.
    int workerStarts() const { return m_workerStarts.load(); }
    int jobs() const { return m_jobs; }

private:
    // One job: the drawings in turn on the calling thread, which spares
    // starting a thread (and its memory arena) for a run of one drawing.
    int runHere(int count, std::unique_ptr<WorkerChild> firstWorker,
                const std::function<void(int index, ConversionWorker &worker)> &work,
                const std::function<void(int index)> &finished, quint64 cancellationRound);

    int m_jobs;
    ConversionWorker::Settings m_settings;
    std::vector<std::unique_ptr<WorkerChild>> m_forkedWorkers;
    std::atomic<int> m_workerStarts{0};
    QList<int> m_lastStarts; // written under the run's lock, read after it
};

} // namespace tessaly
