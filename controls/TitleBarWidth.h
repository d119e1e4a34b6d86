#pragma once

#include <QString>

class QWidget;

namespace tessaly {

// The width a window's title bar needs to show its title whole. The window
// manager shortens a title that does not fit its bar ("Go to … essaly"),
// and a small dialog's rows are often narrower than its title.
class TitleBarWidth
{
public:
    // For `title` as shown (with the application's name that Qt appends)
    // and the bar's icon and buttons, in the application's font in bold,
    // as title bars mostly draw it.
    static int needed(const QString &title);

    // Makes `dialog` at least that wide for its own title.
    static void holdTitle(QWidget *dialog);
};

} // namespace tessaly
