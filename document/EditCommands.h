#pragma once

#include <functional>

class QMainWindow;
class QMenu;

namespace tessaly {

// The document window's Edit menu, after File: Copy (the selected text in
// reading order), Select All (the text of every page) and Select Text, the
// tool that makes the mouse select text instead of moving the drawing (a
// check mark while on). Their keys come from Shortcuts; being window
// actions, they work whatever has the focus, and the find field keeps its
// own Ctrl+C and Ctrl+A.
class EditCommands
{
public:
    struct Handlers
    {
        std::function<void()> copy;
        std::function<void()> selectAll;
        std::function<void(bool on)> selectText;
    };

    // Adds the menu ("menuEdit") to the window's menu bar and the commands
    // to the window itself; returns the menu.
    static QMenu *install(QMainWindow *window, const Handlers &handlers);
};

} // namespace tessaly
