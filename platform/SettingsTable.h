#pragma once

#include <QAnyStringView>
#include <QList>
#include <QVariant>

namespace tessaly {

// One thing the viewer remembers between runs: a row of SettingsTable.
struct Setting
{
    enum class Type {
        Flag, // bool
        Text, // QString
        // QString kept as the bytes of the name (LocalFileName), so that
        // names that are not UTF-8 come back; empty removes it.
        Path,
        Size, // QSize; only a valid size is kept
    };
    // Where the user sets it.
    enum class Place {
        // By using the viewer: what it keeps of the last time.
        Use,
        // A checkable entry at the end of every window's View menu (a Flag).
        ViewMenu,
    };

    const char *key; // in QSettings, "group/name"
    Type type;
    QVariant defaultValue; // what it reads as while unset
    Place place;
    // Use: what sets it (for whoever reads the table). ViewMenu: the
    // entry's text, "&Status Bar".
    const char *text;
    // ViewMenu: the entry's object name, "action<Name>", which names its
    // keys in Shortcuts.
    const char *action = nullptr;
};

// The one table of settings: each one's key, type, default and where it
// shows. Preferences reads and writes them by it, MainMenu makes the View
// menu's entries of it; so a setting is one row here plus the code that
// heeds it (Preferences::value, PreferenceChanges). Stateless; any thread.
class SettingsTable
{
public:
    static const QList<Setting> &rows();
    // The row of a key; null for a key the table does not hold.
    static const Setting *find(QAnyStringView key);
};

} // namespace tessaly
