/*
 * Keeps the list in the settings as byte arrays. Each change loads the whole list, edits it in
 * memory and writes it back through store().
 */
#include "platform/RecentDocuments.h"

#include "conversion/DrawingFileCheck.h"
#include "platform/Preferences.h"

#include <QSettings>
#include <QVariantList>

namespace tessaly {

namespace {
const QString recentFilesKey = QStringLiteral("recentFiles");
}

QStringList RecentDocuments::stored()
{
    QStringList paths;
    for (const QVariant &entry : QSettings().value(recentFilesKey).toList()) {
        const QString path = Preferences::pathFromBytes(entry.toByteArray());
        // Entries that decode to nothing are skipped, so callers never see an empty path.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void RecentDocuments::store(const QStringList &paths)
{
    QVariantList entries;
    for (const QString &path : paths)
        entries.append(Preferences::pathBytes(path));
    QSettings settings;
    if (entries.isEmpty())
        settings.remove(recentFilesKey);
    else
        settings.setValue(recentFilesKey, entries);
}

QStringList RecentDocuments::paths()
{
    const QStringList listed = stored();
    QStringList existing;
    for (const QString &path : listed) {
        // Only a file that is gone is forgotten: one that cannot be read
        // just now still opens with a message that says why.
        if (DrawingFileCheck::check(path) != DrawingFileCheck::Problem::Missing)
            existing.append(path);
    }
    // Writes only if something was dropped, so an ordinary read leaves the settings alone.
    if (existing != listed)
        store(existing);
    return existing;
}

void RecentDocuments::add(const QString &path)
{
    QStringList paths = stored();
    // Removing first keeps the path from appearing twice. The match is on the exact string.
    paths.removeAll(path);
    paths.prepend(path);
    // With ten files listed, a new one makes eleven and the cut drops the oldest.
    store(paths.mid(0, Capacity));
}

void RecentDocuments::clear()
{
    store({});
}

} // namespace tessaly
