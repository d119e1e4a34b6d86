/*
 * Ties the menus, the helper windows and the drawings together from launch to quit. The
 * constructor registers a callback with MainMenu that adds the Window and Help menus to a menu
 * bar, and their entries call the delegate's slots. Samples and files handed over go to the shared
 * DocumentController, links and the help page to UrlOpener. WindowOrder decides how the batch
 * window appears, and presentBatchWindow carries that out. At quit, applicationWillTerminate winds
 * everything down in a fixed order.
 */
#include "shell/AppDelegate.h"

#include "conversion/ConversionError.h"
#include "worker/ConversionWorker.h"
#include "document/Document.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "document/ConversionQueue.h"
#include "document/DocumentController.h"
#include "document/DocumentWindow.h"
#include "platform/Log.h"
#include "platform/MainMenu.h"
#include "platform/UrlOpener.h"
#include "shell/AboutWindowController.h"
#include "shell/TYBatchConverterWindowController.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYSettingsWindowController.h"
#include "shell/WindowOrder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QThreadPool>

namespace tessaly {

namespace {

struct LinkCommand
{
    Link link;
    // Source text only, marked for translation in the table and passed through tr when the menu is
    // built.
    const char *title;
    void (AppDelegate::*slot)(); // the delegate's named slot for the link
};

// The Help menu's web links, in menu order, each through its named slot.
const LinkCommand linkCommands[] = {
    {Link::ProductWebsite, QT_TRANSLATE_NOOP("AppDelegate", "Tessaly Website"), &AppDelegate::visitWebsite},
    {Link::FAQ, QT_TRANSLATE_NOOP("AppDelegate", "Frequently Asked Questions"), &AppDelegate::goFAQ},
    {Link::Feedback, QT_TRANSLATE_NOOP("AppDelegate", "Send Feedback"), &AppDelegate::visitFeedback},
    {Link::CDRResources, QT_TRANSLATE_NOOP("AppDelegate", "Free Vector Graphics"), &AppDelegate::visitCDRResources},
    {Link::Twitter, QT_TRANSLATE_NOOP("AppDelegate", "Follow Us on Twitter"), &AppDelegate::goTwitter},
    {Link::Facebook, QT_TRANSLATE_NOOP("AppDelegate", "Like Us on Facebook"), &AppDelegate::goFacebook},
    {Link::MobileViewerStore, QT_TRANSLATE_NOOP("AppDelegate", "Tessaly for Mobile"), &AppDelegate::goMobileViewer},
    {Link::ProEditionStore, QT_TRANSLATE_NOOP("AppDelegate", "Tessaly Pro"), &AppDelegate::goProEdition},
    {Link::EarlierEditionStore, QT_TRANSLATE_NOOP("AppDelegate", "Tessaly Classic"), &AppDelegate::goEarlierEdition},
    {Link::PDFToolStore, QT_TRANSLATE_NOOP("AppDelegate", "PDF Studio"), &AppDelegate::goPDFTool},
    {Link::VectorToolStore, QT_TRANSLATE_NOOP("AppDelegate", "Vector Studio"), &AppDelegate::goVectorTool},
    {Link::FontToolStore, QT_TRANSLATE_NOOP("AppDelegate", "Font Studio"), &AppDelegate::goFontTool},
};

// Searches linkTable for the link's key, from which the menu entry's object name is made.
const char *linkKey(Link link)
{
    for (const LinkEntry &entry : linkTable()) {
        if (entry.link == link)
            return entry.key;
    }
    return "";
}

QString actionName(const char *key)
{
    QString name = QString::fromLatin1(key);
    // A key "website" would become "actionWebsite". The key needs at least one character, as the
    // first is changed in place.
    name[0] = name[0].toUpper();
    return QStringLiteral("action") + name;
}

// Returns the new action so that a caller can go on to give it a shortcut or a menu role.
template<typename Slot>
QAction *addCommand(QMenu *menu, const QString &objectName, const QString &title, AppDelegate *delegate, Slot slot)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(objectName);
    // The menu bar may outlive a delegate in tests; the command then does nothing.
    QObject::connect(action, &QAction::triggered, delegate, slot);
    return action;
}

// Marks the entries listOpenDocuments adds, so that its next run removes those and leaves the
// menu's fixed commands alone.
const char DocumentEntryProperty[] = "tessalyDocumentEntry";

} // namespace

