#pragma once

#include "worker/WorkerProtocol.h"

#include <QFile>
#include <QString>

namespace tessaly {

// The reading side of WorkerProtocol: what a worker process does, whether it
// was started as tessaly-convert-worker or forked from a converter
// (ForkedWorkerChild). It converts drawings and sends their records on the
// output descriptor: each bitmap as soon as it exists, so that the parent
// can delete it even if the reader dies later on.
//
// Meant for a process of its own: it installs the allocation watch and
// takes over the process's bitmap announcements. One per process.
class WorkerService
{
public:
    enum ExitCode { Reported = 0, Usage = 2, CannotReport = 3 };
    using Pages = WorkerProtocol::Pages;

    // Paints a job (WorkerProtocol::paintRequest) in this process. The
    // conversion layer only carries the bytes; the programs that paint set
    // it (tessaly-convert-worker, and tessaly-convert before it forks its
    // workers). Not set: every painting fails with an empty answer.
    using Painter = WorkerProtocol::Painted (*)(const QByteArray &job);
    static void setPainter(Painter painter);

    // False when the output descriptor cannot be written.
    bool start(int outputDescriptor);

    // Converts one drawing and sends its records; false when they could not
    // all be sent. Bitmaps::Shared sends each bitmap's memory file with its
    // record, which only an output socket can carry.
    bool convertAndReport(const QString &path, Pages pages,
                          WorkerProtocol::Bitmaps bitmaps = WorkerProtocol::Bitmaps::Files);

    // Drawing after drawing, one request line each (WorkerProtocol), its
    // pages sent or kept as the line asks, read
    // from inputDescriptor, until the input ends; the process's exit code.
    // After a drawing that ran out of memory the service ends: the heap may
    // be in any state. Paint requests are answered the same way, and after
    // any painting that failed the service ends too: whatever the renderer
    // keeps from it must not touch the next drawing.
    int serve(int inputDescriptor);

private:
    bool send(const QByteArray &record);
    // The record with `descriptor` passed along (SCM_RIGHTS).
    bool sendWithDescriptor(const QByteArray &record, int descriptor);
    // Reads the job and answers it; false when the service must end.
    bool paintAndReport(int inputDescriptor, qint64 jobLength, bool *sent);

    QFile m_out;
    bool m_announced = true;
};

} // namespace tessaly
