#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// The one table of the viewer's keys: the menus and the page keys take
// their shortcuts from it, and the help page and the manual page list it
// (a test holds them to it). Stateless; any thread.
class Shortcuts
{
public:
    struct Entry
    {
        const char *action; // the QAction's object name ("actionOpen")
        QString command;    // as the help names it ("Open")
        QList<QKeySequence> keys;
    };

    static const QList<Entry> &table();
    // The keys of an action; none when the table does not list it.
    static QList<QKeySequence> keysFor(const char *action);
    // A key as the help page and the manual write it: "Ctrl+O",
    // "Page Down", "Shift+F3".
    static QString keyText(const QKeySequence &key);
    // Every key of the table in that spelling, in table order.
    static QStringList allKeyTexts();
};

} // namespace tessaly