void AppDelegate::listOpenDocuments(QMenu *menu)
{
    // Deleting an action takes it out of its menu, so the loop runs over a copy of the list.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->property(DocumentEntryProperty).toBool())
            delete action;
    }
    // An open menu is a popup and counts as its own window, so the window that carries it is found
    // through the menu bar. Without that step no document would be checked.
    QWidget *owner = menu->window();
    if (auto *bar = qobject_cast<QMenuBar *>(menu->parentWidget()))
        owner = bar->window();
    DocumentController *documents = DocumentController::sharedDocumentController();
    for (Document *document : documents->documents()) {
        const DocumentWindow *shows = documents->windowFor(document);
        // Documents without a window, or with a hidden one, are left out.
        if (!shows || !shows->window()->isVisible())
            continue;
        QAction *entry = menu->addAction(document->windowTitle());
        entry->setProperty(DocumentEntryProperty, true);
        entry->setCheckable(true);
        entry->setChecked(shows->window() == owner);
        // Entries stay in the menu until it opens again, so the document may be gone by the time
        // one is chosen; the pointer is then null and nothing happens.
        QPointer<Document> shown(document);
        connect(entry, &QAction::triggered, entry, [documents, shown] {
            if (shown)
                documents->showDocument(shown);
        });
    }
}

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
    // Created before any window, so that every menu's Open command works.
    DocumentController::sharedDocumentController();
    // The destructor does not withdraw the callback, so it must notice by itself when the delegate
    // no longer exists.
    QPointer<AppDelegate> self(this);
    MainMenu::addExtension([self](QMenuBar *menuBar, QWidget *) {
        if (self)
            self->addShellMenus(menuBar);
    });
}

