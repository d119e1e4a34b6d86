#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QMainWindow;
class QWidget;

namespace Ui {
class Document;
}

namespace tessaly {

class CDRWebViewContainer;
class Document;
class LoadingPanel;
class Popover;

// Everything a document shows: the window built from Document.ui with the
// drawing in its web view, its menu bar, the zoom slider and commands, the
// loading panel shown while the drawing converts, and the promotional
// popovers with their detached window. Made by its document when the
// document is first shown; the document keeps the file, the state and the
// conversion's result and decides, this object only shows.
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

    void showLoadingPanel(const QString &documentName);
    void hideLoadingPanel();
    // Shows the window, titled, in front.
    void present(const QString &title);
    // Loads the converted XHTML into the web view.
    void displayDrawing(const QByteArray &xhtml);
    // Hides the window and everything that belongs to it.
    void hideAll();

    // The whole drawing as one PDF page, as the web view lays it out; the
    // data is empty when the engine could not render it.
    void renderPdf(std::function<void(const QByteArray &pdf)> done);

    // Zoom: the slider's position as a value from -1 to 1 (magnification 4^v).
    void scaleSliderAction(double sliderValue);
    void zoomIn();
    void zoomOut();
    void actualSize();

    // The promotional popovers, anchored to the widget that asked.
    void showiOSPopoverAction(QWidget *sender);
    void showProPopoverAction(QWidget *sender);
    Popover *iosPopover() const;
    Popover *pdfPopover() const;
    QWidget *detachedWindow() const;
    QWidget *detachableWindowForPopover(Popover *popover);
    void popoverDidClose(Popover *popover);

signals:
    // The drawing finished loading into the web view (ok false on failure).
    void drawingLoaded(bool ok);

private:
    void connectControls();
    void logLoading();
    void createDetachedWindow();
    Popover *createPopover(QPointer<Popover> &slot, bool pro);
    void showPopover(Popover *popover, QWidget *sender);
    void detachPopover(Popover *popover);
    void setSliderValue(double sliderValue);

    Document *m_document;
    std::unique_ptr<Ui::Document> m_ui;
    std::unique_ptr<QMainWindow> m_window;
    QPointer<LoadingPanel> m_loadingPanel;
    QUrl m_drawingURL;

    QPointer<Popover> m_iosPopover;
    QPointer<Popover> m_pdfPopover;
    std::unique_ptr<QWidget> m_detachedWindow;
};

} // namespace tessaly
