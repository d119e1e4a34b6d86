/*
 * Builds the Edit menu and ties its three commands to the caller's handlers. Each action is made
 * by one helper that gives it its name, keys and owner; install() then connects it, disables it if
 * its handler is empty, and places the finished menu in the bar.
 */
#include "document/EditCommands.h"

#include "platform/Shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tessaly {

namespace {

// The object name is also the key under which Shortcuts is asked. The text arrives as a variable,
// so callers mark the literal with QT_TRANSLATE_NOOP for the translation tools to find it.
QAction *addCommand(QMainWindow *window, QMenu *menu, const char *objectName, const char *text)
{
    auto *action = new QAction(QCoreApplication::translate("EditCommands", text), window);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcuts(Shortcuts::keysFor(objectName));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    menu->addAction(action);
    return action;
}

// Right after File, where desktop programs keep Edit.
void placeAfterFile(QMenuBar *bar, QMenu *menu)
{
    const QList<QAction *> menus = bar->actions();
    // Stops one short, since insertMenu() needs the entry that follows: with File, View, Help the
    // menu goes before View. If File is last or absent, appending is right.
    for (qsizetype i = 0; i + 1 < menus.size(); ++i) {
        QMenu *before = menus.at(i)->menu();
        if (before && before->objectName() == QLatin1String("menuFile")) {
            bar->insertMenu(menus.at(i + 1), menu);
            return;
        }
    }
    bar->addMenu(menu);
}

} // namespace

QMenu *EditCommands::install(QMainWindow *window, const Handlers &handlers)
{
    auto *menu = new QMenu(QCoreApplication::translate("EditCommands", "&Edit"), window);
    menu->setObjectName(QStringLiteral("menuEdit"));
    QAction *copy = addCommand(window, menu, "actionCopy", QT_TRANSLATE_NOOP("EditCommands", "&Copy"));
    QAction *selectAll = addCommand(window, menu, "actionSelectAll", QT_TRANSLATE_NOOP("EditCommands", "Select &All"));
    menu->addSeparator();
    QAction *selectText =
        addCommand(window, menu, "actionSelectText", QT_TRANSLATE_NOOP("EditCommands", "Select &Text"));
    selectText->setCheckable(true);

    // The caller's reference may be gone when a command fires, so the lambdas hold copies.
    const Handlers kept = handlers;
    QObject::connect(copy, &QAction::triggered, copy, [kept] {
        if (kept.copy)
            kept.copy();
    });
    QObject::connect(selectAll, &QAction::triggered, selectAll, [kept] {
        if (kept.selectAll)
            kept.selectAll();
    });
    // toggled, unlike triggered, also reports a check mark set from code.
    QObject::connect(selectText, &QAction::toggled, selectText, [kept](bool on) {
        if (kept.selectText)
            kept.selectText(on);
    });
    copy->setEnabled(bool(handlers.copy));
    selectAll->setEnabled(bool(handlers.selectAll));
    selectText->setEnabled(bool(handlers.selectText));
    if (window->menuBar())
        placeAfterFile(window->menuBar(), menu);
    return menu;
}

} // namespace tessaly
