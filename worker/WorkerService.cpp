#include "worker/WorkerService.h"

#include "worker/AllocationFailureWatch.h"
#include "worker/ReaderHeap.h"
#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/SharedBitmapStore.h"
#include "conversion/TMPManager.h"
#include "worker/WorkerProtocol.h"

#include <QObject>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaly {

namespace {
WorkerService::Painter painter = nullptr;
} // namespace

void WorkerService::setPainter(Painter newPainter)
{
    painter = newPainter;
}

bool WorkerService::start(int outputDescriptor)
{
    if (!m_out.open(outputDescriptor, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    TMPManager *const store = TMPManager::instance();
    QObject::connect(
        store, &TMPManager::didSaveFile, store,
        [this](const QUrl &file) { m_announced = send(WorkerProtocol::bitmapRecord(file)) && m_announced; },
        Qt::DirectConnection);
    AllocationFailureWatch::install();
    ReaderHeap::keepFreedMemory();
    return true;
}

bool WorkerService::send(const QByteArray &record)
{
    return m_out.write(record) == record.size() && m_out.flush();
}

bool WorkerService::sendWithDescriptor(const QByteArray &record, int descriptor)
{
    iovec bytes{const_cast<char *>(record.constData()), std::size_t(record.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    message.msg_iov = &bytes;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    ssize_t sent = -1;
    do
        sent = ::sendmsg(int(m_out.handle()), &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // The descriptor went with the first bytes; the rest follow as any
    // record's.
    return sent > 0 && (sent == record.size() || send(record.mid(sent)));
}

bool WorkerService::convertAndReport(const QString &path, Pages pages, WorkerProtocol::Bitmaps bitmapsWanted)
{
    m_announced = true;
    WorkerProtocol::Result result;
    // Each drawing's bitmaps in a recorder of its own: a bitmap used twice
    // is written (or handed over) and announced once. Files stay for the
    // parent; memory files go when the store does, the parent's copies of
    // their descriptors keeping them.
    SharedBitmapStore shared([this](const QUrl &url, int descriptor, std::size_t length) {
        m_announced = sendWithDescriptor(WorkerProtocol::sharedBitmapRecord(url, length), descriptor) && m_announced;
    });
    BitmapRecorder files;
    BitmapRecorder inMemory(shared);
    BitmapRecorder &bitmaps = bitmapsWanted == WorkerProtocol::Bitmaps::Shared ? inMemory : files;
    CDR2SVG conversion(path, bitmaps);
    if (pages == Pages::Sent) {
        conversion.setPageHandler([this](int index, QByteArrayView page) {
            m_announced = send(WorkerProtocol::pageRecord(index, page)) && m_announced;
        });
    }
    result.converted = conversion.convertToSVG(&result.error);
    // A drawing that needs more memory than the parent allows fails like a
    // broken one inside libcdr; the watch tells the two apart.
    if (!result.converted && AllocationFailureWatch::hasFailed()) {
        result.error.code = CDR2SVG::TooLargeCode;
        result.error.description = QStringLiteral("out of memory");
    }
    result.xhtml = conversion.svgData();
    result.pageRanges = conversion.pageRanges();
    result.facts = conversion.facts().toJson();
    return m_announced && send(WorkerProtocol::resultRecord(result));
}

int WorkerService::serve(int inputDescriptor)
{
    // Unbuffered: a buffered QFile fills its buffer as from a regular file
    // and would wait on the pipe for bytes that a painting job (read below
    // with the descriptor) does not have.
    QFile in;
    if (!in.open(inputDescriptor, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return CannotReport;
    for (;;) {
        const QByteArray line = in.readLine();
        if (line.isEmpty())
            return Reported;
        const qint64 jobLength = WorkerProtocol::paintJobLength(line.trimmed());
        if (jobLength >= 0) {
            bool sent = false;
            const bool goOn = paintAndReport(inputDescriptor, jobLength, &sent);
            if (!sent)
                return CannotReport;
            if (!goOn)
                return Reported;
            continue;
        }
        const WorkerProtocol::DrawingRequest request = WorkerProtocol::drawingRequest(line.trimmed());
        if (!convertAndReport(request.path, request.pages, request.bitmaps))
            return CannotReport;
        if (AllocationFailureWatch::hasFailed())
            return Reported;
    }
}

bool WorkerService::paintAndReport(int inputDescriptor, qint64 jobLength, bool *sent)
{
    QByteArray job(qsizetype(jobLength), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < job.size()) {
        const ssize_t piece = ::read(inputDescriptor, job.data() + got, size_t(job.size() - got));
        if (piece > 0)
            got += piece;
        else if (!(piece < 0 && errno == EINTR))
            break;
    }
    job.truncate(got);
    WorkerProtocol::Painted painted;
    if (job.size() == jobLength && painter)
        painted = painter(job);
    if (AllocationFailureWatch::hasFailed())
        painted.status = WorkerProtocol::PaintStatus::OutOfMemory;
    *sent = send(WorkerProtocol::paintedRecord(painted));
    return painted.status == WorkerProtocol::PaintStatus::Painted;
}

} // namespace tessaly
