/*
 * Shows one document in a main window, from the loading panel to the hiding of all its windows.
 * The document's signals lead to loadIntoView, which publishes the drawing under a new address and
 * has the web view load it; viewDidLoad and completeDrawing report the finished drawing back
 * through drawingLoaded. Zoom commands set one ZoomModel, and its zoomChanged signal moves the
 * view, the slider and the percentage together. Three event filters take drops, the window's
 * closing and the presentation keys. The constructor builds in order: the form first, then the
 * bars and the sidebar, which the steps after them use.
 */
#include "document/DocumentWindow.h"

#include "controls/WhiteIntermProgIndicator.h"
#include "conversion/ConversionError.h"
#include "conversion/DrawingFileTypes.h"
#include "conversion/ProcessFolder.h"
#include "document/CDRWebViewContainer.h"
#include "document/Document.h"
#include "document/DocumentScheme.h"
#include "document/DocumentController.h"
#include "document/DocumentWebPage.h"
#include "document/DrawingPrinter.h"
#include "document/ExportCommands.h"
#include "document/EditCommands.h"
#include "document/PdfPrint.h"
#include "document/PresentationSteps.h"
#include "document/FindBar.h"
#include "document/GoToPageDialog.h"
#include "document/LoadingPanel.h"
#include "document/NoticeBar.h"
#include "document/PageSizes.h"
#include "document/Popover.h"
#include "document/PromotionView.h"
#include "document/PropertiesWindow.h"
#include "document/ReadingCommands.h"
#include "document/ThumbnailSidebar.h"
#include "document/StoredPictureChoice.h"
#include "document/StoredPicturePanel.h"
#include "document/ZoomModel.h"
#include "export/PageSvg.h"
#include "platform/AlertPresenter.h"
#include "platform/Shortcuts.h"
#include "platform/Log.h"
#include "platform/MainMenu.h"
#include "platform/Preferences.h"

#include "ui_Document.h"

#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QSplitter>
#include <QMainWindow>
#include <QMimeData>
#include <QPageLayout>
#include <QPrintDialog>
#include <QRadioButton>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <algorithm>

