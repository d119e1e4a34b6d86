#include "document/DocumentWindow.h"

#include "controls/WhiteIntermProgIndicator.h"
#include "conversion/ConversionError.h"
#include "document/CDRWebViewContainer.h"
#include "document/Document.h"
#include "document/DocumentExport.h"
#include "document/DocumentScheme.h"
#include "document/DocumentWebPage.h"
#include "document/LoadingPanel.h"
#include "document/Popover.h"
#include "document/PromotionView.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/MainMenu.h"

#include "ui_Document.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPageLayout>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <algorithm>

namespace tessaly {

namespace {

constexpr int SliderStepsPerUnit = 100;
constexpr int ZoomStep = 25;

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
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && m_document)
            m_document->close();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<Document> m_document;
};

ConversionError webLoadError(const QWebEngineLoadingInfo &info)
{
    return ConversionError{QStringLiteral("QtWebEngine"), info.errorCode(), info.errorString()};
}

} // namespace

DocumentWindow::DocumentWindow(Document *document)
    : m_document(document)
    , m_ui(std::make_unique<Ui::Document>())
    , m_window(std::make_unique<QMainWindow>())
{
    m_ui->setupUi(m_window.get());
    m_window->installEventFilter(new WindowCloseWatcher(document, m_window.get()));
    connectControls();
    logLoading();
    createDetachedWindow();
}

DocumentWindow::~DocumentWindow()
{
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
    QPointer<Document> document(m_document);
    QPointer<DocumentWindow> self(this);
    auto onDocument = [document](void (Document::*action)()) {
        return [document, action] {
            if (document)
                (document.data()->*action)();
        };
    };
    auto onWindow = [self](void (DocumentWindow::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    MainMenu::install(m_window.get(),
                      MenuHandlers{onDocument(&Document::saveAsSVG), onDocument(&Document::saveAsPDF),
                                   onWindow(&DocumentWindow::zoomIn), onWindow(&DocumentWindow::zoomOut),
                                   onWindow(&DocumentWindow::actualSize), onDocument(&Document::exportAsPNG)});

    connect(m_ui->saveAsSVGButton, &QPushButton::clicked, m_document, &Document::saveAsSVG);
    connect(m_ui->saveAsPDFButton, &QPushButton::clicked, m_document, &Document::saveAsPDF);
    connect(m_ui->iosPopoverButton, &QPushButton::clicked, this,
            [this] { showiOSPopoverAction(m_ui->iosPopoverButton); });
    connect(m_ui->proPopoverButton, &QPushButton::clicked, this,
            [this] { showProPopoverAction(m_ui->proPopoverButton); });
    connect(m_ui->zoomSlider, &QSlider::valueChanged, this,
            [this](int position) { scaleSliderAction(double(position) / SliderStepsPerUnit); });
    connect(m_ui->webViewContainer, &CDRWebViewContainer::drawingLoaded, this, &DocumentWindow::drawingLoaded);
}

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

// Loading panel and window --------------------------------------------------

void DocumentWindow::showLoadingPanel(const QString &documentName)
{
    m_loadingPanel = new LoadingPanel;
    m_loadingPanel->setDocumentName(documentName);
    m_loadingPanel->present();
    m_loadingPanel->spinner()->setSpinning(true);
}

void DocumentWindow::hideLoadingPanel()
{
    if (!m_loadingPanel)
        return;
    // A closed panel is only hidden; its spinner would keep waking up.
    m_loadingPanel->spinner()->setSpinning(false);
    m_loadingPanel->close();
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
    m_drawingURL = DocumentScheme::publish(xhtml, QByteArrayLiteral("image/svg+xml"));
    m_ui->webViewContainer->loadDrawing(m_drawingURL);
}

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

void DocumentWindow::renderPdf(std::function<void(const QByteArray &pdf)> done)
{
    CDRWebViewContainer *container = m_ui->webViewContainer;
    QPointer<DocumentWindow> self(this);
    // The size is measured first: the whole drawing as laid out, whatever
    // part is scrolled into view.
    container->page()->runJavaScript(
        DocumentExport::measureDrawingScript(), [self, container, done](const QVariant &measured) {
            if (!self)
                return;
            const QVariantList size = measured.toList();
            const QSizeF cssSize = size.size() == 2 ? QSizeF(size.at(0).toDouble(), size.at(1).toDouble()) : QSizeF();
            container->page()->printToPdf(
                [self, done](const QByteArray &pdf) {
                    if (self)
                        done(pdf);
                },
                DocumentExport::pageLayoutForDocument(cssSize));
        });
}

// Zoom ---------------------------------------------------------------------

void DocumentWindow::scaleSliderAction(double sliderValue)
{
    m_ui->webViewContainer->setMagnification(CDRWebViewContainer::magnificationForSliderValue(sliderValue));
}

void DocumentWindow::setSliderValue(double sliderValue)
{
    m_ui->zoomSlider->setValue(qRound(std::clamp(sliderValue, -1.0, 1.0) * SliderStepsPerUnit));
}

void DocumentWindow::zoomIn()
{
    setSliderValue(double(m_ui->zoomSlider->value() + ZoomStep) / SliderStepsPerUnit);
}

void DocumentWindow::zoomOut()
{
    setSliderValue(double(m_ui->zoomSlider->value() - ZoomStep) / SliderStepsPerUnit);
}

void DocumentWindow::actualSize()
{
    setSliderValue(0.0);
}

// Popovers -----------------------------------------------------------------

Popover *DocumentWindow::createPopover(QPointer<Popover> &slot, bool pro)
{
    if (slot)
        return slot;
    slot = new Popover(new PromotionView(pro ? PromotionView::Edition::Pro : PromotionView::Edition::Mobile),
                       m_window.get());
    Popover *popover = slot;
    connect(popover, &Popover::closed, this, [this, popover] { popoverDidClose(popover); });
    connect(popover, &Popover::detachRequested, this, [this, popover](const QPoint &topLeft) {
        QWidget *detached = detachableWindowForPopover(popover);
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
        if (*slot)
            (*slot)->deleteLater();
        *slot = nullptr;
    }
}

} // namespace tessaly
