#include "worker/WorkerReportReader.h"

#include <QtEndian>

#include <utility>

namespace tessaly {

namespace {

// A QDataStream byte array starts with its length as a big-endian quint32;
// 0xffffffff is a null array, which no record is.
constexpr qsizetype LengthBytes = 4;
constexpr quint32 NullArray = 0xffffffffu;
// A descriptor comes with the first bytes of its record, so only a record
// still arriving has one waiting; more than this is a worker that floods.
constexpr std::size_t MostUnclaimedDescriptors = 4;

} // namespace

void WorkerReportReader::append(const QByteArray &bytes, DescriptorQueue descriptors)
{
    m_buffer.append(bytes);
    m_descriptors.append(std::move(descriptors));
    readCompleteRecords();
    if (m_descriptors.size() > MostUnclaimedDescriptors) {
        m_descriptors.clear();
        m_broken = true;
    }
}

void WorkerReportReader::readCompleteRecords()
{
    while (!m_broken && !m_report.hasResult && !m_report.hasPainted && m_buffer.size() - m_used >= LengthBytes) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_used);
        if (length == NullArray) {
            m_broken = true;
            return;
        }
        if (m_buffer.size() - m_used - LengthBytes < qsizetype(length))
            return; // still arriving
        // Read in place: the buffer does not change while the record is read.
        const QByteArray record =
            QByteArray::fromRawData(m_buffer.constData() + m_used + LengthBytes, qsizetype(length));
        m_used += LengthBytes + qsizetype(length);
        if (!WorkerProtocol::readRecord(record, &m_report, &m_descriptors, m_largestShared))
            m_broken = true;
    }
}

QList<WorkerProtocol::Page> WorkerReportReader::takePages()
{
    return std::exchange(m_report.pages, QList<WorkerProtocol::Page>());
}

WorkerProtocol::Report WorkerReportReader::takeReport()
{
    WorkerProtocol::Report report = std::exchange(m_report, WorkerProtocol::Report());
    m_buffer.remove(0, m_used);
    m_used = 0;
    m_broken = false;
    readCompleteRecords();
    return report;
}

} // namespace tessaly
