#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tessaly {

// The viewer's diagnostic lines ("didStartProvisionalLoadForFrame: ...",
// "Removing file at URL: ...") belong to the category tessaly.diagnostics,
// which is quiet unless asked for: QT_LOGGING_RULES="tessaly.diagnostics=true"
// or "tessaly --verbose". Errors it reports are always shown.
Q_DECLARE_LOGGING_CATEGORY(diagnostics)

// Writes one diagnostic line (the category's info level), unchanged.
void logLine(const QString &line);
// Writes one error line (the category's warning level, shown unless the
// category is turned off altogether).
void logError(const QString &line);
// Turns the diagnostic lines on, as --verbose does.
void showDiagnostics();

} // namespace tessaly
