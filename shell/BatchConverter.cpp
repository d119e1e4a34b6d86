#include "shell/BatchConverter.h"

#include "worker/ConversionWorker.h"

#include <QMetaObject>
#include <QPointer>
#include <QRunnable>

#include <algorithm>

namespace tessaly {

namespace {

// How long the batch's worker waits for more drawings once the batch is done.
constexpr int idleReaderMilliseconds = 5000;

} // namespace

BatchConverter::BatchConverter(QObject *parent)
    : QObject(parent)
{
    m_worker.setMaxThreadCount(1);
    // The batch's worker process belongs to the thread that started it.
    m_worker.setExpiryTimeout(-1);
    m_idleReaderEnd.setSingleShot(true);
    m_idleReaderEnd.setInterval(idleReaderMilliseconds);
    // No process waits in the background for a batch that may never come.
    connect(&m_idleReaderEnd, &QTimer::timeout, this, [this] { m_worker.start([this] { m_reader.reset(); }); });
}

BatchConverter::~BatchConverter()
{
    // The running job reports back to this object: let it end first; the
    // worker leaves on its own thread.
    m_worker.clear();
    m_worker.start([this] { m_reader.reset(); });
    m_worker.waitForDone();
}

ConversionWorker &BatchConverter::reader()
{
    const ConversionLimits limits = batchConversionLimits();
    if (!m_reader || m_reader->limits().wallClockMilliseconds != limits.wallClockMilliseconds
        || m_reader->limits().memoryBytes != limits.memoryBytes) {
        ConversionWorker::Settings settings;
        settings.limits = limits;
        m_reader = std::make_unique<ConversionWorker>(settings);
    }
    return *m_reader;
}

int BatchConverter::addRecords(const QList<BatchRecord> &records)
{
    QStringList dropped;
    for (const BatchRecord &record : records)
        dropped.append(batchRecordPath(record));
    const QStringList fresh = pathsToQueue(dropped, waitingPaths());
    if (fresh.isEmpty())
        return 0;

    const int first = count();
    for (const QString &path : fresh) {
        Entry entry;
        entry.record = makeBatchRecord(path);
        entry.request = BatchJobRequest{path, m_format, m_outputFolder, m_existing, &m_run, m_raster, m_pages};
        m_run.addInput(path);
        m_entries.append(entry);
    }
    emit recordsAdded(first, int(fresh.size()));
    emit progressChanged(finishedCount(), count());
    if (isIdle())
        startNext();
    return int(fresh.size());
}

QStringList BatchConverter::waitingPaths() const
{
    QStringList paths;
    for (const Entry &entry : m_entries) {
        if (batchRecordStatus(entry.record) == BatchStatusWaiting)
            paths.append(batchRecordPath(entry.record));
    }
    return paths;
}

int BatchConverter::finishedCount() const
{
    // Failures count as finished: with 3 done, 1 failed and 2 waiting this gives 4, and doneCount
    // gives 3.
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) {
        const int status = batchRecordStatus(entry.record);
        return status == BatchStatusDone || status == BatchStatusError;
    }));
}

int BatchConverter::failedCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry &entry) { return batchRecordStatus(entry.record) == BatchStatusError; }));
}

int BatchConverter::removeFinished()
{
    const int before = count();
    // The running entry is recognised by its address, which holds because m_entries is not changed
    // until the loop is over. With done, done, creating, waiting, m_running goes from 2 to 0 and 2
    // entries are removed.
    const BatchRecord *running = m_running >= 0 ? &m_entries.at(m_running).record : nullptr;
    int runningIndex = -1;
    QList<Entry> kept;
    for (const Entry &entry : std::as_const(m_entries)) {
        const int status = batchRecordStatus(entry.record);
        if (status == BatchStatusDone || status == BatchStatusError)
            continue;
        // The running job reports to its index: find it again after the removal.
        if (running == &entry.record)
            runningIndex = int(kept.size());
        kept.append(entry);
    }
    const int removed = before - int(kept.size());
    if (removed == 0)
        return 0;
    m_entries = kept;
    // Set before the signals, so slots and the job's later report find the running entry at its
    // new place.
    m_running = runningIndex;
    emit recordsReset();
    emit progressChanged(finishedCount(), count());
    return removed;
}

void BatchConverter::setStatus(int index, int status)
{
    setBatchRecordStatus(m_entries[index].record, status);
    emit recordChanged(index);
}

void BatchConverter::startNext()
{
    const auto next = std::find_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) {
        return batchRecordStatus(entry.record) == BatchStatusWaiting;
    });
    if (next == m_entries.cend()) {
        m_running = -1;
        m_idleReaderEnd.start();
        emit allFinished();
        return;
    }
    m_running = int(next - m_entries.cbegin());
    m_idleReaderEnd.stop();
    setStatus(m_running, BatchStatusCreating);

    const BatchJobRequest request = next->request;
    m_worker.start(QRunnable::create([this, request] {
        BatchJobRequest job = request;
        job.worker = &reader();
        const BatchJobResult result = runBatchJob(job);
        // Queued to the main thread; the destructor waits for this runnable,
        // so the object is still alive when the call is posted.
        QMetaObject::invokeMethod(
            this, [this, result] { finishRunning(result); }, Qt::QueuedConnection);
    }));
}

void BatchConverter::finishRunning(const BatchJobResult &result)
{
    const int index = m_running;
    m_entries[index].result = result;
    setStatus(index, result.ok ? BatchStatusDone : BatchStatusError);
    emit progressChanged(finishedCount(), count());
    // m_running is still set during the signals above, so records added by their slots are only
    // appended; this call then picks them up.
    startNext();
}

} // namespace tessaly
