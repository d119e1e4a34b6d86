/*
 * Builds a menu bar for a window from shared tables and that window's handlers. Process-wide state
 * in function-local statics supplies the extensions and the two open commands: extensions are read
 * while a bar is built, so they must be registered earlier, whereas the open commands are looked
 * up when an action is triggered and may be set later. Checkable setting entries stay in step
 * across windows through Preferences and its change signal.
 */
#include "platform/MainMenu.h"

#include "platform/PreferenceChanges.h"
#include "platform/Preferences.h"
#include "platform/RecentDocuments.h"
#include "platform/SettingsTable.h"
#include "platform/Shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>
#include <vector>

namespace tessaly {

namespace {

// Constructed on first call, so registering works at any point of start-up, even from static
// initialisers.
std::vector<MainMenu::Extension> &extensions()
{
    static std::vector<MainMenu::Extension> registered;
    return registered;
}

MainMenu::OpenCommand &openCommand()
{
    static MainMenu::OpenCommand command;
    return command;
}

MainMenu::OpenRecentCommand &openRecentCommand()
{
    static MainMenu::OpenRecentCommand command;
    return command;
}

// Its keys come from the one table of shortcuts.
QAction *addCommand(QMenu *menu, const char *objectName, const QString &text, const std::function<void()> &handler)
{
    // An empty handler leaves the action disabled and unconnected; this is decided once, here. The
    // connected lambda holds its own copy of the handler, so the caller's MenuHandlers may go
    // away.
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcuts(Shortcuts::keysFor(objectName));
    action->setEnabled(bool(handler));
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
    return action;
}

// One command for each format the viewer offers, named in its row.
void addExportCommands(QMenu *menu, const std::function<void(ExportFormat)> &exportAs)
{
    for (const ExportFormats::Format &row : ExportFormats::all()) {
        if (!(row.places & ExportFormats::Viewer) || !row.menuAction)
            continue;
        const ExportFormat format = row.format;
        // Wrapping an empty exportAs would give a non-empty function, and so an enabled command
        // that throws when used; an empty one is therefore passed on as null. The format is
        // captured by value, independent of the table row.
        addCommand(menu, row.menuAction, QCoreApplication::translate("MainMenu", row.menuText),
                   exportAs ? std::function<void()>([exportAs, format] { exportAs(format); }) : nullptr);
    }
}

void addFileMenu(QMenuBar *bar, QWidget *window, const MenuHandlers &handlers)
{
    QMenu *menu = bar->addMenu(QObject::tr("&File"));
    menu->setObjectName(QStringLiteral("menuFile"));
    // This lambda is never empty, so Open is enabled even while no command is set; choosing it
    // then does nothing.
    addCommand(menu, "actionOpen", QObject::tr("&Open..."), [window] {
        if (openCommand())
            openCommand()(window);
    });
    QMenu *recent = menu->addMenu(QObject::tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("menuOpenRecent"));
    // Filled as it opens, so every window shows the list as it is now.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { MainMenu::fillRecentMenu(recent); });
    addCommand(menu, "actionClose", QObject::tr("&Close"), [window] { window->close(); });
    menu->addSeparator();
    addExportCommands(menu, handlers.exportAs);
    menu->addSeparator();
    addCommand(menu, "actionPrint", QObject::tr("&Print..."), handlers.print);
    addCommand(menu, "actionProperties", QObject::tr("P&roperties"), handlers.properties);
    menu->addSeparator();
    QAction *quit = addCommand(menu, "actionQuit", QObject::tr("&Quit"), [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    quit->setMenuRole(QAction::QuitRole);
}

void addViewMenu(QMenuBar *bar, const MenuHandlers &handlers)
{
    QMenu *menu = bar->addMenu(QObject::tr("&View"));
    menu->setObjectName(QStringLiteral("menuView"));
    addCommand(menu, "actionZoomIn", QObject::tr("Zoom &In"), handlers.zoomIn);
    addCommand(menu, "actionZoomOut", QObject::tr("Zoom &Out"), handlers.zoomOut);
    addCommand(menu, "actionActualSize", QObject::tr("&Actual Size"), handlers.actualSize);
    addCommand(menu, "actionFitPage", QObject::tr("Fit &Page"), handlers.fitPage);
    addCommand(menu, "actionFitWidth", QObject::tr("Fit &Width"), handlers.fitWidth);
    menu->addSeparator();
    addCommand(menu, "actionGoToPage", QObject::tr("&Go to Page..."), handlers.goToPage);
    addCommand(menu, "actionFind", QObject::tr("&Find..."), handlers.find);
    // F3 alone: the desktop's Find Next also holds Ctrl+G, which is Go to Page here.
    addCommand(menu, "actionFindNext", QObject::tr("Find &Next"), handlers.findNext);
    addCommand(menu, "actionFindPrevious", QObject::tr("Find Pre&vious"), handlers.findPrevious);
    menu->addSeparator();
    QAction *fullScreen = addCommand(menu, "actionFullScreen", QObject::tr("F&ull Screen"), handlers.fullScreen);
    fullScreen->setCheckable(true);
    MainMenu::addSettingEntries(menu, SettingsTable::rows());
}

} // namespace

void MainMenu::addExtension(Extension extension)
{
    extensions().push_back(std::move(extension));
}

void MainMenu::setOpenCommand(OpenCommand command)
{
    openCommand() = std::move(command);
}

void MainMenu::setOpenRecentCommand(OpenRecentCommand command)
{
    openRecentCommand() = std::move(command);
}

void MainMenu::fillRecentMenu(QMenu *menu)
{
    menu->clear();
    const QStringList paths = RecentDocuments::paths();
    for (const QString &path : paths) {
        // /tmp/a/logo.cdr and /tmp/b/logo.cdr both read logo.cdr here, so the data and tooltip
        // carry the full path.
        QAction *action = menu->addAction(QFileInfo(path).fileName());
        action->setObjectName(QStringLiteral("actionOpenRecentFile"));
        action->setData(path);
        action->setToolTip(path);
        QObject::connect(action, &QAction::triggered, action, [path] {
            if (openRecentCommand())
                openRecentCommand()(path);
        });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(QObject::tr("Clear Menu"));
    clear->setObjectName(QStringLiteral("actionClearRecent"));
    clear->setEnabled(!paths.isEmpty());
    QObject::connect(clear, &QAction::triggered, clear, [] { RecentDocuments::clear(); });
    // Even with no recent files the submenu must stay enabled: it is filled as it opens, and a
    // disabled one can't open.
    menu->setEnabled(true);
}

// Rows for other places are skipped, and the separator comes only before the first entry added, so
// a table with none for this menu leaves it untouched.
void MainMenu::addSettingEntries(QMenu *menu, const QList<Setting> &rows)
{
    bool first = true;
    for (const Setting &row : rows) {
        if (row.place != Setting::Place::ViewMenu)
            continue;
        if (std::exchange(first, false))
            menu->addSeparator();
        QAction *entry = menu->addAction(QCoreApplication::translate("SettingsTable", row.text));
        entry->setObjectName(QLatin1String(row.action));
        entry->setShortcuts(Shortcuts::keysFor(row.action));
        entry->setCheckable(true);
        // Set before toggled is connected, so showing the stored value doesn't write it back.
        entry->setChecked(Preferences::value(row).toBool());
        // The row outlives every menu: it is the table's (or the test's).
        const Setting *setting = &row;
        // The comparison ends the round trip between windows. Switching the entry on in window A
        // writes true and emits changed; the entry in window B is checked in turn and emits
        // toggled(true), but the stored value is already true, so nothing more is written.
        QObject::connect(entry, &QAction::toggled, entry, [setting](bool on) {
            if (Preferences::value(*setting).toBool() != on)
                Preferences::setValue(*setting, on);
        });
        // The entry is the context object, so the connection ends when its menu is destroyed.
        QObject::connect(Preferences::changes(), &PreferenceChanges::changed, entry,
                         [entry, setting](const QString &key) {
                             if (key == QLatin1StringView(setting->key))
                                 entry->setChecked(Preferences::value(*setting).toBool());
                         });
    }
}

// Bars already built keep what the extensions added.
void MainMenu::clearExtensions()
{
    extensions().clear();
}

QMenuBar *MainMenu::create(QWidget *window, const MenuHandlers &handlers)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    addFileMenu(bar, window, handlers);
    addViewMenu(bar, handlers);
    // An extension must not register or clear extensions while it runs, as that would change the
    // vector being iterated.
    for (const Extension &extension : extensions())
        extension(bar, window);
    return bar;
}

QMenuBar *MainMenu::install(QMainWindow *window, const MenuHandlers &handlers)
{
    QMenuBar *bar = create(window, handlers);
    // QMainWindow takes ownership of the bar and deletes the one it had before.
    window->setMenuBar(bar);
    return bar;
}

} // namespace tessaly
