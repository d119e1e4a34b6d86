#pragma once

#include "worker/DescriptorQueue.h"
#include "worker/WorkerProtocol.h"

#include <QByteArray>

namespace tessaly {

// Reads a serving worker's records as they arrive, in pieces of any size,
// for one drawing after another. Each record is parsed once, when its last
// byte is in, so a large XHTML text costs its copy and no more.
//
//   WorkerReportReader reader;
//   while (!reader.hasResult() && !reader.isBroken())
//       reader.append(worker.read(...));
//   WorkerProtocol::Report report = reader.takeReport();
class WorkerReportReader
{
public:
    // Bitmaps handed over in memory may be up to `largestSharedBitmap`
    // bytes long (the worker's memory limit: it held each of them); 0
    // refuses them.
    explicit WorkerReportReader(qint64 largestSharedBitmap = 0)
        : m_largestShared(largestSharedBitmap)
    {
    }

    // The bytes read, and the descriptors that came with them (a worker on
    // a socket passes a bitmap's memory file with its Shared record).
    void append(const QByteArray &bytes, DescriptorQueue descriptors = {});

    // The current drawing's Result record is in.
    bool hasResult() const { return m_report.hasResult; }
    // The answer to a painting is in.
    bool hasPainted() const { return m_report.hasPainted; }
    // A record could not be read: nothing the worker says can be trusted.
    bool isBroken() const { return m_broken; }
    // Bytes (or descriptors) after the Result, which a worker that waits
    // for its next drawing never sends.
    bool hasExtraBytes() const
    {
        return (m_report.hasResult || m_report.hasPainted) && (m_used < m_buffer.size() || !m_descriptors.isEmpty());
    }

    // The pages announced since the last call, in order: for those who show
    // a drawing while it is read. The report keeps counting them.
    QList<WorkerProtocol::Page> takePages();

    // What was read of the current drawing (the bitmaps announced and, when
    // it came, the result); the reader then starts on the next drawing.
    WorkerProtocol::Report takeReport();

private:
    void readCompleteRecords();

    QByteArray m_buffer;
    qsizetype m_used = 0; // bytes of m_buffer already read
    WorkerProtocol::Report m_report;
    // Descriptors no record has claimed yet.
    DescriptorQueue m_descriptors;
    qint64 m_largestShared = 0;
    bool m_broken = false;
};

} // namespace tessaly
