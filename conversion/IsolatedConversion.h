#pragma once

#include "conversion/CDR2SVG.h"
#include "conversion/ConversionError.h"
#include "conversion/WorkerProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class QProcess;

namespace tessaly {
class WorkerReportReader;
}

namespace tessaly {

// Runs one CDR2SVG conversion in a child process (tessaly-convert-worker)
// with a wall-clock and a memory limit, so that a drawing on which libcdr
// crashes, hangs or eats all memory costs only that child. The error then
// says which limit stopped it: CDR2SVG::TookTooLongCode ("took too long to
// read: more than 120 s"), TooLargeCode (the child reported that memory ran
// out) or ReaderStoppedCode (the child died: a crash, or memory running out
// where nothing could report it). A drawing libcdr refuses stays
// "Unsupported file format!".
//
// Otherwise it behaves like CDR2SVG::convertToSVG() on the calling thread,
// and hands back everything in one Result: the outcome, the error, the XHTML
// text with its page ranges, and the bitmap files the child wrote into the
// temporary directory, which now belong to the caller (to export, then
// delete with BitmapRecorder::removeFiles). When the child fails, its bitmap
// files are deleted before run() returns and the result lists none.
//
//   IsolatedConversion conversion(path);
//   const IsolatedConversion::Result result = conversion.run();
//   if (result.converted()) use(result.xhtml, result.bitmapFiles);
//
// A viewer that shows the drawing while it is read sets a page handler: the
// child reports each page as soon as it is written (after the bitmaps it
// refers to), and the handler hears it, in page order, on the thread that
// runs run(). Each page's text equals the final XHTML at that page's range;
// the Result still holds the whole drawing, and a conversion that fails
// after some pages fails as any other (its bitmaps deleted).
//
// One instance per conversion; blocking; not thread-safe, but instances on
// different threads are independent.
class IsolatedConversion
{
public:
    enum class Outcome {
        NotRun,
        Converted,     // the child converted the drawing
        Refused,       // the child reported that the drawing cannot be read
        OutOfMemory,   // the child reported that the drawing needed more memory than allowed
        Crashed,       // the child died, or exited without a complete report
        TimedOut,      // the child ran past the wall-clock limit and was killed
        WorkerMissing, // the child could not be started
        Cancelled,     // cancelAll() or cancel() stopped it; the child was killed
    };

    // What one conversion came to.
    struct Result
    {
        Outcome outcome = Outcome::NotRun;
        ConversionError error;
        QByteArray xhtml;
        QList<CDR2SVG::PageRange> pageRanges;
        // Bitmaps the converted pages refer to, in the temporary folder;
        // those in sharedBitmaps were never written (their URLs name no file).
        QList<QUrl> bitmapFiles;
        // The bytes of the bitmaps a worker handed over in memory
        // (ConversionWorker::convert with Bitmaps::Shared).
        QHash<QUrl, std::shared_ptr<const SharedBitmap>> sharedBitmaps;
        // What the reader learnt of the drawing, converted or refused.
        DrawingFacts facts;

        bool converted() const { return outcome == Outcome::Converted; }
    };

    struct Limits
    {
        int wallClockMilliseconds = 120 * 1000;
        // Address space of the child. Ignored in sanitizer builds, whose
        // shadow memory needs far more address space than memory.
        qint64 memoryBytes = qint64(4) * 1024 * 1024 * 1024;
    };

    // With the default limits and the default worker.
    explicit IsolatedConversion(QString filePath);
    IsolatedConversion(QString filePath, Limits limits, QString workerProgram);

    // The worker of the running program: workerProgramFor() its folder.
    static QString defaultWorkerProgram();
    // tessaly-convert-worker for a program in programDirectory: the
    // installed one (<prefix>/libexec/tessaly beside <prefix>/bin) when it
    // exists, else the one beside the program, as in the build tree.
    static QString workerProgramFor(const QString &programDirectory);

    // For quitting: every conversion created before this call stops within
    // a fraction of a second (or fails at once if it has not started), its
    // child is killed and the bitmap files the child had written are
    // deleted. Conversions created afterwards are not affected. Any thread.
    static void cancelAll();
    // Stops this conversion the same way, from any thread: the user no
    // longer wants the drawing. run() then reports Cancelled.
    void cancel();

    // Whether cancelAll() was called since `round` was taken: for others
    // that start workers (ConversionWorker) and must stop with these.
    static quint64 currentCancellationRound();
    static bool cancelledSince(quint64 round) { return currentCancellationRound() != round; }

    // The result of a worker that stopped (crashed, timed out, cancelled,
    // missing) under `limits`, with the error that says so.
    static Result failure(Outcome outcome, const Limits &limits);
    // The result of a worker's complete report (report.hasResult): the
    // drawing converted, refused or too large. The bitmaps of a drawing that
    // did not convert are deleted.
    static Result fromReport(WorkerProtocol::Report report, const Limits &limits);

    using PageHandler = std::function<void(const WorkerProtocol::Page &page)>;
    // Before run().
    void setPageHandler(PageHandler handler);

    // Converts and returns the result (also kept for the accessors below).
    Result run();
    // run(), in CDR2SVG's form: true when converted, else *error is set.
    bool convertToSVG(ConversionError *error);

    const QString &filePath() const { return m_filePath; }
    const Result &result() const { return m_result; }
    const QByteArray &svgData() const { return m_result.xhtml; }
    const QList<CDR2SVG::PageRange> &pageRanges() const { return m_result.pageRanges; }
    const QList<QUrl> &bitmapFiles() const { return m_result.bitmapFiles; }
    int pageCount() const { return int(m_result.pageRanges.size()); }
    Outcome outcome() const { return m_result.outcome; }

private:
    enum class Wait { Finished, TimedOut, Cancelled };
    Wait waitForWorker(QProcess &worker, WorkerReportReader &reader) const;
    void readOutput(QProcess &worker, WorkerReportReader &reader) const;
    const Result &fail(Outcome outcome);
    static ConversionError errorFor(Outcome outcome, const Limits &limits);
    bool isCancelled() const;

    QString m_filePath;
    Limits m_limits;
    QString m_workerProgram;
    quint64 m_cancellationRound = 0;
    std::atomic<bool> m_cancelled{false};
    PageHandler m_pageHandler;
    Result m_result;
};

} // namespace tessaly
