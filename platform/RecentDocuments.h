#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The list behind File > Open Recent: the drawings opened last, most recent
// first, at most Capacity, each once. Files that no longer exist are
// dropped when the list is read. Kept with QSettings (see Preferences), so
// every window and every later run sees the same list. Stateless; main
// thread.
class RecentDocuments
{
public:
    static constexpr int Capacity = 10;

    // The existing files of the list, most recent first; the missing ones
    // are forgotten.
    static QStringList paths();
    // Puts an absolute path first (moving it there if listed already).
    static void add(const QString &path);
    static void clear();

private:
    static QStringList stored();
    static void store(const QStringList &paths);
};

} // namespace tessaly
