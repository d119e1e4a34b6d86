#pragma once

#include "worker/ConversionLimits.h"
#include "worker/ConversionResult.h"
#include "worker/WorkerChild.h"
#include "worker/WorkerReportReader.h"

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace tessaly {

// The one way a program reads drawings: in a tessaly-convert-worker
// (WorkerProtocol::serveArgument()) with a wall-clock and a memory limit,
// so that a drawing on which libcdr crashes, hangs or eats all memory costs
// only that process, and the caller gets a ConversionResult that says which
// limit stopped it. The viewer keeps one per reading and hears each page as
// it is written; `tessaly-convert --info` one per drawing; the batch window
// and `tessaly --convert-to` one per batch (BatchConverter), tessaly-convert
// one per thread, long-lived, reading and painting drawing after drawing, so
// a run of many drawings pays for a process start once per worker rather
// than once per drawing:
//
//   ConversionWorker worker;
//   const ConversionResult result = worker.convert(path);
//   if (result.converted()) use(result.xhtml, result.bitmapFiles);
//
// - the time limit is per drawing: the parent's clock starts when it sends
//   the drawing, and a worker still busy when it runs out is killed;
// - the memory limit is the worker's address space; a drawing that meets it
//   makes the worker report it and leave (its heap is not to be trusted
//   afterwards), or kills it;
// - a worker that crashed, timed out or met the memory limit fails only the
//   drawing it was reading, and the next drawing starts a new worker; so
//   does the drawing after every `drawingsPerWorker`, which bounds what a
//   slow leak in the parser can add up to.
//
// The first worker may be handed in ready-made (adopt(): a ForkedWorkerChild
// forked while the program was single-threaded); every later one is a
// tessaly-convert-worker started by the worker itself.
//
// It also paints (paint()): the pages of a drawing go to the same worker,
// under the same limits, with a clock of their own; a worker whose painting
// failed in any way is replaced, so nothing a drawing did to the renderer
// reaches the next one.
//
// cancelAll() stops every worker created before the call, cancel() this one.
// Blocking; one thread at a time (the thread that started its worker
// program, which is a QProcess), but cancel() from any.
class ConversionWorker
{
public:
    struct Settings
    {
        ConversionLimits limits;
        QString program = defaultProgram();
        int drawingsPerWorker = 100;
        // Whether ConversionPool forks its first workers from the calling
        // program (ForkedWorkerChild) when it can, instead of starting
        // `program`: for a program that reads drawings with the same code
        // as the worker, so a short run pays no second start-up.
        bool forkFirstWorkers = false;
    };

    ConversionWorker();
    explicit ConversionWorker(Settings settings);
    // Lets an idle worker leave; kills a busy one.
    ~ConversionWorker();
    ConversionWorker(const ConversionWorker &) = delete;
    ConversionWorker &operator=(const ConversionWorker &) = delete;

    // The worker of the running program: programFor() its folder.
    static QString defaultProgram();
    // tessaly-convert-worker for a program in programDirectory: the
    // installed one (<prefix>/libexec/tessaly beside <prefix>/bin) when it
    // exists, else the one beside the program, as in the build tree.
    static QString programFor(const QString &programDirectory);

    // For quitting: every worker created before this call stops what it
    // does within a fraction of a second (and fails at once whatever it is
    // asked later): its process is killed and the bitmap files it had
    // written are deleted. Workers created afterwards are not affected. Any
    // thread.
    static void cancelAll();
    // Whether cancelAll() was called since `round` was taken: for those who
    // schedule drawings (ConversionPool) and must stop with the workers.
    static quint64 currentCancellationRound();
    static bool cancelledSince(quint64 round) { return currentCancellationRound() != round; }
    // Stops this worker the same way, from any thread: the user no longer
    // wants the drawing. What it reads or paints now or later is Cancelled.
    void cancel();

    // One page of the drawing, as soon as the worker has written it (after
    // the bitmaps it refers to), in page order, on the thread that called
    // convert(). Its text equals the final XHTML at that page's range.
    using PageHandler = std::function<void(const WorkerProtocol::Page &page)>;

    // Reads the drawing within the wall-clock limit, counted from now. With
    // a page handler the worker sends the pages as it writes them; the
    // result still holds the whole drawing, and a reading that fails after
    // some pages fails as any other (its bitmaps deleted).
    ConversionResult convert(const QString &filePath, const PageHandler &onPage = {});
    // The same, with the bitmaps as asked: files in the temporary folder or,
    // asked for Bitmaps::Shared and with a worker on a socket
    // (ForkedWorkerChild), in memory (ConversionResult::sharedBitmaps),
    // never written to disk; a worker on pipes makes files whatever was
    // asked.
    ConversionResult convert(const QString &filePath, WorkerProtocol::Bitmaps bitmaps,
                             const PageHandler &onPage = {});

    // What became of a job sent to paint().
    struct Painting
    {
        // Converted: the painter answered Painted; Refused: it answered that
        // it failed (the answer says why); OutOfMemory, TimedOut, Crashed,
        // Cancelled, WorkerMissing as for a drawing read.
        ConversionResult::Outcome outcome = ConversionResult::Outcome::NotRun;
        // For the outcomes but Converted and Refused: the limit's words, the
        // same as for reading.
        ConversionError error;
        QByteArray answer;
    };
    // Has the worker's painter (WorkerService::setPainter) paint `job`
    // within the wall-clock limit, counted from now.
    Painting paint(const QByteArray &job);

    // Uses `child`, a worker already serving, for the next drawings.
    void adopt(std::unique_ptr<WorkerChild> child);

    const ConversionLimits &limits() const { return m_settings.limits; }

    // Worker processes this instance has started: how tests see that
    // workers are reused.
    int processStarts() const { return m_starts; }

private:
    enum class Wait { Reported, Stopped, TimedOut, Cancelled };
    bool ensureRunning();
    enum class Expecting { Result, Painted };
    Wait waitForReport(const QDeadlineTimer &deadline, Expecting expecting = Expecting::Result,
                       const PageHandler &onPage = {});
    bool isCancelled() const;
    static Painting stopped(ConversionResult::Outcome outcome, const ConversionLimits &limits);
    void readAvailable();
    WorkerReportReader newReader() const;
    ConversionResult failAndStop(ConversionResult::Outcome outcome);
    void stop();
    void finishIdle();

    Settings m_settings;
    quint64 m_cancellationRound = 0;
    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<WorkerChild> m_child;
    WorkerReportReader m_reader;
    int m_servedByProcess = 0;
    int m_starts = 0;
};

} // namespace tessaly
