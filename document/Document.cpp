#include "document/Document.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "document/CDRLoadOperation.h"
#include "document/ConversionQueue.h"
#include "document/CDRWebViewContainer.h"
#include "document/DocumentController.h"
#include "document/DocumentWindow.h"
#include "document/DrawingFileWatch.h"
#include "document/ExportLocation.h"
#include "document/LoadingPanel.h"
#include "document/PngExportDialog.h"
#include "export/DrawingWriter.h"
#include "export/OutputNames.h"
#include "export/PageList.h"
#include "export/OutputTransaction.h"
#include "export/PageSvg.h"
#include "export/StoredPicturePages.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"

#include <QEventLoopLocker>
#include <QFile>
#include <QFileInfo>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QThreadPool>

namespace tessaly {

namespace {

// Read and written on the main thread only, where conversions are queued.
ConversionLimits &sharedConversionLimits()
{
    static ConversionLimits limits;
    return limits;
}

} // namespace

Document::Document() = default;

Document::~Document()
{
    m_fileWatch.reset();
    m_windowController.reset();
    m_convertor.reset();
    m_previousConvertor.reset();
    m_tempURLs += m_replacedBitmaps;
    m_replacedBitmaps.clear();
    removeTemporaryFiles();
}

QThreadPool *Document::convertOperationQueue()
{
    return ConversionQueue::shared();
}

ConversionLimits Document::conversionLimits()
{
    return sharedConversionLimits();
}

void Document::setConversionLimits(const ConversionLimits &limits)
{
    sharedConversionLimits() = limits;
}

void Document::readFromURL(const QUrl &url)
{
    m_fileURL = url;
    startReading();
    m_keepsApplicationRunning = std::make_unique<QEventLoopLocker>();
    setState(State::Read);
}

void Document::startReading()
{
    ConversionWorker::Settings settings;
    settings.limits = conversionLimits();
    // One drawing per worker: its process ends within the reading, on the
    // queue's thread that started it.
    settings.drawingsPerWorker = 1;
    m_convertor = std::make_unique<ConversionWorker>(settings);
    convertOperationQueue()->start(
        new CDRLoadOperation(shared_from_this(), m_convertor.get(), m_fileURL.toLocalFile()));
}

QString Document::displayName() const
{
    return QFileInfo(m_fileURL.toLocalFile()).fileName();
}

QMainWindow *Document::window() const
{
    return m_windowController ? m_windowController->window() : nullptr;
}

CDRWebViewContainer *Document::webViewContainer() const
{
    return m_windowController ? m_windowController->webViewContainer() : nullptr;
}

LoadingPanel *Document::loadingPanel() const
{
    return m_windowController ? m_windowController->loadingPanel() : nullptr;
}

void Document::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

DocumentWindow &Document::makeWindowController()
{
    if (!m_windowController) {
        m_windowController = std::make_unique<DocumentWindow>(this);
        connect(m_windowController.get(), &DocumentWindow::drawingLoaded, this, &Document::drawingLoaded);
        // The version a reload replaced leaves once the new one shows.
        connect(m_windowController.get(), &DocumentWindow::drawingLoaded, this, [this] {
            for (const QUrl &url : std::as_const(m_replacedBitmaps))
                QFile::remove(url.toLocalFile());
            m_replacedBitmaps.clear();
        });
    }
    return *m_windowController;
}

void Document::showWindows()
{
    if (m_state == State::Closed)
        return;
    if (m_state == State::Shown || m_state == State::PartlyShown) {
        m_windowController->present(m_display);
        return;
    }
    if (m_windowController) {
        // Still reading: the loading panel is what shows the document.
        if (LoadingPanel *panel = loadingPanel(); panel && panel->isVisible())
            panel->raise();
        return;
    }
    makeWindowController();
    if (m_state == State::Read)
        setState(State::Waiting);
    m_windowController->showLoadingPanel(displayName());
}

void Document::cdrLoadOperationWillStart()
{
    // The queue has finished with the reader before this one.
    m_previousConvertor.reset();
    if (m_reloads.isReading())
        return; // what shows stays shown meanwhile
    if (m_state != State::Closed)
        setState(State::Converting);
}

void Document::cdrLoadOperationDidReadPage(const WorkerProtocol::Page &page)
{
    // A reading again shows its drawing whole, once read.
    if (m_state == State::Closed || m_state == State::Failed || m_reloads.isReading())
        return;
    m_shownPages.append(page.text);
    DocumentWindow &shown = makeWindowController();
    if (m_shownPages.size() > 1) {
        shown.appendPage(page.text);
        return;
    }
    shown.hideLoadingPanel();
    m_display = tr("Preview of %1").arg(displayName());
    shown.present(m_display);
    shown.displayFirstPages(CDR2SVG::wrapPageTexts(m_shownPages).bytes);
    // Last: whoever hears of it may close the document at once.
    setState(State::PartlyShown);
}

bool Document::showsPagesOf(const ConversionResult &result) const
{
    if (m_shownPages.size() != result.pageRanges.size())
        return false;
    for (qsizetype index = 0; index < m_shownPages.size(); ++index) {
        const CDR2SVG::PageRange range = result.pageRanges.at(index);
        if (QByteArrayView(result.xhtml).sliced(range.offset, range.length) != QByteArrayView(m_shownPages.at(index)))
            return false;
    }
    return true;
}

void Document::cdrLoadOperationDidFinish(const ConversionResult &result)
{
    if (m_reloads.isReading()) {
        reloadDidFinish(result);
        return;
    }
    // Even a document closed while converting takes its bitmaps, so that it
    // can delete them.
    m_tempURLs = result.bitmapFiles;
    m_facts = result.facts;
    if (m_windowController)
        m_windowController->hideLoadingPanel();
    if (m_state == State::Closed) {
        removeTemporaryFiles();
        return;
    }
    // What shows stays when it is the whole drawing: no reload, the zoom and
    // the scrolling as the user left them.
    const bool keepShownPages = m_state == State::PartlyShown && showsPagesOf(result);
    m_shownPages.clear();
    m_svgData = result.xhtml;
    m_pageRanges = result.pageRanges;
    m_display = tr("Preview of %1").arg(displayName());
    DocumentWindow &shown = makeWindowController();
    if (!keepShownPages)
        shown.present(m_display);
    setState(State::Shown);
    if (keepShownPages)
        shown.completeDrawing();
    else
        shown.displayDrawing(m_svgData);
    watchFile();
}

void Document::cdrLoadOperationDidFailWithError(const ConversionResult &result)
{
    if (m_reloads.isReading()) {
        reloadDidFail(result);
        return;
    }
    if (m_state != State::Closed && showStoredPictures(result))
        return;
    m_tempURLs = result.bitmapFiles;
    removeTemporaryFiles();
    m_shownPages.clear();
    // Pages already shown go with the loading panel: a drawing cut short
    // must not pass for a complete one, not even behind the alert.
    if (m_windowController)
        m_windowController->hideAll();
    if (m_state == State::Closed)
        return;
    setState(State::Failed);
    // The cause, and below it which drawing it was about: several may be
    // opening at once.
    AlertPresenter::shared()->runModal(result.error.description, displayName(), {QStringLiteral("OK")}, nullptr);
    close();
}

bool Document::showStoredPictures(const ConversionResult &refused)
{
    std::optional<StoredPicturePages::Shown> stored = StoredPicturePages::fromRefusal(m_fileURL.toLocalFile(), refused);
    if (!stored)
        return false;
    BitmapRecorder::removeFiles(refused.bitmapFiles);
    m_storedPictureNotice = stored->notice;
    cdrLoadOperationDidFinish(stored->pages);
    // A plain line above the pictures, so that nobody takes them for the
    // drawing.
    QMainWindow *shown = window();
    auto *layout = shown ? qobject_cast<QBoxLayout *>(shown->centralWidget()->layout()) : nullptr;
    if (layout) {
        auto *notice = new QLabel(m_storedPictureNotice, shown->centralWidget());
        notice->setObjectName(QStringLiteral("storedPictureNotice"));
        notice->setWordWrap(true);
        notice->setMargin(8);
        layout->insertWidget(0, notice);
    }
    return true;
}

bool Document::refuseExportOfStoredPictures()
{
    if (m_storedPictureNotice.isEmpty())
        return false;
    AlertPresenter::shared()->runModal(tr("Only the picture stored in the file is shown: it cannot be exported."),
                                       m_storedPictureNotice, {QStringLiteral("OK")}, window());
    return true;
}

void Document::close()
{
    if (m_state == State::Closed)
        return;
    // A window closed while its pages still come: the reader is ended and
    // its bitmaps removed, as by the loading panel's Cancel.
    if (m_convertor && m_state == State::PartlyShown)
        m_convertor->cancel();
    setState(State::Closed);
    if (m_windowController)
        m_windowController->hideAll();
    DocumentController::sharedDocumentController()->removeDocument(this);
    // Last: the application may end once nothing else holds it.
    m_keepsApplicationRunning.reset();
}

void Document::cancelLoading()
{
    if (m_state == State::Closed)
        return;
    // A conversion that already ended ignores this; one still waiting in the
    // queue fails at once when its turn comes.
    if (m_convertor && m_state != State::Shown)
        m_convertor->cancel();
    close();
}

void Document::removeTemporaryFiles()
{
    for (const QUrl &url : std::as_const(m_tempURLs)) {
        logLine(QStringLiteral("Removing file at URL: %1").arg(url.toString(QUrl::FullyEncoded)));
        QFile::remove(url.toLocalFile());
    }
    m_tempURLs.clear();
}

// Reading again ------------------------------------------------------------

void Document::watchFile()
{
    if (m_fileWatch || !m_fileURL.isLocalFile())
        return;
    m_fileWatch = std::make_unique<DrawingFileWatch>(m_fileURL.toLocalFile());
    connect(m_fileWatch.get(), &DrawingFileWatch::changed, this, &Document::reload);
    connect(m_fileWatch.get(), &DrawingFileWatch::disappeared, this, [this] {
        if (m_state == State::Shown && m_windowController)
            m_windowController->showNotice(
                tr("%1 is no longer on disk. The drawing shows as it was last read.").arg(displayName()));
    });
}

void Document::reload()
{
    if (m_state != State::Shown || !m_reloads.changeNoticed())
        return;
    // The reader just used may still be returning on the queue's thread.
    m_previousConvertor = std::move(m_convertor);
    startReading();
}

void Document::reloadDidFinish(const ConversionResult &result)
{
    if (m_state == State::Closed) {
        for (const QUrl &url : result.bitmapFiles)
            QFile::remove(url.toLocalFile());
        reloadEnded(false);
        return;
    }
    m_replacedBitmaps += m_tempURLs;
    m_tempURLs = result.bitmapFiles;
    m_svgData = result.xhtml;
    m_pageRanges = result.pageRanges;
    if (m_windowController) {
        m_windowController->clearNotice();
        m_windowController->reloadDrawing(m_svgData);
    }
    reloadEnded(true);
}

void Document::reloadDidFail(const ConversionResult &result)
{
    for (const QUrl &url : result.bitmapFiles)
        QFile::remove(url.toLocalFile());
    // What shows stays: a version half saved or broken is no reason to
    // lose the one the user was reading.
    if (m_state == State::Shown && m_windowController) {
        m_windowController->showNotice(tr("The new version of %1 could not be read; the drawing shows as it was.\n%2")
                                           .arg(displayName(), result.error.description));
    }
    reloadEnded(false);
}

void Document::reloadEnded(bool read)
{
    emit reloaded(read);
    // The file changed again while it was read: once more, for the last version.
    if (m_reloads.readingEnded()) {
        if (m_state == State::Shown) {
            m_previousConvertor = std::move(m_convertor);
            startReading();
        } else {
            m_reloads.readingEnded();
        }
    }
}

// Export -------------------------------------------------------------------

void Document::saveAsSVG()
{
    if (m_state == State::Shown && !refuseExportOfStoredPictures())
        askForDestination(tr("SVG drawings (*.svg)"), QStringLiteral("svg"), ExportFormat::Svg, RasterOptions());
}

void Document::saveAsPDF()
{
    if (m_state == State::Shown && !refuseExportOfStoredPictures())
        askForDestination(tr("PDF documents (*.pdf)"), QStringLiteral("pdf"), ExportFormat::Pdf, RasterOptions());
}

void Document::exportAsPNG()
{
    if (m_state != State::Shown || refuseExportOfStoredPictures())
        return;
    QPointer<Document> self(this);
    // The size the picture is painted at, from the page's start tag: the
    // page is only ever read by librsvg in the painting worker.
    const QList<QByteArray> pages = PageSvg::pages(m_svgData, m_pageRanges);
    const QSizeF firstPageSize = pages.isEmpty() ? QSizeF() : PageSvg::pointSize(pages.first()).value_or(QSizeF());
    PngExportDialog::ask(window(), m_pngOptions, firstPageSize, [self](const std::optional<RasterOptions> &options) {
        if (!self)
            return;
        if (!options) {
            emit self->exportFinished(QString(), false);
            return;
        }
        self->m_pngOptions = *options;
        self->askForDestination(tr("PNG pictures (*.png)"), QStringLiteral("png"), ExportFormat::Png, *options);
    });
}

void Document::askForDestination(const QString &nameFilter, const QString &suffix, ExportFormat format,
                                 const RasterOptions &raster)
{
    QPointer<Document> self(this);
    SavePanel::PagedRequest request;
    request.nameFilter = nameFilter;
    request.defaultSuffix = suffix;
    request.suggestedPath = ExportLocation::suggestedPath(m_fileURL.toLocalFile(), suffix);
    const int pageCount = int(m_pageRanges.size());
    request.pageCount = pageCount;
    request.currentPage = m_windowController ? m_windowController->webViewContainer()->currentPage() + 1 : 1;
    // The panel tells what the name becomes: NAME-1.svg … NAME-3.svg.
    request.pageFilesFor = [format, pageCount](const QString &path, const QString &pagesText) {
        QString ignored;
        const std::optional<PageList> list =
            pagesText.isEmpty() ? std::optional<PageList>(PageList()) : PageList::parse(pagesText, &ignored);
        const std::optional<QList<int>> pages = list ? list->pagesOf(pageCount, &ignored) : std::nullopt;
        return pages ? OutputNames::allFiles(path, format, *pages, pageCount, {}) : QStringList();
    };
    SavePanel::shared()->beginPagedSheet(window(), request,
                                         [self, format, raster](const QString &path, const QString &pages) {
                                             if (!self)
                                                 return;
                                             if (path.isNull()) {
                                                 emit self->exportFinished(path, false);
                                                 return;
                                             }
                                             self->writeExport(path, format, raster, pages);
                                         });
}

void Document::writeExport(const QString &path, ExportFormat format, const RasterOptions &raster, const QString &pages)
{
    DrawingWriter::Target target;
    target.format = format;
    target.path = path;
    target.existing = ExistingOutput::Replace;
    target.raster = raster;
    QString error;
    if (!pages.isEmpty()) {
        const std::optional<PageList> list = PageList::parse(pages, &error);
        if (!list) {
            presentExportFailure(path, tr("Pages %1: %2").arg(pages, error));
            return;
        }
        target.pages = *list;
    }
    const ConvertedDrawing drawing{m_svgData, m_pageRanges, m_tempURLs};
    const QStringList files = DrawingWriter::plannedFiles(drawing, target, &error);
    if (files.isEmpty()) {
        presentExportFailure(path, error);
        return;
    }
    // Nothing is replaced unasked: one question for every page and bitmap
    // that exists, the name chosen among them.
    const QStringList existing = DrawingWriter::existingFiles(files);
    if (!existing.isEmpty() && !SavePanel::shared()->confirmReplacing(window(), existing)) {
        emit exportFinished(path, false);
        return;
    }
    OutputTransaction transaction;
    const DrawingWriter::Result result = DrawingWriter::write(drawing, target, transaction);
    if (!result.written) {
        logError(QStringLiteral("error: %1: %2").arg(path, result.error));
        presentExportFailure(path, result.error);
        return; // the transaction removes what was written
    }
    transaction.keep();
    emit exportFinished(result.paths.value(0), true);
}

void Document::presentExportFailure(const QString &path, const QString &reason)
{
    const QString informative = path.isEmpty() ? reason : tr("%1\n%2").arg(path, reason);
    AlertPresenter::shared()->runModal(tr("The drawing could not be saved."), informative, {QStringLiteral("OK")},
                                       window());
    emit exportFinished(path, false);
}

} // namespace tessaly
