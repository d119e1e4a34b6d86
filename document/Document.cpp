#include "document/Document.h"

#include "conversion/SVGExporter.h"
#include "document/CDRLoadOperation.h"
#include "document/CDRWebViewContainer.h"
#include "document/DocumentExport.h"
#include "document/DocumentScheme.h"
#include "document/DocumentWebPage.h"
#include "document/LoadingPanel.h"
#include "document/Popover.h"
#include "document/PromotionView.h"
#include "controls/WhiteIntermProgIndicator.h"
#include "platform/AlertPresenter.h"
#include "document/ConversionQueue.h"
#include "document/DocumentController.h"
#include "platform/Log.h"
#include "platform/MainMenu.h"
#include "platform/SavePanel.h"

#include "ui_Document.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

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

// Read and written on the main thread only, where conversions are queued.
IsolatedConversion::Limits &sharedConversionLimits()
{
    static IsolatedConversion::Limits limits;
    return limits;
}

} // namespace

Document::Document() = default;

Document::~Document()
{
    if (!m_drawingURL.isEmpty())
        DocumentScheme::withdraw(m_drawingURL);
    m_convertor.reset();
    removeTemporaryFiles();
    delete m_iosPopover;
    delete m_pdfPopover;
    m_detachedWindow.reset();
    delete m_loadingPanel;
    m_window.reset();
}

QThreadPool *Document::convertOperationQueue()
{
    return ConversionQueue::shared();
}

IsolatedConversion::Limits Document::conversionLimits()
{
    return sharedConversionLimits();
}

void Document::setConversionLimits(const IsolatedConversion::Limits &limits)
{
    sharedConversionLimits() = limits;
}

void Document::readFromURL(const QUrl &url)
{
    m_fileURL = url;
    m_convertor = std::make_unique<IsolatedConversion>(url.toLocalFile(), conversionLimits(),
                                                       IsolatedConversion::defaultWorkerProgram());
    convertOperationQueue()->start(new CDRLoadOperation(shared_from_this(), m_convertor.get()));
    setState(State::Read);
}

QString Document::displayName() const
{
    return QFileInfo(m_fileURL.toLocalFile()).fileName();
}

QMainWindow *Document::window() const
{
    return m_window.get();
}

CDRWebViewContainer *Document::webViewContainer() const
{
    return m_ui ? m_ui->webViewContainer : nullptr;
}

LoadingPanel *Document::loadingPanel() const
{
    return m_loadingPanel;
}

Popover *Document::iosPopover() const
{
    return m_iosPopover;
}

Popover *Document::pdfPopover() const
{
    return m_pdfPopover;
}

QList<QUrl> Document::tempURLs() const
{
    return m_tempURLs;
}

void Document::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Document::showWindows()
{
    if (m_state == State::Closed)
        return;
    if (m_state == State::Shown) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    if (m_window)
        return;
    loadWindow();
    if (m_state == State::Read)
        setState(State::Waiting);
    showLoadingPanel();
}

