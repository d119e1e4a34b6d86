#pragma once

#include "conversion/IsolatedConversion.h"
#include "conversion/WorkerChild.h"
#include "conversion/WorkerReportReader.h"

#include <QDeadlineTimer>
#include <QString>

#include <memory>

namespace tessaly {

// One long-lived tessaly-convert-worker that reads drawing after drawing
// (WorkerProtocol::serveArgument()), so a run of many drawings pays for a
// process start once per worker rather than once per drawing. Each drawing
// is isolated as with IsolatedConversion and gets the same Result:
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
// IsolatedConversion::cancelAll() stops it like any conversion created
// before the call. Blocking; one thread at a time (the thread that started
// its worker program, which is a QProcess).
class ConversionWorker
{
public:
    struct Settings
    {
        IsolatedConversion::Limits limits;
        QString program = IsolatedConversion::defaultWorkerProgram();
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

    // Reads the drawing. Its bitmaps come as files in the temporary folder
    // or, asked for Bitmaps::Shared and with a worker on a socket
    // (ForkedWorkerChild), in memory (Result::sharedBitmaps), never written
    // to disk; a worker on pipes makes files whatever was asked.
    IsolatedConversion::Result convert(const QString &filePath,
                                       WorkerProtocol::Bitmaps bitmaps = WorkerProtocol::Bitmaps::Files);

    // What became of a job sent to paint().
    struct Painting
    {
        // Converted: the painter answered Painted; Refused: it answered that
        // it failed (the answer says why); OutOfMemory, TimedOut, Crashed,
        // Cancelled, WorkerMissing as for a drawing read.
        IsolatedConversion::Outcome outcome = IsolatedConversion::Outcome::NotRun;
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

    // Worker processes this instance has started: how tests see that
    // workers are reused.
    int processStarts() const { return m_starts; }

private:
    enum class Wait { Reported, Stopped, TimedOut, Cancelled };
    bool ensureRunning();
    enum class Expecting { Result, Painted };
    Wait waitForReport(const QDeadlineTimer &deadline, Expecting expecting = Expecting::Result);
    static Painting stopped(IsolatedConversion::Outcome outcome, const IsolatedConversion::Limits &limits);
    void readAvailable();
    WorkerReportReader newReader() const;
    IsolatedConversion::Result failAndStop(IsolatedConversion::Outcome outcome);
    void stop();
    void finishIdle();

    Settings m_settings;
    quint64 m_cancellationRound = 0;
    std::unique_ptr<WorkerChild> m_child;
    WorkerReportReader m_reader;
    int m_servedByProcess = 0;
    int m_starts = 0;
};

} // namespace tessaly
