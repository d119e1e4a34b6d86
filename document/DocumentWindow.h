#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "document/PrintJob.h"
#include "document/PrintLayout.h"
#include "document/ViewRotation.h"
#include "document/ZoomModel.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMainWindow;
class QMimeData;
class QPrinter;
class QWidget;

namespace Ui {
class Document;
}

namespace tessaly {

class CDRWebViewContainer;
class Document;
class ExportCommands;
class FindBar;
class LoadingPanel;
class NoticeBar;
class Popover;
class ThumbnailSidebar;
class StoredPicturePanel;
class ZoomModel;

// Everything a document shows: the window built from Document.ui with the
// drawing in its web view as sheets on a canvas, its menu bar, the one zoom
// value (ZoomModel) that the slider, the View menu, the keys, Ctrl+wheel,
// pinch and the fits all move, the page indicator and page keys, the
// sidebar of page thumbnails, the find bar, full screen, printing, files dropped on it, the loading panel shown
// while the drawing converts, and the promotional popovers with their
// detached window, and the questions of its exports (ExportCommands). Made
// by the document controller with its document, it follows the document's
// signals; the document keeps the file, the state and the conversion's
// result and decides, this object only shows.
//
// Main thread only. Closing the window closes the document.
class DocumentWindow : public QObject
{
    Q_OBJECT
public:
    explicit DocumentWindow(Document *document);
    ~DocumentWindow() override;

    QMainWindow *window() const;
    CDRWebViewContainer *webViewContainer() const;
    LoadingPanel *loadingPanel() const;
    ExportCommands *exports() const { return m_exports; }

    // Shows the document: its loading panel while it is read (raised when
    // shown already), its window in front once the drawing shows.
    void showDocument();

    void showLoadingPanel(const QString &documentName);
    void hideLoadingPanel();
    // Shows the window, titled, in front.
    void present(const QString &title);
    // Loads the converted XHTML into the web view.
    void displayDrawing(const QByteArray &xhtml);
    // While the drawing is read: loads the XHTML of its first pages, adds
    // each later page (its text as the whole XHTML will hold it) after the
    // last, and takes what shows as the whole drawing once it is complete.
    // The first page is fitted as a whole drawing would be.
    void displayFirstPages(const QByteArray &xhtml);
    void appendPage(const QByteArray &page);
    void completeDrawing();
    // A new version of the drawing read again: shown at the same zoom,
    // rotation and page (or the last, should it have fewer).
    void reloadDrawing(const QByteArray &xhtml);
    // A line above the drawing (NoticeBar), hidden by clearNotice or its
    // Close button.
    void showNotice(const QString &text);
    void clearNotice();
    QString noticeText() const;
    // The line above stored pictures shown instead of the drawing
    // (Document::storedPictureNotice); hidden when empty.
    void showStoredPictureNotice(const QString &text);
    // Hides the window and everything that belongs to it.
    void hideAll();

    // Zoom: the slider's position as a value from -1 to 1 (magnification 4^v).
    void scaleSliderAction(double sliderValue);
    void zoomIn();
    void zoomOut();
    void actualSize();
    // Any zoom asked for; the first load then keeps it instead of fitting.
    void chooseZoom(double zoom);
    void fitPage();
    void fitWidth();
    void chooseFit(ZoomModel::Fit fit);
    ZoomModel *zoomModel() const { return m_zoom; }
    QString zoomText() const;

    // Pages: the indicator ("Page 2 of 10") follows the scrolling.
    QString pageText() const;
    void goToPage(int index);
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();
    // Asks for a page number and goes there.
    void askForPage();

    // Turns the view a quarter (the view only: exports and printing stay);
    // a followed fit takes the turned page.
    void rotateClockwise();
    void rotateCounterclockwise();
    int rotation() const { return m_rotation.degrees(); }
    // F5: one page at a time, full screen, no bars (PresentationSteps
    // says what keys and clicks do); again or Escape leaves, back to the
    // zoom and window as they were.
    void togglePresentation();
    bool isPresenting() const;