void Document::loadWindow()
{
    m_window = std::make_unique<QMainWindow>();
    m_ui = std::make_unique<Ui::Document>();
    m_ui->setupUi(m_window.get());
    m_window->installEventFilter(new WindowCloseWatcher(this, m_window.get()));

    QPointer<Document> self(this);
    auto act = [self](void (Document::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    MainMenu::install(m_window.get(), MenuHandlers{act(&Document::saveAsSVG), act(&Document::saveAsPDF),
                                                   act(&Document::zoomIn), act(&Document::zoomOut),
                                                   act(&Document::actualSize)});

    connect(m_ui->saveAsSVGButton, &QPushButton::clicked, this, &Document::saveAsSVG);
    connect(m_ui->saveAsPDFButton, &QPushButton::clicked, this, &Document::saveAsPDF);
    connect(m_ui->iosPopoverButton, &QPushButton::clicked, this, [this] { showiOSPopoverAction(m_ui->iosPopoverButton); });
    connect(m_ui->proPopoverButton, &QPushButton::clicked, this, [this] { showProPopoverAction(m_ui->proPopoverButton); });
    connect(m_ui->zoomSlider, &QSlider::valueChanged, this,
            [this](int position) { scaleSliderAction(double(position) / SliderStepsPerUnit); });

    CDRWebViewContainer *container = m_ui->webViewContainer;
    connect(container, &CDRWebViewContainer::drawingLoaded, this, &Document::drawingLoaded);
    connect(container->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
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
            // Refused navigations also end here; only the drawing's own
            // load failing is news to the user.
            if (DocumentWebPage::isNavigationAllowed(info.url(), m_drawingURL))
                AlertPresenter::shared()->presentError(webLoadError(info), m_window.get());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
        }
    });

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

void Document::showLoadingPanel()
{
    m_loadingPanel = new LoadingPanel;
    m_loadingPanel->setDocumentName(displayName());
    m_loadingPanel->present();
    m_loadingPanel->spinner()->setSpinning(true);
}

void Document::hideLoadingPanel()
{
    if (!m_loadingPanel)
        return;
    // A closed panel is only hidden; its spinner would keep waking up.
    m_loadingPanel->spinner()->setSpinning(false);
    m_loadingPanel->close();
}

void Document::showDocumentWindow()
{
    if (!m_window)
        loadWindow();
    m_display = tr("Preview of %1").arg(displayName());
    m_window->setWindowTitle(m_display);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Document::cdrLoadOperationWillStart()
{
    if (m_state != State::Closed)
        setState(State::Converting);
}

void Document::cdrLoadOperationDidFinish(const IsolatedConversion::Result &result)
{
    // Even a document closed while converting takes its bitmaps, so that it
    // can delete them.
    m_tempURLs = result.bitmapFiles;
    hideLoadingPanel();
    if (m_state == State::Closed) {
        removeTemporaryFiles();
        return;
    }
    m_svgData = result.xhtml;
    showDocumentWindow();
    setState(State::Shown);
    displayDrawing();
}

void Document::cdrLoadOperationDidFailWithError(const IsolatedConversion::Result &result)
{
    m_tempURLs = result.bitmapFiles;
    removeTemporaryFiles();
    hideLoadingPanel();
    if (m_state == State::Closed)
        return;
    setState(State::Failed);
    // The cause, and below it which drawing it was about: several may be
    // opening at once.
    AlertPresenter::shared()->runModal(result.error.description, displayName(), {QStringLiteral("OK")}, nullptr);
    close();
}

void Document::displayDrawing()
{
    m_drawingURL = DocumentScheme::publish(m_svgData, QByteArrayLiteral("image/svg+xml"));
    m_ui->webViewContainer->loadDrawing(m_drawingURL);
}

void Document::close()
{
    if (m_state == State::Closed)
        return;
    setState(State::Closed);
    hideLoadingPanel();
    if (m_iosPopover)
        m_iosPopover->hide();
    if (m_pdfPopover)
        m_pdfPopover->hide();
    if (m_detachedWindow)
        m_detachedWindow->hide();
    if (m_window)
        m_window->hide();
    DocumentController::sharedDocumentController()->removeDocument(this);
}

void Document::removeTemporaryFiles()
{
    for (const QUrl &url : std::as_const(m_tempURLs)) {
        logLine(QStringLiteral("Removing file at URL: %1").arg(url.toString(QUrl::FullyEncoded)));
        QFile::remove(url.toLocalFile());
    }
    m_tempURLs.clear();
}

// Export -------------------------------------------------------------------

void Document::saveAsSVG()
{
    if (m_state != State::Shown)
        return;
    QPointer<Document> self(this);
    SavePanel::shared()->beginSheet(m_window.get(), tr("SVG drawings (*.svg)"), QStringLiteral("svg"),
                                    [self](const QString &path) {
                                        if (!self)
                                            return;
                                        if (path.isNull()) {
                                            emit self->exportFinished(path, false);
                                            return;
                                        }
                                        self->writeSVG(path);
                                    });
}

void Document::writeSVG(const QString &path)
{
    const SVGExporter::Result result = SVGExporter::exportDrawing(m_svgData, m_tempURLs, path);
    if (result.succeeded()) {
        emit exportFinished(path, true);
        return;
    }
    QStringList reasons;
    if (!result.svgWritten && result.problems.isEmpty())
        reasons.append(tr("%1\nThe file could not be written.").arg(path));
    for (const SVGExporter::Problem &problem : result.problems) {
        logLine(QStringLiteral("error: %1: %2").arg(problem.path, problem.reason));
        reasons.append(tr("%1\n%2").arg(problem.path, problem.reason));
    }
    presentExportFailure(QString(), reasons.join(QLatin1String("\n\n")));
}

void Document::saveAsPDF()
{
    if (m_state != State::Shown || !m_ui->webViewContainer->isDrawingLoaded())
        return;
    CDRWebViewContainer *container = m_ui->webViewContainer;
    QPointer<Document> self(this);
    // The data is captured now, before the panel: the whole drawing as laid
    // out, whatever part is scrolled into view.
    container->page()->runJavaScript(
        DocumentExport::measureDrawingScript(),
        [self, container](const QVariant &measured) {
            if (!self)
                return;
            const QVariantList size = measured.toList();
            const QSizeF cssSize = size.size() == 2 ? QSizeF(size.at(0).toDouble(), size.at(1).toDouble())
                                                    : QSizeF();
            container->page()->printToPdf(
                [self](const QByteArray &pdf) {
                    if (!self)
                        return;
                    if (pdf.isEmpty()) {
                        self->presentExportFailure(QString(), tr("The drawing could not be rendered as PDF."));
                        return;
                    }
                    SavePanel::shared()->beginSheet(self->m_window.get(), tr("PDF documents (*.pdf)"),
                                                    QStringLiteral("pdf"), [self, pdf](const QString &path) {
                                                        if (!self)
                                                            return;
                                                        if (path.isNull()) {
                                                            emit self->exportFinished(path, false);
                                                            return;
                                                        }
                                                        self->writePDF(path, pdf);
                                                    });
                },
                DocumentExport::pageLayoutForDocument(cssSize));
        });
}

void Document::writePDF(const QString &path, const QByteArray &pdf)
{
    QString failure;
    if (!DocumentExport::writeFile(path, pdf, &failure)) {
        presentExportFailure(path, failure);
        return;
    }
    emit exportFinished(path, true);
}

void Document::presentExportFailure(const QString &path, const QString &reason)
{
    const QString informative = path.isEmpty() ? reason : tr("%1\n%2").arg(path, reason);
    AlertPresenter::shared()->runModal(tr("The drawing could not be saved."), informative,
                                       {QStringLiteral("OK")}, m_window.get());
    emit exportFinished(path, false);
}

// Zoom ---------------------------------------------------------------------

void Document::scaleSliderAction(double sliderValue)
{
    if (!m_ui)
        return;
    m_ui->webViewContainer->setMagnification(CDRWebViewContainer::magnificationForSliderValue(sliderValue));
}

void Document::setSliderValue(double sliderValue)
{
    if (m_ui)
        m_ui->zoomSlider->setValue(qRound(std::clamp(sliderValue, -1.0, 1.0) * SliderStepsPerUnit));
}

void Document::zoomIn()
{
    if (m_ui)
        setSliderValue(double(m_ui->zoomSlider->value() + ZoomStep) / SliderStepsPerUnit);
}

void Document::zoomOut()
{
    if (m_ui)
        setSliderValue(double(m_ui->zoomSlider->value() - ZoomStep) / SliderStepsPerUnit);
}

void Document::actualSize()
{
    setSliderValue(0.0);
}

// Popovers -----------------------------------------------------------------

QWidget *Document::detachedWindow() const
{
    return m_detachedWindow.get();
}

void Document::createPopover()
{
    if (m_iosPopover)
        return;
    m_iosPopover = new Popover(new PromotionView(PromotionView::Edition::Mobile), m_window.get());
    Popover *popover = m_iosPopover;
    connect(popover, &Popover::closed, this, [this, popover] { popoverDidClose(popover); });
    connect(popover, &Popover::detachRequested, this, [this, popover](const QPoint &topLeft) {
        QWidget *detached = detachableWindowForPopover(popover);
        detached->move(topLeft);
        detachPopover(popover);
    });
}

void Document::createProPopover()
{
    if (m_pdfPopover)
        return;
    m_pdfPopover = new Popover(new PromotionView(PromotionView::Edition::Pro), m_window.get());
    Popover *popover = m_pdfPopover;
    connect(popover, &Popover::closed, this, [this, popover] { popoverDidClose(popover); });
    connect(popover, &Popover::detachRequested, this, [this, popover](const QPoint &topLeft) {
        QWidget *detached = detachableWindowForPopover(popover);
        detached->move(topLeft);
        detachPopover(popover);
    });
}

void Document::showiOSPopoverAction(QWidget *sender)
{
    if (!m_window)
        return;
    createPopover();
    showPopover(m_iosPopover, sender);
}

void Document::showProPopoverAction(QWidget *sender)
{
    if (!m_window)
        return;
    createProPopover();
    showPopover(m_pdfPopover, sender);
}

void Document::showPopover(Popover *popover, QWidget *sender)
{
    popover->showRelativeTo(sender);
}

QWidget *Document::detachableWindowForPopover(Popover *)
{
    return m_detachedWindow.get();
}

void Document::detachPopover(Popover *popover)
{
    QWidget *detached = detachableWindowForPopover(popover);
    if (!detached)
        return;
    detached->show();
    detached->raise();
    popover->hide();
}

void Document::popoverDidClose(Popover *)
{
    // Closing either popover discards both; the next show makes a new one.
    for (QPointer<Popover> *slot : {&m_iosPopover, &m_pdfPopover}) {
        if (*slot)
            (*slot)->deleteLater();
        *slot = nullptr;
    }
}

} // namespace tessaly
