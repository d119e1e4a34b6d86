/*
 * Merges one switch into the environment variable Qt WebEngine reads for Chromium's command line.
 */
#include "document/WebEngineProcesses.h"

#include <QList>
#include <QtGlobal>

namespace tessaly {

const char *const WebEngineProcesses::NoUnsandboxedZygote = "--no-unsandboxed-zygote";

QByteArray WebEngineProcesses::flagsWith(const QByteArray &existing)
{
    const QByteArray ours(NoUnsandboxedZygote);
    // Whole words are compared, so a longer switch that merely contains ours does not count.
    const QList<QByteArray> given = existing.simplified().split(' ');
    if (given.contains(ours))
        return existing;
    const QByteArray trimmed = existing.trimmed();
    // Blank flags give the switch alone.
    return trimmed.isEmpty() ? ours : existing + ' ' + ours;
}

void WebEngineProcesses::configure()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flagsWith(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

} // namespace tessaly