    // F9: the sidebar of page thumbnails beside the drawing, following
    // and setting the page in view; shown or not as the last window left
    // it (Preferences), never while presenting.
    void toggleThumbnails();
    bool areThumbnailsShown() const;
    ThumbnailSidebar *thumbnailSidebar() const { return m_sidebar; }
    // View > Stored Picture (off until turned on; there for drawings that
    // store pictures of their pages, StoredPictureChoice): CorelDRAW's own
    // picture of the page in view, in a panel beside it. Null until first
    // turned on.
    StoredPicturePanel *storedPicturePanel() const;

    FindBar *findBar() const { return m_findBar; }
    void toggleFullScreen();

    // Prints through the system print dialog as vectors (PdfPrint: the
    // PDF export's pages to CUPS, or to a file); printJob prints what a
    // dialog would have asked without one. printTo paints the pages on a
    // QPrinter as pictures, for a paint device that is not CUPS.
    void print();
    bool printJob(const PrintJob &job, QString *error);
    bool printTo(QPrinter *printer, PrintLayout::Scaling scaling, QString *error);

    // The CorelDRAW files among dropped data (local files that
    // DrawingFileTypes::isDrawingFile takes: .cdr, .cmx or of their
    // types), which a drop opens.
    static QStringList drawingsIn(const QMimeData *data);

    // The promotional popovers, anchored to the widget that asked.
    void showiOSPopoverAction(QWidget *sender);
    void showProPopoverAction(QWidget *sender);
    Popover *iosPopover() const;
    Popover *pdfPopover() const;
    QWidget *detachedWindow() const;
    QWidget *detachableWindowForPopover(Popover *popover);
    void popoverDidClose(Popover *popover);

signals:
    // The whole drawing finished loading into the web view (ok false on
    // failure, also of its first pages).
    void drawingLoaded(bool ok);

private:
    void connectDocument();
    void drawingRead(bool shownPagesKept);
    void connectControls();
    void installReadingCommands();
    void installStoredPictureCommand();
    void updateStoredPictureCommand();
    void showStoredPicture(bool shown);
    // Edit: copy in reading order, select all, the Select Text tool.
    void installEditCommands();
    void showRotation();
    void enterPresentation();
    void leavePresentation();
    bool presentationStep(int step);
    void logLoading();
    void createDetachedWindow();
    Popover *createPopover(QPointer<Popover> &slot, bool pro);
    void showPopover(Popover *popover, QWidget *sender);
    void detachPopover(Popover *popover);
    void setSliderValue(double sliderValue);
    void showZoom(double zoom);
    void showPage(int index);
    void installPageKeys();
    void installSidebar();
    void showThumbnails(bool shown);
    // The folder of the drawing's bitmaps, as its pages refer to them.
    QString bitmapFolder() const;
    void fitBeforeTheFirstFrame();
    void fitOnFirstLoad(bool ok);
    void viewDidLoad(bool ok);
    void loadIntoView(const QByteArray &xhtml);
    QSizeF firstPageSize() const;
    // Page `page` as it shows (turned), the first page when there is no such page.
    QSizeF shownPageSize(int page) const;

    Document *m_document;
    ExportCommands *m_exports = nullptr;
    std::unique_ptr<Ui::Document> m_ui;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<LoadingPanel> m_loadingPanel;
    QUrl m_drawingURL;
    ZoomModel *m_zoom;
    ViewRotation m_rotation;
    // What presentation mode put aside, to give back when it ends.
    struct Presentation
    {
        bool active = false;
        bool wasFullScreen = false;
        ZoomModel::Fit fit = ZoomModel::Fit::None;
        double zoom = 1.0;
        bool thumbnailsShown = false;
    } m_presentation;
    QObject *m_presentationKeys = nullptr;
    int m_pageAfterPresentation = -1;
    QLabel *m_zoomPercentLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    FindBar *m_findBar = nullptr;
    ThumbnailSidebar *m_sidebar = nullptr;
    NoticeBar *m_notice = nullptr;
    QLabel *m_storedPictureNotice = nullptr;
    QAction *m_storedPictureAction = nullptr;
    StoredPicturePanel *m_storedPicturePanel = nullptr;
    // The page to show again once a reloaded drawing is in the view.
    int m_pageAfterReload = -1;
    bool m_fitted = false;
    // What the view loads or shows is the whole drawing, not its first pages.
    bool m_complete = false;

    QPointer<Popover> m_iosPopover;
    QPointer<Popover> m_pdfPopover;
    std::unique_ptr<QWidget> m_detachedWindow;
};

} // namespace tessaly
