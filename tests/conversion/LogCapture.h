#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tessaly::test {

// Collects every log line written while it lives, instead of printing it.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QStringList linesStartingWith(const QString &prefix) const;

private:
    QtMessageHandler m_previous;
};

} // namespace tessaly::test
