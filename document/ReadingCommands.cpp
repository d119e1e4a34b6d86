#include "document/ReadingCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tessaly {

QList<ReadingCommands::Command> ReadingCommands::table()
{
    // Evince's and Okular's keys.
    return {
        {"actionRotateLeft", QT_TRANSLATE_NOOP("ReadingCommands", "Rotate &Left"),
         QKeySequence(Qt::CTRL | Qt::Key_Left), &Handlers::rotateLeft},
        {"actionRotateRight", QT_TRANSLATE_NOOP("ReadingCommands", "Rotate &Right"),
         QKeySequence(Qt::CTRL | Qt::Key_Right), &Handlers::rotateRight},
        {"actionPresentation", QT_TRANSLATE_NOOP("ReadingCommands", "Presen&tation"), QKeySequence(Qt::Key_F5),
         &Handlers::presentation},
    };
}

void ReadingCommands::install(QMainWindow *window, const Handlers &handlers)
{
    QMenu *view = window->menuBar() ? window->menuBar()->findChild<QMenu *>(QStringLiteral("menuView")) : nullptr;
    if (view)
        view->addSeparator();
    for (const Command &command : table()) {
        auto *action = new QAction(QCoreApplication::translate("ReadingCommands", command.text), window);
        action->setObjectName(QLatin1String(command.objectName));
        action->setShortcut(command.key);
        action->setShortcutContext(Qt::WindowShortcut);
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