// Defined here, where the three controller classes are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillTerminate()
{
    // Closed first, so a conversion that is cancelled below ends quietly
    // instead of reporting an unreadable drawing.
    auto *documents = DocumentController::sharedDocumentController();
    documents->closeAllDocuments();

    QThreadPool *queue = ConversionQueue::shared();
    // Drops the conversions still waiting before the running ones are cancelled. In the other
    // order, a thread freed by a cancellation could pick up the next waiting job.
    queue->clear();
    ConversionWorker::cancelAll();
    // Gone before events are served again, so that it cannot start its
    // next file; the one it is converting stops with the cancellation.
    m_batchController.reset();
    // Waits 20 ms at a time, with no overall limit, and serves events in between so that calls
    // queued to this thread get through. User input is held back, so no click or key can start new
    // work meanwhile.
    while (!queue->waitForDone(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A cancelled document conversion reports back with a queued call that
    // hands the document its bitmaps to delete: deliver it.
    QCoreApplication::sendPostedEvents();

    // Documents delete their temporary bitmaps when they go; let them go
    // while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fills one menu bar and runs again for the next, so the menus and actions belong to that bar and
// nothing here is kept in the delegate.
void AppDelegate::addShellMenus(QMenuBar *menuBar)
{
    QMenu *window = menuBar->addMenu(tr("&Window"));
    window->setObjectName(QStringLiteral("menuWindow"));
    addCommand(window, QStringLiteral("actionBatchConverter"), tr("Batch Converter"), this,
               &AppDelegate::OnOpenBatchConverter);
    // Despite the slot's name, this opens the gallery of samples.
    addCommand(window, QStringLiteral("actionGallery"), tr("Gallery"), this, &AppDelegate::OnShowPreferences);
    // The open documents follow, listed afresh each time the menu opens.
    window->addSeparator();
    QMenu *menu = window;
    // The delegate is the context of the connection, so the list stops being refreshed once it is
    // destroyed. The new entries land after the separator because they are appended.
    connect(window, &QMenu::aboutToShow, this, [menu] { listOpenDocuments(menu); });

    QMenu *help = menuBar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    // The help key follows the platform's standard and is set here; the Shortcuts table has no
    // entry for it.
    addCommand(help, QStringLiteral("actionHelp"), tr("%1 Help").arg(AboutWindowController::applicationName()), this,
               &AppDelegate::showHelp)
        ->setShortcut(QKeySequence::HelpContents);
    // On macOS the role moves this entry into the application menu.
    addCommand(help, QStringLiteral("actionAbout"), tr("About %1").arg(AboutWindowController::applicationName()), this,
               &AppDelegate::showAboutWindow)
        ->setMenuRole(QAction::AboutRole);
    help->addSeparator();
    addCommand(help, QStringLiteral("actionLoadMazda"), tr("Open Sample: Car"), this, &AppDelegate::loadMazda);
    addCommand(help, QStringLiteral("actionLoadGul"), tr("Open Sample: Bird"), this, &AppDelegate::loadGul);
    help->addSeparator();
    // Adding a link to linkCommands is enough to get its entry here, provided linkTable holds a
    // key for it.
    for (const LinkCommand &command : linkCommands)
        addCommand(help, actionName(linkKey(command.link)), tr(command.title), this, command.slot);
}

void AppDelegate::applicationDidFinishLaunching(const QStringList &files)
{
    // The files only decide where the batch window goes; they are not opened here.
    presentBatchWindow(WindowOrder::batchWindow(WindowOrder::Occasion::Launch, files));
}

void AppDelegate::presentBatchWindow(WindowOrder::BatchWindow order)
{
    // Untouched returns without creating the controller, so batchConverterController may still be
    // null afterwards. The other two cases create it when needed.
    switch (order) {
    case WindowOrder::BatchWindow::Untouched:
        return;
    case WindowOrder::BatchWindow::ShownBehind:
        if (!m_batchController)
            m_batchController = std::make_unique<TYBatchConverterWindowController>();
        m_batchController->showWindowBehind();
        return;
    case WindowOrder::BatchWindow::ShownInFront:
        OnOpenBatchConverter();
        return;
    }
}

// The delegate keeps ownership, and the pointer holds until setAboutWindowController replaces the
// controller.
AboutWindowController *AppDelegate::aboutWindowController()
{
    if (!m_aboutWindowController)
        m_aboutWindowController = std::make_unique<AboutWindowController>();
    return m_aboutWindowController.get();
}

void AppDelegate::setAboutWindowController(std::unique_ptr<AboutWindowController> controller)
{
    // Destroys the previous controller. Passing null makes the next aboutWindowController call
    // create a standard one.
    m_aboutWindowController = std::move(controller);
}

void AppDelegate::showHelp()
{
    const QString page = Bundle::pathForResource(QStringLiteral("help/index"), QStringLiteral("html"));
    // An empty path means the page was not found; the user is told and no browser is started.
    if (page.isEmpty()) {
        AlertPresenter::shared()->runModal(QStringLiteral("Error"), QStringLiteral("The help page is missing."),
                                           {QStringLiteral("OK")});
        return;
    }
    UrlOpener::shared()->openUrl(QUrl::fromLocalFile(page));
}

void AppDelegate::showAboutWindow()
{
    AboutWindowController *about = aboutWindowController();
    // Set before each showing, so a controller passed in through setAboutWindowController gets the
    // address too.
    about->setWebsiteURL(linkAddress(Link::ProductWebsite));
    about->showWindow();
}

void AppDelegate::loadMazda()
{
    openSample(QStringLiteral("Images/48"));
}

void AppDelegate::loadGul()
{
    openSample(QStringLiteral("Images/bird"));
}

void AppDelegate::openSample(const QString &name)
{
    const QString path = Bundle::pathForResource(name, QStringLiteral("cdr"));
    // Covers both a lookup that finds nothing and a path with no file behind it. It comes before
    // the close below, so a missing sample leaves open documents as they are.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        AlertPresenter::shared()->runModal(QStringLiteral("Error"), QStringLiteral("File does not exist!"),
                                           {QStringLiteral("OK")});
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    DocumentController *documents = DocumentController::sharedDocumentController();
    // A sample chosen again is converted afresh in a new window.
    if (Document *open = documents->documentForURL(url))
        open->close();
    // The callback runs its log line without an error too, writing "(null)" in place of a
    // description.
    documents->openDocumentWithContentsOfURL(url, true, [](Document *, bool, const ConversionError *error) {
        logError(error ? error->description : QStringLiteral("(null)"));
    });
}

void AppDelegate::openFilesFromAnotherViewer(const QStringList &paths)
{
    // The batch window is placed before the files are opened, so that the drawings' windows can
    // come up in front of it.
    presentBatchWindow(WindowOrder::batchWindow(WindowOrder::Occasion::HandOver, paths));
    if (!paths.isEmpty())
        DocumentController::sharedDocumentController()->openFiles(paths);
}

void AppDelegate::OnOpenBatchConverter()
{
    // Created once and then reused, so the batch window and its controller survive being shown
    // repeatedly.
    if (!m_batchController)
        m_batchController = std::make_unique<TYBatchConverterWindowController>();
    m_batchController->showWindow();
}

void AppDelegate::OnShowPreferences()
{
    // The gallery hands back the name of a sample and openSample does the rest. The callback may
    // hold this because the delegate owns the controller.
    if (!m_galleryController)
        m_galleryController =
            std::make_unique<TYSettingsWindowController>([this](const QString &name) { openSample(name); });
    m_galleryController->showWindow();
}

void AppDelegate::openLink(Link link)
{
    // The address is looked up when the command is chosen, not when the menu is built.
    UrlOpener::shared()->openUrl(linkAddress(link));
}

} // namespace tessaly
