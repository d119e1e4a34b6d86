#pragma once

#include "export/OutputRun.h"
#include "shell/BatchJob.h"
#include "shell/BatchOutput.h"
#include "shell/BatchRecord.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace tessaly {

class ConversionWorker;

// Receives the batch window's records and converts them one after another
// on one worker thread, reporting each record's status as it changes:
// waiting, creating, done or error (with the reason). The format and output
// folder in effect when records arrive are the ones they are written with.
// The drawings of a batch are read and painted by one worker process that
// lives while there is work and a few seconds after (replaced after a
// drawing that crashed it or met a limit, as tessaly-convert's), so a batch
// pays one process start, also when its drawings come one at a time as
// `tessaly --convert-to` hands them over.
//
// Lives on the main thread; every signal is emitted there. Destroying it
// waits for the drawing being converted and drops the rest.
class BatchConverter : public QObject
{
    Q_OBJECT
public:
    explicit BatchConverter(QObject *parent = nullptr);
    ~BatchConverter() override;

    BatchOutputFormat outputFormat() const { return m_format; }
    void setOutputFormat(BatchOutputFormat format) { m_format = format; }
    // Empty: each file is written beside its drawing.
    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }
    // What happens to a file already at an output name: the window takes the
    // next free name (the default), "--convert-to" refuses or replaces.
    void setExistingOutput(ExistingOutput existing) { m_existing = existing; }
    // Resolution and background of PNG output.
    void setRasterOptions(const RasterOptions &options) { m_raster = options; }
    void setPages(const PageList &pages) { m_pages = pages; }

    // Appends the records whose file is not already waiting in the list and
    // starts converting if idle. Returns how many were appended.
    int addRecords(const QList<BatchRecord> &records);

    int count() const { return int(m_entries.size()); }
    const BatchRecord &recordAt(int index) const { return m_entries.at(index).record; }
    // The written file of a finished record, or why it failed.
    QString outputPathAt(int index) const { return m_entries.at(index).result.outputPath; }
    QString errorTextAt(int index) const { return m_entries.at(index).result.errorText; }

    int finishedCount() const;
    int failedCount() const;
    // Finished without an error.
    int doneCount() const { return finishedCount() - failedCount(); }

    // Forgets the finished records (done or failed); the ones waiting or
    // converting stay, in order. Returns how many went.
    int removeFinished();
    bool isIdle() const { return m_running < 0; }

signals:
    void recordsAdded(int first, int count);
    void recordChanged(int index);
    // Records were removed: every index may have changed.
    void recordsReset();
    void progressChanged(int finished, int total);
    // Every record has been taken up and finished.
    void allFinished();

private:
    struct Entry
    {
        BatchRecord record;
        BatchJobRequest request;
        BatchJobResult result;
    };

    QStringList waitingPaths() const;
    void startNext();
    void finishRunning(const BatchJobResult &result);
    void setStatus(int index, int status);
    // On the job thread: the batch's worker under the limits of now.
    ConversionWorker &reader();

    BatchOutputFormat m_format = ExportFormats::defaultAt(ExportFormats::Batch);
    QString m_outputFolder;
    ExistingOutput m_existing = ExistingOutput::NextFreeName;
    RasterOptions m_raster;
    PageList m_pages;
    // Every drawing and output of this converter: none is ever replaced.
    OutputRun m_run;
    QList<Entry> m_entries;
    int m_running = -1;
    // Created, used and ended on m_worker's one thread, which never expires.
    std::unique_ptr<ConversionWorker> m_reader;
    // Ends it once nothing came for a while.
    QTimer m_idleReaderEnd;
    QThreadPool m_worker;
};

} // namespace tessaly
