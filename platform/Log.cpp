/*
 * Logs through QDebug with its quoting and escaping of strings turned off.
 */
#include "platform/Log.h"

#include <QDebug>

namespace tessaly {

void logLine(const QString &line)
{
    qInfo().noquote() << line;
}

} // namespace tessaly
