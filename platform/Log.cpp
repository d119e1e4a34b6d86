#include "platform/Log.h"

namespace tessaly {

// Quiet below warnings unless the rules or --verbose ask for more.
Q_LOGGING_CATEGORY(diagnostics, "tessaly.diagnostics", QtWarningMsg)

void logLine(const QString &line)
{
    qCInfo(diagnostics).noquote() << line;
}

void logError(const QString &line)
{
    qCWarning(diagnostics).noquote() << line;
}

void showDiagnostics()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tessaly.diagnostics.info=true"));
}

} // namespace tessaly
