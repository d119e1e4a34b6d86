#include "platform/MainMenu.h"

#include "platform/RecentDocuments.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace tessaly {

namespace {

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

QAction *addCommand(QMenu *menu, const char *objectName, const QString &text, const QKeySequence &shortcut,
                    const std::function<void()> &handler)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    action->setEnabled(bool(handler));
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
    return action;
}

void addFileMenu(QMenuBar *bar, QWidget *window, const MenuHandlers &handlers)
{
    QMenu *menu = bar->addMenu(QObject::tr("&File"));
    menu->setObjectName(QStringLiteral("menuFile"));
    addCommand(menu, "actionOpen", QObject::tr("&Open..."), QKeySequence::Open, [window] {
        if (openCommand())
            openCommand()(window);
    });
    QMenu *recent = menu->addMenu(QObject::tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("menuOpenRecent"));
    // Filled as it opens, so every window shows the list as it is now.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { MainMenu::fillRecentMenu(recent); });
    addCommand(menu, "actionClose", QObject::tr("&Close"), QKeySequence::Close, [window] { window->close(); });
    menu->addSeparator();
    addCommand(menu, "actionSaveAsSVG", QObject::tr("Save as &SVG..."), QKeySequence::Save, handlers.saveAsSVG);
    addCommand(menu, "actionSaveAsPDF", QObject::tr("Save as &PDF..."), QKeySequence::SaveAs, handlers.saveAsPDF);
    addCommand(menu, "actionExportAsPNG", QObject::tr("Export as P&NG..."), QKeySequence(), handlers.exportAsPNG);
    menu->addSeparator();
    addCommand(menu, "actionPrint", QObject::tr("&Print..."), QKeySequence::Print, handlers.print);
    addCommand(menu, "actionProperties", QObject::tr("P&roperties"), QKeySequence(Qt::ALT | Qt::Key_Return),
               handlers.properties);
    menu->addSeparator();
    QAction *quit = addCommand(menu, "actionQuit", QObject::tr("&Quit"), QKeySequence::Quit, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    quit->setMenuRole(QAction::QuitRole);
}

void addViewMenu(QMenuBar *bar, const MenuHandlers &handlers)
{
    QMenu *menu = bar->addMenu(QObject::tr("&View"));
    menu->setObjectName(QStringLiteral("menuView"));
    QAction *zoomIn = addCommand(menu, "actionZoomIn", QObject::tr("Zoom &In"), QKeySequence::ZoomIn, handlers.zoomIn);
    // Ctrl+= too: the plus sign needs Shift on most keyboards.
    zoomIn->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addCommand(menu, "actionZoomOut", QObject::tr("Zoom &Out"), QKeySequence::ZoomOut, handlers.zoomOut);
    addCommand(menu, "actionActualSize", QObject::tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
               handlers.actualSize);
    addCommand(menu, "actionFitPage", QObject::tr("Fit &Page"), QKeySequence(), handlers.fitPage);
    addCommand(menu, "actionFitWidth", QObject::tr("Fit &Width"), QKeySequence(), handlers.fitWidth);
    menu->addSeparator();
    addCommand(menu, "actionGoToPage", QObject::tr("&Go to Page..."), QKeySequence(Qt::CTRL | Qt::Key_G),
               handlers.goToPage);
    addCommand(menu, "actionFind", QObject::tr("&Find..."), QKeySequence::Find, handlers.find);
    // F3 alone: the desktop's Find Next also holds Ctrl+G, which is Go to Page here.
    addCommand(menu, "actionFindNext", QObject::tr("Find &Next"), QKeySequence(Qt::Key_F3), handlers.findNext);
    addCommand(menu, "actionFindPrevious", QObject::tr("Find Pre&vious"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
               handlers.findPrevious);
    menu->addSeparator();
    QAction *fullScreen = addCommand(menu, "actionFullScreen", QObject::tr("F&ull Screen"), QKeySequence(Qt::Key_F11),
                                     handlers.fullScreen);
    fullScreen->setCheckable(true);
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
    menu->setEnabled(true);
}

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
    for (const Extension &extension : extensions())
        extension(bar, window);
    return bar;
}

QMenuBar *MainMenu::install(QMainWindow *window, const MenuHandlers &handlers)
{
    QMenuBar *bar = create(window, handlers);
    window->setMenuBar(bar);
    return bar;
}

} // namespace tessaly
