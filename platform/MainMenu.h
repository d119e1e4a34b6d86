#pragma once

#include "export/ExportFormats.h"

#include <QList>
#include <QString>

#include <functional>

class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace tessaly {

struct Setting;

// What the commands of the File and View menus do in one window. A command
// without a handler is shown disabled (e.g. Save as SVG in the batch window).
struct MenuHandlers
{
    // The File menu's export commands, one for each format ExportFormats
    // offers in the viewer (Save as SVG, Save as PDF, Export as PNG).
    std::function<void(ExportFormat format)> exportAs;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> actualSize;
    std::function<void()> print;
    std::function<void()> fitPage;
    std::function<void()> fitWidth;
    std::function<void()> goToPage;
    std::function<void()> find;
    std::function<void()> findNext;
    std::function<void()> findPrevious;
    std::function<void()> fullScreen;
    std::function<void()> properties;
};

// The one place the menu bar is built. Every top-level window carries its
// own copy: File (Open, Open Recent, Close, the export commands of
// ExportFormats in its order: Save as SVG, Save as PDF, Export as PNG;
// Print, Properties (Alt+Return), Quit) and View (Zoom In, Zoom Out, Actual Size, Fit Page, Fit Width, Go to
// Page, Find, Find Next, Find Previous, Full Screen, which is checkable,
// then a checkable entry for each setting SettingsTable places there), then
// whatever the registered extensions add (the shell's Window and Help
// menus). Actions are named "action<Name>"
// (actionOpen, actionSaveAsSVG, ...) and menus "menu<Title>".
class MainMenu
{
public:
    // Called for every menu bar built afterwards, in registration order,
    // with the window that carries it. Register before windows are made.
    using Extension = std::function<void(QMenuBar *menuBar, QWidget *window)>;
    static void addExtension(Extension extension);

    // What File > Open does, for every menu bar, with the window whose menu
    // was used: the document layer sets it (it shows the Open dialog), so
    // the menu needs to know nothing of documents.
    using OpenCommand = std::function<void(QWidget *window)>;
    static void setOpenCommand(OpenCommand command);
    // What choosing a file of File > Open Recent does (the document layer
    // opens it). The submenu lists RecentDocuments each time it opens,
    // then "Clear Menu".
    using OpenRecentCommand = std::function<void(const QString &path)>;
    static void setOpenRecentCommand(OpenRecentCommand command);
    // Fills a File > Open Recent menu from RecentDocuments; public for tests.
    static void fillRecentMenu(QMenu *menu);
    // Adds a checkable entry for each row placed in the View menu: checked
    // as the setting is, setting it when toggled, following it when it
    // changes elsewhere (another window's entry). Public for tests.
    static void addSettingEntries(QMenu *menu, const QList<Setting> &rows);
    static void clearExtensions();

    // Builds the menu bar and sets it on the window.
    static QMenuBar *install(QMainWindow *window, const MenuHandlers &handlers = {});
    // Builds a menu bar owned by window, for windows that are no QMainWindow.
    static QMenuBar *create(QWidget *window, const MenuHandlers &handlers = {});
};

} // namespace tessaly
