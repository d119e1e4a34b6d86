#include "worker/WorkerProgramChild.h"

#include "conversion/ProcessFolder.h"
#include "worker/ProcessLimits.h"
#include "worker/WorkerProtocol.h"

#include <QProcessEnvironment>

namespace tessaly {

bool WorkerProgramChild::start(const QString &program, qint64 addressSpace)
{
    m_process.setProgram(program);
    m_process.setArguments({WorkerProtocol::serveArgument()});
    // Its bitmaps go into this process's folder, and outlive the worker. It
    // gets its own copy of the environment, not the process's environ: Qt
    // starts the child in this process's memory until it execs, and a thread
    // that sets a variable meanwhile (the web engine starting in the viewer)
    // can free the array under the exec, which then fails with "Bad address"
    // (3 of 48 document test runs under load; none of 96 with the copy).
    m_process.setProcessEnvironment(ProcessFolder::childEnvironment());
    // The child's diagnostics (a sanitizer's or libcdr's) stay visible.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([addressSpace] { ProcessLimits::limitWorkerChild(addressSpace); });
    m_process.start();
    if (!m_process.waitForStarted()) {
        // The user only sees "Unsupported file format!"; the log says why.
        qWarning("Cannot start the conversion worker %s: %s", qPrintable(program), qPrintable(m_process.errorString()));
        return false;
    }
    return true;
}

bool WorkerProgramChild::write(const QByteArray &bytes)
{
    return m_process.write(bytes) == bytes.size();
}

QByteArray WorkerProgramChild::readAvailable()
{
    return m_process.readAllStandardOutput();
}

void WorkerProgramChild::waitForOutput(int milliseconds)
{
    m_process.waitForReadyRead(milliseconds);
}

bool WorkerProgramChild::isRunning()
{
    return m_process.state() != QProcess::NotRunning;
}

void WorkerProgramChild::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(-1);
}

void WorkerProgramChild::finish(int milliseconds)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(milliseconds))
        kill();
}

} // namespace tessaly
