#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace tessaly::test {

// While it exists, every info and warning line logged by any thread is
// recorded instead of printed: the program's own log lines and its error
// reports. Only one capture may exist at a time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The recorded lines that start with prefix.
    QStringList linesStartingWith(const QString &prefix) const;
    void clear();

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace tessaly::test
