#include "platform/MainMenu.h"

#include <QAction>
#include <QApplication>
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
    addCommand(menu, "actionClose", QObject::tr("&Close"), QKeySequence::Close, [window] { window->close(); });
    menu->addSeparator();
    addCommand(menu, "actionSaveAsSVG", QObject::tr("Save as &SVG..."), QKeySequence::Save, handlers.saveAsSVG);
    addCommand(menu, "actionSaveAsPDF", QObject::tr("Save as &PDF..."), QKeySequence::SaveAs, handlers.saveAsPDF);
    addCommand(menu, "actionExportAsPNG", QObject::tr("Export as P&NG..."), QKeySequence(), handlers.exportAsPNG);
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
    addCommand(menu, "actionZoomIn", QObject::tr("Zoom &In"), QKeySequence::ZoomIn, handlers.zoomIn);
    addCommand(menu, "actionZoomOut", QObject::tr("Zoom &Out"), QKeySequence::ZoomOut, handlers.zoomOut);
    addCommand(menu, "actionActualSize", QObject::tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
               handlers.actualSize);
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
