#pragma once

#include <QString>
#include <QtGlobal>

namespace tessaly::bench {

// Reads the total instruction count of a callgrind dump file (every thread
// of the process, as callgrind sums them by default); -1 if absent. When
// trigger is given it receives what made callgrind write the dump.
qint64 callgrindTotal(const QString &dumpFile, QString *trigger = nullptr);

} // namespace tessaly::bench
