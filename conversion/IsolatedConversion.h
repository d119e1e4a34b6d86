#pragma once

#include "conversion/CDR2SVG.h"
#include "conversion/ConversionError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class QProcess;

namespace tessaly {

// Runs one CDR2SVG conversion in a child process (tessaly-convert-worker)
// with a wall-clock and a memory limit, so that a drawing on which libcdr
// crashes, hangs or eats all memory costs only that child: the caller gets
// code 10, "Unsupported file format!", like for any unreadable drawing.
//
// Otherwise it behaves like CDR2SVG::convertToSVG() on the calling thread:
// the bitmap files the child wrote into the temporary directory are
// announced through TMPManager::didSaveFile on the calling thread once the
// child has finished, so a BitmapRecorder (or a document subscribed to the
// store) on that thread records them as if the conversion had run here.
// When the child fails, its bitmap files are deleted and nothing is
// announced.
//
//   IsolatedConversion conversion(path);
//   BitmapRecorder recorder;                     // same thread
//   if (conversion.convertToSVG(&error)) use(conversion.svgData());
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
        Crashed,       // the child died, or exited without a complete report
        TimedOut,      // the child ran past the wall-clock limit and was killed
        WorkerMissing, // the child could not be started
        Cancelled,     // cancelAll() stopped it; the child was killed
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

    // tessaly-convert-worker beside the running program.
    static QString defaultWorkerProgram();

    // For quitting: every conversion created before this call stops within
    // a fraction of a second (or fails at once if it has not started), its
    // child is killed and the bitmap files the child had written are
    // deleted. Conversions created afterwards are not affected. Any thread.
    static void cancelAll();

    bool convertToSVG(ConversionError *error);

    const QString &filePath() const { return m_filePath; }
    const QByteArray &svgData() const { return m_svgData; }
    const QList<CDR2SVG::PageRange> &pageRanges() const { return m_pageRanges; }
    int pageCount() const { return int(m_pageRanges.size()); }
    Outcome outcome() const { return m_outcome; }

private:
    enum class Wait { Finished, TimedOut, Cancelled };
    Wait waitForWorker(QProcess &worker) const;
    bool fail(Outcome outcome, ConversionError *error);
    bool isCancelled() const;

    QString m_filePath;
    Limits m_limits;
    QString m_workerProgram;
    quint64 m_cancellationRound = 0;
    Outcome m_outcome = Outcome::NotRun;
    QByteArray m_svgData;
    QList<CDR2SVG::PageRange> m_pageRanges;
};

} // namespace tessaly
