#include "document/Document.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "document/CDRLoadOperation.h"
#include "document/ConversionQueue.h"
#include "document/DrawingFileWatch.h"
#include "export/StoredPicturePages.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"

#include <QEventLoopLocker>
#include <QFile>
#include <QFileInfo>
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

void Document::setState(State state)
{
    // m_state changes before the signal goes out, so a slot that asks state() gets the new value.
    // Slots may run inside this call and even close the document.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Document::showWhileReading()
{
    if (m_state == State::Read)
        setState(State::Waiting);
}

void Document::drawingDisplayed(bool ok)
{
    emit drawingLoaded(ok);
    // The version a reload replaced leaves once the new one shows.
    for (const QUrl &url : std::as_const(m_replacedBitmaps))
        QFile::remove(url.toLocalFile());
    m_replacedBitmaps.clear();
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
    if (m_shownPages.size() > 1) {
        emit pageRead(page.text);
        return;
    }
    m_display = tr("Preview of %1").arg(displayName());
    emit firstPageRead(CDR2SVG::wrapPageTexts(m_shownPages).bytes);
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

void Document::cdrLoadOperationDidFinish(const ConversionResult &read)
{
    // Pages read blank while CorelDRAW's own pictures of them show a
    // drawing: the pictures instead, under the notice.
    const std::optional<StoredPicturePages::Shown> stored =
        m_state == State::Closed ? std::nullopt : StoredPicturePages::fromBlankPages(m_fileURL.toLocalFile(), read);
    const ConversionResult &result = stored ? stored->pages : read;
    if (m_reloads.isReading()) {
        m_storedPictureNotice = stored ? stored->notice : QString();
        reloadDidFinish(result);
        return;
    }
    if (stored)
        m_storedPictureNotice = stored->notice;
    // Even a document closed while converting takes its bitmaps, so that it
    // can delete them.
    m_tempURLs = result.bitmapFiles;
    m_facts = result.facts;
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
    emit drawingRead(keepShownPages);
    setState(State::Shown);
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
    if (m_state == State::Closed)
        return;
    // What shows hides first (pages already shown go with the loading
    // panel): a drawing cut short must not pass for a complete one, not
    // even behind the alert.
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
    // Set first: what shows the pictures puts the notice above them.
    m_storedPictureNotice = stored->notice;
    m_showsOnlyStoredPictures = true;
    cdrLoadOperationDidFinish(stored->pages);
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
    // What shows the document hides, and the controller lets it go.
    setState(State::Closed);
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
    // The report of the cancelled conversion comes later, finds Closed and removes the bitmaps
    // without raising an alert.
    close();
}

void Document::removeTemporaryFiles()
{
    for (const QUrl &url : std::as_const(m_tempURLs)) {
        logLine(QStringLiteral("Removing file at URL: %1").arg(url.toString(QUrl::FullyEncoded)));
        QFile::remove(url.toLocalFile());
    }
    // Emptying the list makes a repeated call harmless, such as the destructor's after a failed
    // conversion.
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
        if (m_state == State::Shown)
            emit noticeChanged(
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
    emit drawingReplaced();
    reloadEnded(true);
}

void Document::reloadDidFail(const ConversionResult &result)
{
    for (const QUrl &url : result.bitmapFiles)
        QFile::remove(url.toLocalFile());
    // What shows stays: a version half saved or broken is no reason to
    // lose the one the user was reading.
    if (m_state == State::Shown) {
        emit noticeChanged(tr("The new version of %1 could not be read; the drawing shows as it was.\n%2")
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

} // namespace tessaly
