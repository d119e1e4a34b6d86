#pragma once

#include <QString>

namespace tessaly {

// Writes one diagnostic line to the log (Qt's info channel), unchanged.
void logLine(const QString &line);

} // namespace tessaly
