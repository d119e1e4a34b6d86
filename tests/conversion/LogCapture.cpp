/*
 * Diverts Qt's process-wide message handler into one mutex-guarded list, which the constructor
 * empties before installing its handler and the destructor leaves in place when it restores the
 * previous one.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace tessaly::test {

namespace {

QMutex capturedMutex;
QStringList captured;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&capturedMutex);
    captured.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker locker(&capturedMutex);
        captured.clear();
    }
    m_previous = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::lines() const
{
    // Messages can arrive on another thread, so the copy is made under the lock.
    QMutexLocker locker(&capturedMutex);
    return captured;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList matching;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}

} // namespace tessaly::test