namespace tessaly {

namespace {

// The slider holds whole numbers, so slider values from -1 to 1 are carried as positions from -100
// to 100: position 50 stands for 0.5.
constexpr int SliderStepsPerUnit = 100;
// A new window takes this share of the screen's free area.
constexpr double ScreenShare = 0.8;

// Files dropped on the window open as documents.
class DropOpener : public QObject
{
public:
    using QObject::QObject;

protected:
    // A true result keeps the event from the window. Drags without a drawing in them pass on
    // untouched, so they are treated as if this filter were not there.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two.
            auto *drag = static_cast<QDropEvent *>(event);
            if (DocumentWindow::drawingsIn(drag->mimeData()).isEmpty())
                return QObject::eventFilter(watched, event);
            // Copy, whatever the source proposes: after a move the source might remove its own
            // files.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = DocumentWindow::drawingsIn(drop->mimeData());
            if (paths.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            DocumentController::sharedDocumentController()->openFiles(paths);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// Closing the document window closes the document.
class WindowCloseWatcher : public QObject
{
public:
    WindowCloseWatcher(Document *document, QObject *parent)
        : QObject(parent)
        , m_document(document)
    {
    }

protected:
    // The event is passed on in each case, so the window still closes in Qt's usual way after the
    // document has been told.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && m_document) {
            // The next document window opens at this size.
            if (auto *window = qobject_cast<QWidget *>(watched); window && window->isVisible())
                Preferences::setDocumentWindowSize(window->size());
            // After the size is stored, not before: the Closed state makes DocumentWindow hide the
            // window, and the visibility test above would then skip the size.
            m_document->close();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The watcher belongs to the window and does not keep the document alive. Once the document is
    // gone this is null and a close event just passes through.
    QPointer<Document> m_document;
};

// While presenting, the keys of PresentationSteps reach the window first,
// whatever has the focus in it (also before its shortcuts).
class PresentationKeys : public QObject
{
public:
    // Being a child of the window, the filter cannot outlive m_window. It works from its
    // construction until leavePresentation deletes it, which also takes it off the application.
    PresentationKeys(QWidget *window, std::function<bool(int)> step)
        : QObject(window)
        , m_window(window)
        , m_step(std::move(step))
    {
        // On the application rather than on the window: such a filter sees an event before the
        // receiver and the receiver's own filters, so a focused child cannot take the key first.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt offers a key as ShortcutOverride before it looks for a matching shortcut, and sends
        // KeyPress if the offer was accepted. Both have to be caught for a key that is also a
        // shortcut.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // The key first: the others (F9 among them) go on into the web
        // engine's own objects, built without the type information that
        // the sanitizers' checks of a call on `watched` read.
        auto *key = static_cast<QKeyEvent *>(event);
        const PresentationSteps::Step step = PresentationSteps::forKey(key->key(), key->modifiers());
        if (step == PresentationSteps::Step::None)
            return QObject::eventFilter(watched, event);
        // Objects that are not widgets, and widgets in other windows such as a dialog, get their
        // keys as usual.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != m_window)
            return QObject::eventFilter(watched, event);
        // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of
        // triggering a shortcut.
        event->accept();
        // The step is taken on the KeyPress alone, or one key would turn two pages. The step that
        // leaves the presentation deletes this filter, so nothing after the call may touch a
        // member.
        if (event->type() == QEvent::KeyPress)
            m_step(int(step));
        return true;
    }

private:
    QWidget *m_window;
    // Gets the step as a number. Its answer is not used here: a key that maps to a step is
    // consumed either way.
    std::function<bool(int)> m_step;
};

// Puts a failed load into the error type that the alert takes, with the engine's own code and
// text.
ConversionError webLoadError(const QWebEngineLoadingInfo &info)
{
    return ConversionError{QStringLiteral("QtWebEngine"), info.errorCode(), info.errorString()};
}

} // namespace

DocumentWindow::DocumentWindow(Document *document)
    : m_document(document)
    , m_ui(std::make_unique<Ui::Document>())
    , m_window(std::make_unique<QMainWindow>())
    , m_zoom(new ZoomModel(this))
{
    // Creates the widgets behind m_ui; everything below reaches into them, so this has to come
    // first.
    m_ui->setupUi(m_window.get());
    // The container counts pages from 0 and the exports from 1. The page is asked for at the time
    // of the export, not fixed here.
    m_exports = new ExportCommands(
        document, m_window.get(), [this] { return webViewContainer()->currentPage() + 1; }, this);
    m_zoomPercentLabel = m_ui->zoomPercentLabel;
    m_pageLabel = m_ui->pageLabel;
    // Both filters are children of the window they watch and go away with it.
    m_window->installEventFilter(new WindowCloseWatcher(document, m_window.get()));
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(new DropOpener(m_window.get()));
    m_findBar = new FindBar(m_ui->webViewContainer->page(), m_ui->centralWidget);
    m_ui->mainLayout->insertWidget(1, m_findBar);
    m_notice = new NoticeBar(m_ui->centralWidget);
    // Put in at 0 after the find bar went in at 1, so the notice stands at the top of the column
    // and the find bar moves to 2.
    m_ui->mainLayout->insertWidget(0, m_notice);
    // Ahead of installPageKeys and showThumbnails, since both reach m_sidebar.
    installSidebar();
    // The size of the last document window closed, within today's screen;
    // else a share of the screen.
    if (QScreen *screen = m_window->screen()) {
        // A remembered 1900 by 1000 on a free area of 1366 by 728 gives 1366 by 728. With nothing
        // valid remembered, a free area of 1920 by 1040 gives 1536 by 832.
        const QSize remembered = Preferences::documentWindowSize();
        m_window->resize(remembered.isValid() ? remembered.boundedTo(screen->availableSize())
                                              : (QSizeF(screen->availableSize()) * ScreenShare).toSize());
    }
    connectDocument();
    // Installs the main menu, so it runs before installStoredPictureCommand, which looks for
    // menuView in the menu bar.
    connectControls();
    installReadingCommands();
    installStoredPictureCommand();
    installEditCommands();
    installPageKeys();
    // After the commands are installed: showThumbnails sets the tick of actionThumbnails if it
    // finds that action in the window.
    showThumbnails(Preferences::thumbnailsShown());
    logLoading();
    createDetachedWindow();
}

// The popovers are children of m_window and go before it. The loading panel and the detached
// window have no parent, so nothing in Qt's object tree would delete them.
DocumentWindow::~DocumentWindow()
{
    // Published bytes stay reachable until they are withdrawn, so the last drawing of this window
    // is let go here.
    if (!m_drawingURL.isEmpty())
        DocumentScheme::withdraw(m_drawingURL);
    delete m_iosPopover;
    delete m_pdfPopover;
    m_detachedWindow.reset();
    delete m_loadingPanel;
    m_window.reset();
}

QMainWindow *DocumentWindow::window() const
{
    return m_window.get();
}

CDRWebViewContainer *DocumentWindow::webViewContainer() const
{
    return m_ui->webViewContainer;
}

LoadingPanel *DocumentWindow::loadingPanel() const
{
    return m_loadingPanel;
}

Popover *DocumentWindow::iosPopover() const
{
    return m_iosPopover;
}

Popover *DocumentWindow::pdfPopover() const
{
    return m_pdfPopover;
}

QWidget *DocumentWindow::detachedWindow() const
{
    return m_detachedWindow.get();
}

void DocumentWindow::connectControls()
{
    // The menu commands reach the document and this window only while they
    // exist; a menu bar can outlive both for a moment at close.
    QPointer<DocumentWindow> self(this);
    QPointer<ExportCommands> exports(m_exports);
    // Wraps a method without arguments into a handler that does nothing once this object is gone.
    auto onWindow = [self](void (DocumentWindow::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    MenuHandlers handlers;
    handlers.exportAs = [exports](ExportFormat format) {
        if (exports)
            exports->exportAs(format);
    };
    handlers.zoomIn = onWindow(&DocumentWindow::zoomIn);
    handlers.zoomOut = onWindow(&DocumentWindow::zoomOut);
    handlers.actualSize = onWindow(&DocumentWindow::actualSize);
    handlers.print = onWindow(&DocumentWindow::print);
    handlers.fitPage = onWindow(&DocumentWindow::fitPage);
    handlers.fitWidth = onWindow(&DocumentWindow::fitWidth);
    handlers.goToPage = onWindow(&DocumentWindow::askForPage);
    handlers.find = [self] {
        if (self)
            self->m_findBar->open();
    };
    handlers.findNext = [self] {
        if (self)
            self->m_findBar->findNext();
    };
    handlers.findPrevious = [self] {
        if (self)
            self->m_findBar->findPrevious();
    };
    handlers.fullScreen = onWindow(&DocumentWindow::toggleFullScreen);
    handlers.properties = [self] {
        if (self && self->m_document)
            PropertiesWindow::show(*self->m_document, self->m_window.get());
    };
    MainMenu::install(m_window.get(), handlers);

    connect(m_ui->saveAsSVGButton, &QPushButton::clicked, m_exports, &ExportCommands::saveAsSVG);
    connect(m_ui->saveAsPDFButton, &QPushButton::clicked, m_exports, &ExportCommands::saveAsPDF);
    connect(m_ui->iosPopoverButton, &QPushButton::clicked, this,
            [this] { showiOSPopoverAction(m_ui->iosPopoverButton); });
    connect(m_ui->proPopoverButton, &QPushButton::clicked, this,
            [this] { showProPopoverAction(m_ui->proPopoverButton); });
    // Position -25 becomes -0.25, the scale that zoomForSliderValue takes.
    connect(m_ui->zoomSlider, &QSlider::valueChanged, this,
            [this](int position) { scaleSliderAction(double(position) / SliderStepsPerUnit); });
    connect(m_ui->webViewContainer, &CDRWebViewContainer::drawingLoaded, this, &DocumentWindow::viewDidLoad);

    // Everything that zooms sets the one value; the view, the slider and
    // the percentage follow it.
    connect(m_zoom, &ZoomModel::zoomChanged, this, &DocumentWindow::showZoom);
    CDRWebViewContainer *container = m_ui->webViewContainer;
    // A button without a meaning in a presentation becomes the step None, for which
    // presentationStep does nothing.
    connect(container, &CDRWebViewContainer::presentationClicked, this,
            [this](Qt::MouseButton button) { presentationStep(int(PresentationSteps::forButton(button))); });
    connect(container, &CDRWebViewContainer::wheelZoomRequested, this,
            [this, container](int angleDelta, const QPointF &position) {
                const double next = ZoomModel::zoomedByWheel(m_zoom->zoom(), angleDelta);
                // The view goes first because it alone knows the pointer's position. The model's
                // change then finds the view at that zoom and does not set it a second time
                // without the position.
                container->setMagnification(next, position);
                chooseZoom(next);
            });
    connect(container, &CDRWebViewContainer::pinchZoomRequested, this,
            [this, container](double factor, const QPointF &position) {
                // Clamped before it is used, so that the view and the model get the very same
                // number: showZoom compares the two exactly.
                const double next = ZoomModel::clamped(m_zoom->zoom() * factor);
                container->setMagnification(next, position);
                chooseZoom(next);
            });
    connect(container, &CDRWebViewContainer::currentPageChanged, this, &DocumentWindow::showPage);
    // The fit is worked out before the page is brought back, because a new zoom moves the pages.
    // goToPage leaves m_pageAfterPresentation set, so a second or third resize brings the page
    // back again.
    connect(container, &CDRWebViewContainer::viewportResized, this, [this, container] {
        // A fit follows the page it was made for, the one in view.
        m_zoom->visibleSizeChanged(shownPageSize(container->currentPage()), container->viewportSize());
        // Out of presentation, the page reached stays at the top while the
        // window manager gives the window its size back (in one step or
        // several), until the user moves or zooms.
        if (m_pageAfterPresentation >= 0)
            goToPage(m_pageAfterPresentation);
    });
    // The count can change while the current page does not: with page 1 in view, a second page
    // arriving turns "Page 1 of 1" into "Page 1 of 2".
    connect(container, &CDRWebViewContainer::pageCountChanged, this,
            [this, container] { showPage(container->currentPage()); });
}

void DocumentWindow::installPageKeys()
{
    // Window-wide, so that they work whatever has the focus (a click into
    // the drawing is not needed first); the find field keeps its own
    // Home and End.
    const struct
    {
        // Serves both as the action's object name and as the key into the table of shortcuts, so
        // the two must stay the same.
        const char *name;
        void (DocumentWindow::*action)();
    } keys[] = {
        {"actionNextPage", &DocumentWindow::nextPage},
        {"actionPreviousPage", &DocumentWindow::previousPage},
        {"actionFirstPage", &DocumentWindow::firstPage},
        {"actionLastPage", &DocumentWindow::lastPage},
    };
    for (const auto &key : keys) {
        auto *action = new QAction(m_window.get());
        action->setObjectName(QLatin1String(key.name));
        // The keys come from the one table of shortcuts.
        action->setShortcuts(Shortcuts::keysFor(key.name));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, key.action);
        m_window->addAction(action);
    }
    // Gives the label its first state; with a page count of 0 it is empty.
    showPage(0);
}

void DocumentWindow::installSidebar()
{
    // Beside the drawing, in the web view's place in the window's column.
    m_sidebar = new ThumbnailSidebar(m_ui->centralWidget);
    QVBoxLayout *column = m_ui->mainLayout;
    // Taken before the view is removed, since the layout cannot tell its place afterwards. The row
    // with the sidebar and the view goes in at the same index, so the other widgets keep their
    // order.
    const int at = column->indexOf(m_ui->webViewContainer);
    column->removeWidget(m_ui->webViewContainer);
    auto *reading = new QHBoxLayout;
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(0);
    reading->addWidget(m_sidebar);
    // The stretch gives the spare width to the drawing; the sidebar, without one, keeps to the
    // width it asks for.
    reading->addWidget(m_ui->webViewContainer, 1);
    column->insertLayout(at, reading, 1);
    // Choosing a thumbnail is a move by the user, so the page kept from a presentation is dropped
    // and later resizes no longer pull the view back to it.
    connect(m_sidebar, &ThumbnailSidebar::pageChosen, this, [this](int page) {
        m_pageAfterPresentation = -1;
        goToPage(page);
    });
}

// Logs how each load of the page goes and raises the alert for a failed drawing. Telling the
// document about it is left to viewDidLoad.
void DocumentWindow::logLoading()
{
    connect(m_ui->webViewContainer->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) {
                const QString frame = info.url().toString();
                switch (info.status()) {
                case QWebEngineLoadingInfo::LoadStartedStatus:
                    logLine(QStringLiteral("didStartProvisionalLoadForFrame: %1").arg(frame));
                    break;
                case QWebEngineLoadingInfo::LoadSucceededStatus:
                    logLine(QStringLiteral("didFinishLoadForFrame: %1").arg(frame));
                    break;
                case QWebEngineLoadingInfo::LoadFailedStatus:
                    logLine(QStringLiteral("didFailLoadWithError: %1").arg(frame));
                    // Refused navigations also end here; only the drawing's
                    // own load failing is news to the user.
                    if (DocumentWebPage::isNavigationAllowed(info.url(), m_drawingURL))
                        AlertPresenter::shared()->presentError(webLoadError(info), m_window.get());
                    break;
                case QWebEngineLoadingInfo::LoadStoppedStatus:
                    break;
                }
            });
}

void DocumentWindow::createDetachedWindow()
{
    // The window into which either popover detaches; its text is white on
    // the dark window.
    m_detachedWindow = std::make_unique<QWidget>(nullptr, Qt::Tool);
    m_detachedWindow->setObjectName(QStringLiteral("detachedWindow"));
    m_detachedWindow->setAutoFillBackground(true);
    QPalette dark = m_detachedWindow->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    m_detachedWindow->setPalette(dark);
    auto *detachedContent = new PromotionView(PromotionView::Edition::Mobile, m_detachedWindow.get());
    QPalette white = detachedContent->textLabel()->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    detachedContent->textLabel()->setPalette(white);
    auto *detachedLayout = new QVBoxLayout(m_detachedWindow.get());
    detachedLayout->addWidget(detachedContent);
}

// Following the document ----------------------------------------------------

void DocumentWindow::connectDocument()
{
    // The lambdas below may hold this plain pointer: the document is the sender of their
    // connections, so they end when it does.
    Document *document = m_document;
    connect(document, &Document::stateChanged, this, [this](Document::State state) {
        if (state == Document::State::Failed || state == Document::State::Closed)
            hideAll();
    });
    // The first page comes ahead of the rest: the window opens with it, pageRead adds the pages
    // that follow, and drawingRead tells whether those pages stand or the whole drawing has to be
    // loaded.
    connect(document, &Document::firstPageRead, this, [this, document](const QByteArray &xhtml) {
        hideLoadingPanel();
        present(document->windowTitle());
        displayFirstPages(xhtml);
    });
    connect(document, &Document::pageRead, this, &DocumentWindow::appendPage);
    connect(document, &Document::drawingRead, this, &DocumentWindow::drawingRead);
    // The notice told of the version now replaced. The line about stored pictures is set from the
    // new version, and an empty text hides it.
    connect(document, &Document::drawingReplaced, this, [this, document] {
        clearNotice();
        showStoredPictureNotice(document->storedPictureNotice());
        reloadDrawing(document->svgData());
    });
    connect(document, &Document::noticeChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            clearNotice();
        else
            showNotice(text);
    });
    // The way back: the document learns that its drawing is on screen, or that the load failed,
    // from this signal.
    connect(this, &DocumentWindow::drawingLoaded, document, &Document::drawingDisplayed);
}

// Brings up what suits the document's state: its window once some of it can be seen, the loading
// panel while it is being read, nothing after it has closed or failed. Asking again raises what is
// there and makes no second panel.
void DocumentWindow::showDocument()
{
    const Document::State state = m_document->state();
    if (state == Document::State::Closed)
        return;
    if (state == Document::State::Shown || state == Document::State::PartlyShown) {
        present(m_document->windowTitle());
        return;
    }
    if (m_loadingPanel || state == Document::State::Failed) {
        // Still reading: the loading panel is what shows the document.
        if (m_loadingPanel && m_loadingPanel->isVisible())
            m_loadingPanel->raise();
        return;
    }
    m_document->showWhileReading();
    showLoadingPanel(m_document->displayName());
}

// With the shown pages kept nothing is loaded again, so the reader's place and zoom stay
// untouched. Otherwise the view starts over with the whole drawing.
void DocumentWindow::drawingRead(bool shownPagesKept)
{
    hideLoadingPanel();
    if (shownPagesKept) {
        completeDrawing();
    } else {
        present(m_document->windowTitle());
        displayDrawing(m_document->svgData());
    }
    // A plain line above stored pictures, so that nobody takes them for
    // the drawing; gone when a version that reads in full arrives.
    showStoredPictureNotice(m_document->storedPictureNotice());
}


// Loading panel and window --------------------------------------------------

void DocumentWindow::showLoadingPanel(const QString &documentName)
{
    // Overwrites the pointer, so it must be null here; showDocument sees to that. The panel has no
    // parent and is deleted in the destructor.
    m_loadingPanel = new LoadingPanel;
    m_loadingPanel->setDocumentName(documentName);
    // Cancel stops the conversion and closes the document.
    connect(m_loadingPanel, &LoadingPanel::cancelRequested, m_document, &Document::cancelLoading);
    m_loadingPanel->present();
    m_loadingPanel->spinner()->setSpinning(true);
}

// Also reached when no panel was ever made. The panel is kept after it is dismissed, so
// m_loadingPanel stays set and showDocument does not make another.
void DocumentWindow::hideLoadingPanel()
{
    if (!m_loadingPanel)
        return;
    // A closed panel is only hidden; its spinner would keep waking up.
    m_loadingPanel->spinner()->setSpinning(false);
    m_loadingPanel->dismiss();
}

void DocumentWindow::present(const QString &title)
{
    m_window->setWindowTitle(title);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void DocumentWindow::displayDrawing(const QByteArray &xhtml)
{
    // Set before the load starts, because viewDidLoad reads it at the end of the load to decide
    // whether success is reported.
    m_complete = true;
    loadIntoView(xhtml);
}

void DocumentWindow::displayFirstPages(const QByteArray &xhtml)
{
    // More pages are to come, so the end of this load does not yet count as the drawing being
    // loaded. completeDrawing sets the flag when the last page is in.
    m_complete = false;
    loadIntoView(xhtml);
}

void DocumentWindow::loadIntoView(const QByteArray &xhtml)
{
    // First, because the fit below reads the page sizes back from the container.
    m_ui->webViewContainer->setPages(PageSizes::ofXhtml(xhtml));
    m_sidebar->setDrawing(xhtml, bitmapFolder());
    // A new window's first frame already shows the whole first page: the
    // fit is worked out before the load (and again when it ends, should
    // the window have changed size meanwhile).
    if (!m_fitted)
        fitBeforeTheFirstFrame();
    showPage(0);
    // The window keeps one drawing published at a time; without this the bytes of each earlier
    // version would stay in the scheme handler.
    if (!m_drawingURL.isEmpty())
        DocumentScheme::withdraw(m_drawingURL);
    // The address is new for each load. It is kept so that it can be withdrawn later, and so that
    // logLoading can tell this drawing's failure from a refused navigation.
    m_drawingURL = DocumentScheme::publish(xhtml, QByteArrayLiteral("image/svg+xml"));
    m_ui->webViewContainer->loadDrawing(m_drawingURL);
}

// The view and the sidebar get the same pages in the same order, so that an index means the same
// page in both.
void DocumentWindow::appendPage(const QByteArray &page)
{
    m_ui->webViewContainer->appendPage(page);
    m_sidebar->appendPage(page, bitmapFolder());
}

QString DocumentWindow::bitmapFolder() const
{
    // The bitmaps of a drawing read lie in one folder; while it is read,
    // they are written into this process's own.
    const QList<QUrl> bitmaps = m_document->tempURLs();
    return bitmaps.isEmpty() ? ProcessFolder::path() : QFileInfo(bitmaps.constFirst().toLocalFile()).absolutePath();
}

// Reports the whole drawing once, on one of two paths: if the load has not ended, viewDidLoad
// finds m_complete set and emits; if it has, the signal is emitted here.
void DocumentWindow::completeDrawing()
{
    m_complete = true;
    // Still loading: the load's end reports the whole drawing.
    if (!m_ui->webViewContainer->isDrawingShown())
        return;
    QPointer<DocumentWindow> self(this);
    // Pages appended just before may still be on their way into the page, so the signal waits
    // behind those calls. This object can be gone by then, hence the QPointer.
    m_ui->webViewContainer->afterPendingCalls([self] {
        if (self)
            emit self->drawingLoaded(true);
    });
}

void DocumentWindow::reloadDrawing(const QByteArray &xhtml)
{
    // The new version's pictures, should they be asked for.
    if (m_storedPicturePanel)
        m_storedPicturePanel->setDrawing(m_document->fileURL().toLocalFile());
    // Read before displayDrawing, which starts the view again at the first page. viewDidLoad goes
    // back to this page when the load has ended.
    m_pageAfterReload = m_ui->webViewContainer->currentPage();
    displayDrawing(xhtml);
    // A followed fit takes the new first page; a zoom chosen stays.
    m_zoom->visibleSizeChanged(firstPageSize(), m_ui->webViewContainer->viewportSize());
}

void DocumentWindow::showNotice(const QString &text)
{
    m_notice->showNotice(text);
}

void DocumentWindow::clearNotice()
{
    m_notice->clearNotice();
}

QString DocumentWindow::noticeText() const
{
    return m_notice->text();
}

void DocumentWindow::showStoredPictureNotice(const QString &text)
{
    // With no text and no label there is nothing to hide, so a drawing that never needs the line
    // never gets the widget.
    if (!m_storedPictureNotice && text.isEmpty())
        return;
    if (!m_storedPictureNotice) {
        m_storedPictureNotice = new QLabel(m_ui->centralWidget);
        m_storedPictureNotice->setObjectName(QStringLiteral("storedPictureNotice"));
        m_storedPictureNotice->setWordWrap(true);
        m_storedPictureNotice->setMargin(8);
        // At 0, hence above the notice bar.
        m_ui->mainLayout->insertWidget(0, m_storedPictureNotice);
    }
    m_storedPictureNotice->setText(text);
    m_storedPictureNotice->setVisible(!text.isEmpty());
}

void DocumentWindow::viewDidLoad(bool ok)
{
    // -1 stands for no page to return to, while 0 is the first page and counts. A failed load
    // leaves the value for the next one that succeeds.
    if (ok && m_pageAfterReload >= 0) {
        goToPage(m_pageAfterReload);
        m_pageAfterReload = -1;
    }
    fitOnFirstLoad(ok);
    // Failure is reported at once. Success is held back while pages are still to come: after
    // displayFirstPages a good load emits nothing here, and completeDrawing does it later.
    if (!ok || m_complete)
        emit drawingLoaded(ok);
}

// Hides and deletes nothing: the document may be held by its conversion for a while after it
// closes, and this object with its windows lasts as long. Popovers are made on demand, so they may
// be null.
void DocumentWindow::hideAll()
{
    hideLoadingPanel();
    if (m_iosPopover)
        m_iosPopover->hide();
    if (m_pdfPopover)
        m_pdfPopover->hide();
    if (m_detachedWindow)
        m_detachedWindow->hide();
    m_window->hide();
}

// Zoom ---------------------------------------------------------------------

void DocumentWindow::scaleSliderAction(double sliderValue)
{
    chooseZoom(ZoomModel::zoomForSliderValue(sliderValue));
}

void DocumentWindow::showZoom(double zoom)
{
    // Ctrl+wheel and pinch have set the view already, about the pointer.
    if (m_ui->webViewContainer->magnification() != zoom)
        m_ui->webViewContainer->setMagnification(zoom);
    // Otherwise the slider's valueChanged would come back through chooseZoom, with the zoom
    // rounded to a slider step, and would replace a followed fit.
    const QSignalBlocker quiet(m_ui->zoomSlider);
    setSliderValue(ZoomModel::sliderValueForZoom(zoom));
    m_zoomPercentLabel->setText(zoomText());
}

QString DocumentWindow::zoomText() const
{
    return ZoomModel::percentText(m_zoom->zoom());
}

void DocumentWindow::setSliderValue(double sliderValue)
{
    // 0.337 goes to position 34, and 1.4 is held at 100. The rounding touches the slider alone;
    // the exact zoom stays in the model.
    m_ui->zoomSlider->setValue(qRound(std::clamp(sliderValue, -1.0, 1.0) * SliderStepsPerUnit));
}

void DocumentWindow::zoomIn()
{
    chooseZoom(ZoomModel::zoomedIn(m_zoom->zoom()));
}

void DocumentWindow::zoomOut()
{
    chooseZoom(ZoomModel::zoomedOut(m_zoom->zoom()));
}

void DocumentWindow::actualSize()
{
    chooseZoom(1.0);
}

QSizeF DocumentWindow::firstPageSize() const
{
    return shownPageSize(0);
}

QSizeF DocumentWindow::shownPageSize(int page) const
{
    // The fits take the page as it shows, turned.
    const QList<QSizeF> pages = m_ui->webViewContainer->pageSizes();
    // A page index out of range falls back to the first page. Without pages the size is empty,
    // which chooseFit and fitBeforeTheFirstFrame test for before fitting.
    return pages.isEmpty() ? QSizeF() : m_rotation.turned(pages.value(page, pages.constFirst()));
}

// Every zoom asked for goes through here; once one is chosen, the first
// load's own fit (which may arrive just after) leaves it as it is.
void DocumentWindow::chooseZoom(double zoom)
{
    m_fitted = true;
    // A chosen zoom also ends the hold on the page a presentation reached. leavePresentation calls
    // this too and sets the value again afterwards.
    m_pageAfterPresentation = -1;
    m_zoom->setZoom(zoom);
}

void DocumentWindow::fitPage()
{
    chooseFit(ZoomModel::Fit::Page);
}

void DocumentWindow::fitWidth()
{
    chooseFit(ZoomModel::Fit::Width);
}

// A fit stays chosen, and is worked out again as the window changes size,
// until another zoom is chosen.
void DocumentWindow::chooseFit(ZoomModel::Fit fit)
{
    // The page in view is the one fitted, and it is brought into view.
    CDRWebViewContainer *view = m_ui->webViewContainer;
    const int current = view->currentPage();
    const QSizeF page = shownPageSize(current);
    // Nothing to fit yet. m_fitted stays as it was, so a fit asked for before there are pages does
    // not cancel the first load's own.
    if (page.isEmpty())
        return;
    m_fitted = true;
    // The zoom first, then the scrolling: where the page lies depends on the zoom.
    m_zoom->fitTo(fit, page, view->viewportSize());
    view->showWholePage(current);
}

// Sets the model directly instead of calling chooseFit, which would set m_fitted and keep
// fitOnFirstLoad from fitting again at the end of the load.
void DocumentWindow::fitBeforeTheFirstFrame()
{
    const QSizeF page = firstPageSize();
    const QSizeF visible = m_ui->webViewContainer->viewportSize();
    if (!page.isEmpty() && !visible.isEmpty())
        m_zoom->fitTo(ZoomModel::Fit::Page, page, visible);
}

void DocumentWindow::fitOnFirstLoad(bool ok)
{
    // A new window shows its whole first page; later loads keep the zoom.
    if (!ok || m_fitted)
        return;
    // Set here as well, because fitPage returns early when there is no page size, and each later
    // load would then try the fit again. A failed load does not get this far, so the next one
    // still fits.
    m_fitted = true;
    fitPage();
    // Keys reach the drawing without a click into it first.
    m_ui->webViewContainer->webView()->setFocus(Qt::OtherFocusReason);
}

// The stored picture --------------------------------------------------------

void DocumentWindow::installStoredPictureCommand()
{
    m_storedPictureAction = new QAction(tr("&Stored Picture"), m_window.get());
    m_storedPictureAction->setObjectName(QStringLiteral("actionStoredPicture"));
    m_storedPictureAction->setCheckable(true);
    m_storedPictureAction->setEnabled(false);
    // On the window as well as in the menu, so the action is there even if menuView is not found.
    m_window->addAction(m_storedPictureAction);
    if (QMenu *view = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("menuView")))
        view->addAction(m_storedPictureAction);
    // toggled rather than triggered, so that updateStoredPictureCommand also puts the panel away
    // when it unchecks the action.
    connect(m_storedPictureAction, &QAction::toggled, this, &DocumentWindow::showStoredPicture);
    connect(m_document, &Document::stateChanged, this, &DocumentWindow::updateStoredPictureCommand);
}

void DocumentWindow::updateStoredPictureCommand()
{
    const bool available = StoredPictureChoice::isAvailable(
        m_document->facts(), m_document->state() == Document::State::Shown, m_document->showsOnlyStoredPictures());
    if (!available)
        m_storedPictureAction->setChecked(false);
    m_storedPictureAction->setEnabled(available);
}

void DocumentWindow::showStoredPicture(bool shown)
{
    if (shown && !m_storedPicturePanel) {
        // Made when first asked for: until then the view has the window to itself.
        const int width = std::max(2, m_ui->webViewContainer->width());
        auto *splitter = new QSplitter(Qt::Horizontal, m_ui->centralWidget);
        splitter->setObjectName(QStringLiteral("storedPictureSplitter"));
        splitter->setChildrenCollapsible(false);
        // replaceWidget also searches nested layouts, which is needed because the view lies in the
        // row made by installSidebar. It returns the old layout item, and that belongs to the
        // caller, hence the delete.
        delete m_ui->mainLayout->replaceWidget(m_ui->webViewContainer, splitter);
        // Moves the view under the splitter as its parent. It is the same widget, so
        // m_ui->webViewContainer and its connections go on working.
        splitter->addWidget(m_ui->webViewContainer);
        m_storedPicturePanel = new StoredPicturePanel(splitter);
        m_storedPicturePanel->setDrawing(m_document->fileURL().toLocalFile());
        splitter->addWidget(m_storedPicturePanel);
        // Half the drawing's room each, in pixels: proportions given before
        // the splitter is laid out let the picture's side take nearly all.
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 1);
        // The width was read while the view still had the room to itself. 801 gives 400 and 401,
        // and the least, 2, gives 1 and 1, so neither side starts with nothing.
        splitter->setSizes({width / 2, width - width / 2});
    }
    // Hiding a panel that was never made.
    if (!m_storedPicturePanel)
        return;
    m_storedPicturePanel->setVisible(shown);
    // While hidden the panel is not told of page changes (see showPage), so it catches up here.
    if (shown)
        m_storedPicturePanel->showPage(m_ui->webViewContainer->currentPage());
}

StoredPicturePanel *DocumentWindow::storedPicturePanel() const
{
    return m_storedPicturePanel;
}

// Turning -----------------------------------------------------------------

void DocumentWindow::installReadingCommands()
{
    QPointer<DocumentWindow> self(this);
    auto onWindow = [self](void (DocumentWindow::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    ReadingCommands::Handlers handlers;
    handlers.rotateLeft = onWindow(&DocumentWindow::rotateCounterclockwise);
    handlers.rotateRight = onWindow(&DocumentWindow::rotateClockwise);
    handlers.presentation = onWindow(&DocumentWindow::togglePresentation);
    handlers.thumbnails = onWindow(&DocumentWindow::toggleThumbnails);
    ReadingCommands::install(m_window.get(), handlers);
}

void DocumentWindow::installEditCommands()
{
    QPointer<CDRWebViewContainer> view(m_ui->webViewContainer);
    EditCommands::Handlers handlers;
    // The text arrives in a callback that captures nothing, so it does not matter to it whether
    // the view still exists.
    handlers.copy = [view] {
        if (!view)
            return;
        // An empty selection leaves the clipboard as it was.
        view->selectedText([](const QString &text) {
            if (!text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
        });
    };
    handlers.selectAll = [view] {
        if (view)
            view->selectAllText();
    };
    handlers.selectText = [view](bool on) {
        if (view)
            view->setSelectingText(on);
    };
    EditCommands::install(m_window.get(), handlers);
}

void DocumentWindow::rotateClockwise()
{
    m_rotation.turnClockwise();
    showRotation();
}

void DocumentWindow::rotateCounterclockwise()
{
    m_rotation.turnCounterclockwise();
    showRotation();
}

// The callers have turned m_rotation already, and shownPageSize reads it. The view and the sidebar
// get the same angle, so thumbnails and pages agree.
void DocumentWindow::showRotation()
{
    // A followed fit is worked out again for the turned page first, so that
    // the turn then brings the page in view to the top at the new zoom.
    CDRWebViewContainer *view = m_ui->webViewContainer;
    m_zoom->visibleSizeChanged(shownPageSize(view->currentPage()), view->viewportSize());
    view->setRotation(m_rotation.degrees());
    m_sidebar->setRotation(m_rotation.degrees());
}

// Thumbnails ----------------------------------------------------------------

bool DocumentWindow::areThumbnailsShown() const
{
    // isHidden tells what was set for the sidebar itself. isVisible would be false for as long as
    // the window has not been shown.
    return !m_sidebar->isHidden();
}

void DocumentWindow::toggleThumbnails()
{
    // Presenting shows the page alone; the sidebar comes back after.
    const bool shown = m_presentation.active ? areThumbnailsShown() : !areThumbnailsShown();
    // While presenting, this asks for the state the sidebar already has, which puts the action's
    // tick back in line with it. The preference is left alone then, as nothing was chosen.
    showThumbnails(shown);
    if (!m_presentation.active)
        Preferences::setThumbnailsShown(shown);
}

void DocumentWindow::showThumbnails(bool shown)
{
    m_sidebar->setVisible(shown);
    if (auto *action = m_window->findChild<QAction *>(QStringLiteral("actionThumbnails")))
        action->setChecked(shown);
}

// Presentation -------------------------------------------------------------

bool DocumentWindow::isPresenting() const
{
    return m_presentation.active;
}

void DocumentWindow::togglePresentation()
{
    if (m_presentation.active)
        leavePresentation();
    else
        enterPresentation();
}

void DocumentWindow::enterPresentation()
{
    if (m_ui->webViewContainer->pageCount() < 1)
        return;
    // Taken before anything below changes: the bars are hidden, the window goes full screen and
    // the fit becomes the whole page. leavePresentation goes back to these values.
    m_presentation = Presentation{true, m_window->isFullScreen(), m_zoom->fit(), m_zoom->zoom(), areThumbnailsShown()};
    const QList<QWidget *> bars{m_window->menuBar(), m_ui->bottomBar, m_findBar, m_notice, m_sidebar};
    for (QWidget *bar : bars)
        bar->setVisible(false);
    m_window->showFullScreen();
    m_ui->webViewContainer->setPresenting(true);
    chooseFit(ZoomModel::Fit::Page); // followed as the screen takes the window
    // Last, when the window is ready to be stepped through. From here on the keys bypass the
    // focused widget until leavePresentation deletes the filter.
    m_presentationKeys = new PresentationKeys(m_window.get(), [this](int step) { return presentationStep(step); });
}

void DocumentWindow::leavePresentation()
{
    // Copied and cleared first, so that isPresenting is already false while the rest is put back.
    const Presentation before = m_presentation;
    m_presentation = Presentation();
    delete m_presentationKeys;
    m_presentationKeys = nullptr;
    m_window->menuBar()->setVisible(true);
    m_ui->bottomBar->setVisible(true);
    // The notice returns if it still has a text, which may have arrived during the presentation.
    // The find bar stays closed even if it was open before.
    if (!m_notice->text().isEmpty())
        m_notice->setVisible(true);
    showThumbnails(before.thumbnailsShown);
    if (!before.wasFullScreen) {
        // Set before showNormal, because the resizes that follow look at it to keep this page at
        // the top. A window that was full screen before keeps its size and needs no such hold.
        m_pageAfterPresentation = m_ui->webViewContainer->currentPage();
        m_window->showNormal();
    }
    // chooseZoom below clears m_pageAfterPresentation, so the value is set aside and put back for
    // the resizes still to come.
    const int reached = m_pageAfterPresentation;
    // A fit is worked out anew for the page in view; a zoom of the user's own is restored as the
    // number it was.
    if (before.fit == ZoomModel::Fit::None)
        chooseZoom(before.zoom);
    else
        chooseFit(before.fit);
    m_pageAfterPresentation = reached;
    // Last, at the zoom given back: every sheet again, scrolled to the
    // page the presentation reached.
    m_ui->webViewContainer->setPresenting(false);
}

// Serves the keys and the mouse buttons alike. step is a PresentationSteps::Step as a number; the
// answer is false for None, when nothing moves.
bool DocumentWindow::presentationStep(int step)
{
    switch (PresentationSteps::Step(step)) {
    case PresentationSteps::Step::Next:
        nextPage();
        return true;
    case PresentationSteps::Step::Previous:
        previousPage();
        return true;
    case PresentationSteps::Step::First:
        firstPage();
        return true;
    case PresentationSteps::Step::Last:
        lastPage();
        return true;
    case PresentationSteps::Step::Leave:
        leavePresentation();
        return true;
    case PresentationSteps::Step::None:
        break;
    }
    return false;
}

// Pages --------------------------------------------------------------------

QString DocumentWindow::pageText() const
{
    return m_pageLabel->text();
}

// index counts from 0 and the label from 1: index 0 of 3 pages reads "Page 1 of 3". A drawing
// without pages leaves the label empty.
void DocumentWindow::showPage(int index)
{
    const int count = m_ui->webViewContainer->pageCount();
    m_pageLabel->setText(count > 0 ? tr("Page %1 of %2").arg(index + 1).arg(count) : QString());
    m_sidebar->setCurrentPage(index);
    if (m_storedPicturePanel && m_storedPicturePanel->isVisible())
        m_storedPicturePanel->showPage(index);
}

void DocumentWindow::goToPage(int index)
{
    m_ui->webViewContainer->goToPage(index);
}

void DocumentWindow::nextPage()
{
    // A move by the user ends the hold on the page reached in a presentation, or the next resize
    // would pull the view back. The other three page commands do the same.
    m_pageAfterPresentation = -1;
    goToPage(m_ui->webViewContainer->currentPage() + 1);
}

void DocumentWindow::previousPage()
{
    m_pageAfterPresentation = -1;
    goToPage(m_ui->webViewContainer->currentPage() - 1);
}

void DocumentWindow::firstPage()
{
    m_pageAfterPresentation = -1;
    goToPage(0);
}

void DocumentWindow::lastPage()
{
    m_pageAfterPresentation = -1;
    goToPage(m_ui->webViewContainer->pageCount() - 1);
}

void DocumentWindow::askForPage()
{
    const int count = m_ui->webViewContainer->pageCount();
    if (count < 1)
        return;
    // The dialog counts from 1, and an answer of 0 leaves the page as it is. With index 2 in view
    // it starts at 3, and an answer of 5 goes to index 4.
    if (const int page = GoToPageDialog::ask(m_window.get(), count, m_ui->webViewContainer->currentPage() + 1))
        goToPage(page - 1);
}

void DocumentWindow::toggleFullScreen()
{
    if (m_window->isFullScreen())
        m_window->showNormal();
    else
        m_window->showFullScreen();
    // The tick is read back from the window, so it shows the state the window is in and not the
    // one asked for.
    if (auto *action = m_window->findChild<QAction *>(QStringLiteral("actionFullScreen")))
        action->setChecked(m_window->isFullScreen());
}

// Printing and dropping ----------------------------------------------------

bool DocumentWindow::printTo(QPrinter *printer, PrintLayout::Scaling scaling, QString *error)
{
    // Splits the whole drawing into one piece per page. error has to point to a string, since it
    // is written without a check when there is no page.
    const QList<QByteArray> pages = PageSvg::pages(m_document->svgData(), m_document->pageRanges());
    if (pages.isEmpty()) {
        *error = tr("The drawing has no page to print.");
        return false;
    }
    // The pages refer to their bitmaps by file URL; all lie in one folder.
    const QList<QUrl> bitmaps = m_document->tempURLs();
    const QString imageFolder =
        bitmaps.isEmpty() ? QDir::tempPath() : QFileInfo(bitmaps.constFirst().toLocalFile()).absolutePath();
    return DrawingPrinter::print(pages, imageFolder, printer, scaling, error);
}

bool DocumentWindow::printJob(const PrintJob &job, QString *error)
{
    // A selection of pages can come out empty; that is reported as an error instead of being sent
    // on as a job without pages.
    if (job.pages.isEmpty()) {
        *error = tr("The drawing has no page to print.");
        return false;
    }
    return PdfPrint::print(ConvertedDrawing{m_document->svgData(), m_document->pageRanges(), m_document->tempURLs()},
                           job, error);
}

void DocumentWindow::print()
{
    // Without a drawing print does nothing, and the question about stored pictures is not reached.
    // For a drawing that is refused, no dialog opens.
    if (m_document->svgData().isEmpty() || m_exports->refuseExportOfStoredPictures())
        return;
    const int pageCount = int(m_document->pageRanges().size());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document->displayName());
    // Printer and dialog count pages from 1, so a drawing of 12 pages offers 1 to 12.
    printer.setFromTo(1, pageCount);
    QPrintDialog dialog(&printer, m_window.get());
    dialog.setWindowTitle(tr("Print %1").arg(m_document->displayName()));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize
                      | QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, pageCount);
    // Made without a parent because setOptionTabs hands it to the dialog. The dialog lives to the
    // end of this method, so the buttons can still be read after exec returns. The window title
    // becomes the tab's label.
    auto *options = new QWidget;
    options->setWindowTitle(tr("Drawing"));
    // Radio buttons with the same parent exclude each other, so reading this one after the dialog
    // is enough to know the choice.
    auto *fit = new QRadioButton(tr("Fit each page to the paper"), options);
    fit->setObjectName(QStringLiteral("fitToPaperBox"));
    fit->setChecked(true);
    auto *trueSize = new QRadioButton(tr("True size: what does not fit on the paper is cut off"), options);
    trueSize->setObjectName(QStringLiteral("trueSizeBox"));
    auto *layout = new QVBoxLayout(options);
    layout->addWidget(fit);
    layout->addWidget(trueSize);
    layout->addStretch();
    dialog.setOptionTabs({options});
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The current page is passed counted from 1, for the dialog's choice to print that page alone.
    const PrintJob job =
        PrintJob::fromPrinter(printer, pageCount, m_ui->webViewContainer->currentPage() + 1,
                              fit->isChecked() ? PrintLayout::Scaling::FitToPaper : PrintLayout::Scaling::TrueSize);
    QString error;
    if (!printJob(job, &error)) {
        AlertPresenter::shared()->runModal(tr("The drawing could not be printed."),
                                           tr("%1\n%2").arg(m_document->displayName(), error), {QStringLiteral("OK")},
                                           m_window.get());
    }
}

QStringList DocumentWindow::drawingsIn(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && DrawingFileTypes::isDrawingFile(url.toLocalFile()))
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Popovers -----------------------------------------------------------------

Popover *DocumentWindow::createPopover(QPointer<Popover> &slot, bool pro)
{
    // slot is m_iosPopover or m_pdfPopover. It is null before the first use and again after
    // popoverDidClose, and then a new popover is made and connected.
    if (slot)
        return slot;
    slot = new Popover(new PromotionView(pro ? PromotionView::Edition::Pro : PromotionView::Edition::Mobile),
                       m_window.get());
    Popover *popover = slot;
    connect(popover, &Popover::closed, this, [this, popover] { popoverDidClose(popover); });
    connect(popover, &Popover::detachRequested, this, [this, popover](const QPoint &topLeft) {
        QWidget *detached = detachableWindowForPopover(popover);
        // Moved before detachPopover shows it, so that it appears where the popover was and does
        // not jump there.
        detached->move(topLeft);
        detachPopover(popover);
    });
    return popover;
}

void DocumentWindow::showiOSPopoverAction(QWidget *sender)
{
    showPopover(createPopover(m_iosPopover, false), sender);
}

void DocumentWindow::showProPopoverAction(QWidget *sender)
{
    showPopover(createPopover(m_pdfPopover, true), sender);
}

void DocumentWindow::showPopover(Popover *popover, QWidget *sender)
{
    popover->showRelativeTo(sender);
}

// One window, made in the constructor, serves both popovers, so the argument plays no part.
QWidget *DocumentWindow::detachableWindowForPopover(Popover *)
{
    return m_detachedWindow.get();
}

void DocumentWindow::detachPopover(Popover *popover)
{
    QWidget *detached = detachableWindowForPopover(popover);
    if (!detached)
        return;
    detached->show();
    detached->raise();
    popover->hide();
}

void DocumentWindow::popoverDidClose(Popover *)
{
    // Closing either popover discards both; the next show makes a new one.
    for (QPointer<Popover> *slot : {&m_iosPopover, &m_pdfPopover}) {
        // Later, not at once: the popover's own closed signal leads here, and deleting the sender
        // while it is still emitting would pull it from under its own code. The slot is cleared
        // right away, so createPopover does not return the old one.
        if (*slot)
            (*slot)->deleteLater();
        *slot = nullptr;
    }
}

} // namespace tessaly
