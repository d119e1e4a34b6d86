#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QMainWindow;

namespace tessaly {

// The commands a document window adds for the habits of desktop document
// viewers (turning the view, presentation, the page thumbnails), all in one table: their names, menu
// texts and keys, so the table of every shortcut can take them over. They
// go at the end of the window's View menu and, being window actions, work
// whatever has the focus.
class ReadingCommands
{
public:
    struct Handlers
    {
        std::function<void()> rotateLeft;
        std::function<void()> rotateRight;
        std::function<void()> presentation;
        std::function<void()> thumbnails;
    };

    struct Command
    {
        const char *objectName; // "action<Name>"
        const char *text;       // the View menu's entry (its keys: Shortcuts)
        std::function<void()> Handlers::*handler;
        bool checkable = false; // an entry that shows whether it is on
    };
    static QList<Command> table();

    // Adds the commands to the window's View menu ("menuView") and to the
    // window itself.
    static void install(QMainWindow *window, const Handlers &handlers);
};

} // namespace tessaly
