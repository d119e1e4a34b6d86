#pragma once

#include "worker/WorkerChild.h"

#include <QProcess>
#include <QString>

namespace tessaly {

// A tessaly-convert-worker started in its serving mode, under the worker
// limits (ProcessLimits::limitWorkerChild). One thread at a time: the thread
// that created it.
class WorkerProgramChild : public WorkerChild
{
public:
    // Starts `program`; false, with the reason in the log, when it cannot.
    bool start(const QString &program, qint64 addressSpace);

    bool write(const QByteArray &bytes) override;
    QByteArray readAvailable() override;
    void waitForOutput(int milliseconds) override;
    bool isRunning() override;
    void kill() override;
    void finish(int milliseconds) override;

private:
    QProcess m_process;
};

} // namespace tessaly
