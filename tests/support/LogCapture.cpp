/*
 * Qt's message handler is a plain function without an object, so handleMessage() finds the capture
 * through g_capture and appends to its m_lines. m_mutex guards that list, since lines can arrive
 * from other threads while a test reads it.
 */
#include "tests/support/LogCapture.h"

#include <QMutexLocker>

#include <atomic>

namespace tessaly::test {

namespace {
std::atomic<LogCapture *> g_capture{nullptr};
QtMessageHandler g_forward = nullptr;
} // namespace

LogCapture::LogCapture()
{
    // Set before the handler is installed, so the first message it gets already finds the capture.
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::handleMessage);
    g_forward = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

void LogCapture::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogCapture *capture = g_capture.load();
    // Debug, critical and fatal lines go on to the previous handler.
    if (capture && (type == QtInfoMsg || type == QtWarningMsg)) {
        QMutexLocker locker(&capture->m_mutex);
        capture->m_lines.append(message);
        return;
    }
    if (g_forward)
        g_forward(type, context, message);
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QMutexLocker locker(&m_mutex);
    QStringList matching;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

void LogCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}

} // namespace tessaly::test
