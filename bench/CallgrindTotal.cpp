/*
 * Scans a callgrind dump line by line for two things: the instruction total after a "totals:" or
 * "summary:" label, and the name given by the client request that caused the dump.
 */
#include "bench/CallgrindTotal.h"

#include <QByteArray>
#include <QFile>

namespace tessaly::bench {

qint64 callgrindTotal(const QString &dumpFile, QString *trigger)
{
    QFile file(dumpFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QByteArray triggerPrefix = "desc: Trigger: Client Request: ";
    // A later match replaces an earlier one, and -1 stays when neither label occurs.
    qint64 total = -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(triggerPrefix) && trigger)
            *trigger = QString::fromUtf8(line.mid(triggerPrefix.size()));
        else if (line.startsWith("totals:") || line.startsWith("summary:"))
            total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return total;
}

} // namespace tessaly::bench
