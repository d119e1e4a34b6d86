/*
 * Builds a window's reading commands from one table, pairing each row with the caller's handler
 * for it. install() is meant to run once per window, after the View menu exists, because it looks
 * that menu up by its object name and appends to it.
 */
#include "document/ReadingCommands.h"

#include "platform/Shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tessaly {

QList<ReadingCommands::Command> ReadingCommands::table()
{
    return {
        {"actionRotateLeft", QT_TRANSLATE_NOOP("ReadingCommands", "Rotate &Left"), &Handlers::rotateLeft},
        {"actionRotateRight", QT_TRANSLATE_NOOP("ReadingCommands", "Rotate &Right"), &Handlers::rotateRight},
        {"actionPresentation", QT_TRANSLATE_NOOP("ReadingCommands", "Presen&tation"), &Handlers::presentation},
        {"actionThumbnails", QT_TRANSLATE_NOOP("ReadingCommands", "Page T&humbnails"), &Handlers::thumbnails, true},
    };
}

void ReadingCommands::install(QMainWindow *window, const Handlers &handlers)
{
    // Without the menu the actions are still added to the window, so their shortcuts work there.
    QMenu *view = window->menuBar() ? window->menuBar()->findChild<QMenu *>(QStringLiteral("menuView")) : nullptr;
    if (view)
        view->addSeparator();
    for (const Command &command : table()) {
        auto *action = new QAction(QCoreApplication::translate("ReadingCommands", command.text), window);
        action->setObjectName(QLatin1String(command.objectName));
        action->setShortcuts(Shortcuts::keysFor(command.objectName));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(command.checkable);
        // The row holds a pointer to a member of Handlers, which picks this command's function. It
        // is copied into the connection, so the caller's Handlers need not outlive install(). A
        // command with an empty handler is still listed, but disabled.
        const std::function<void()> handler = handlers.*command.handler;
        action->setEnabled(bool(handler));
        if (handler)
            QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
        window->addAction(action);
        if (view)
            view->addAction(action);
    }
}

} // namespace tessaly
