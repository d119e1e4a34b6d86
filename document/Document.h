#pragma once

#include "conversion/ConversionError.h"
#include "worker/ConversionResult.h"
#include "document/ReloadSchedule.h"
#include "export/DrawingWriter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QEventLoopLocker;
class QThreadPool;

namespace tessaly {

class ConversionWorker;
class DrawingFileWatch;

// One open CorelDRAW file: its URL, its state, the result of its conversion
// and the temporary bitmaps that result refers to, which it deletes when it
// goes. Reading the file queues its conversion on the process-wide
// conversion queue; success shows the drawing, failure presents the error
// and closes the document. A drawing of several pages shows its first page
// as soon as the reader has written it and the next ones as they come
// (PartlyShown); the whole result replaces nothing on the screen when its
// pages are those shown, and only then can the drawing be exported or
// printed. The conversion runs in a child process, so a
// drawing that crashes or hangs the reader fails like any unreadable one
// and leaves the other documents open.
//
// It knows no window: what shows it (DocumentWindow, with the loading
// panel, zoom, popovers and the questions an export asks) follows its
// signals, and the document controller lets it go when it closes. A
// failure to read is told through AlertPresenter, which needs no window.
//
// Lives on the main thread and is owned through a shared_ptr (the document
// controller's, the queued operation's and its queued reports'). Everything
// but the conversion itself runs on the main thread: the conversion's
// result, bitmap list included, arrives as a value.
class Document : public QObject, public std::enable_shared_from_this<Document>
{
    Q_OBJECT
public:
    // PartlyShown: the window shows the pages read so far, more may come.
    enum class State { Read, Waiting, Converting, PartlyShown, Shown, Failed, Closed };
    Q_ENUM(State)

    Document();
    ~Document() override;

    // Creates the conversion service for the file and queues its
    // conversion; what it finds is reported later. Must be called on a
    // document owned by a shared_ptr.
    void readFromURL(const QUrl &url);
    // Its loading panel shows it: a document only read so far now waits
    // for its turn on the queue (Waiting).
    void showWhileReading();
    void close();
    // The user no longer wants the drawing while it is read: its conversion
    // stops (the reader is ended and its bitmaps removed) and the document
    // closes. A document already shown just closes.
    void cancelLoading();

    QUrl fileURL() const { return m_fileURL; }
    // What the reader learnt of the drawing (File > Properties); empty until
    // it has been read.
    const DrawingFacts &facts() const { return m_facts; }
    // Set when the reader refused the drawing, or read pages of it blank
    // that CorelDRAW's own pictures show drawn, and the document shows those
    // pictures instead (StoredPicturePages): the notice above them, the
    // reason every export is refused.
    QString storedPictureNotice() const { return m_storedPictureNotice; }
    // True when the reader refused the drawing and all that shows is the
    // stored pictures (not when some pages were read).
    bool showsOnlyStoredPictures() const { return m_showsOnlyStoredPictures; }
    QString displayName() const;
    QString windowTitle() const { return m_display; }
    State state() const { return m_state; }
    // The converted XHTML text; empty until the whole drawing is shown.
    const QByteArray &svgData() const { return m_svgData; }
    // Where each page lies in svgData(); empty until shown.
    const QList<CDR2SVG::PageRange> &pageRanges() const { return m_pageRanges; }
    QList<QUrl> tempURLs() const { return m_tempURLs; }
    // What exports and printing write: the text, its pages and bitmaps.
    ConvertedDrawing drawing() const { return ConvertedDrawing{m_svgData, m_pageRanges, m_tempURLs}; }

    // The serial queue on which every document's conversion runs.
    static QThreadPool *convertOperationQueue();
    // The child process's limits for the conversions queued from now on.
    static ConversionLimits conversionLimits();
    static void setConversionLimits(const ConversionLimits &limits);

    // Queued to the main thread by the load operation: it started, each page
    // as it was read, then its result. Both results take the bitmaps, which
    // the document deletes when it goes (at once when it was closed
    // meanwhile).
    void cdrLoadOperationWillStart();
    void cdrLoadOperationDidReadPage(const WorkerProtocol::Page &page);
    void cdrLoadOperationDidFinish(const ConversionResult &read);
    void cdrLoadOperationDidFailWithError(const ConversionResult &result);

    // What shows the document tells it that the drawing finished loading
    // into its view (ok false on failure): the bitmaps of a version read
    // again and replaced go, and drawingLoaded follows.
    void drawingDisplayed(bool ok);

    // Reads the file again, as when it changes on disk (DrawingFileWatch):
    // the new version replaces the drawing at the same page and zoom; one
    // that cannot be read leaves the drawing as it was, with a notice.
    void reload();

signals:
    void stateChanged(tessaly::Document::State state);
    // A reading again ended: read true when the new version is shown.
    void reloaded(bool read);
    // The drawing finished loading into the web view (ok false on failure).
    void drawingLoaded(bool ok);

    // What shows the document follows these. The first page read, as the
    // XHTML of a drawing of one page: shown at once, titled windowTitle().
    void firstPageRead(const QByteArray &xhtml);
    // Each later page while the drawing is read, as svgData() will hold it.
    void pageRead(const QByteArray &page);
    // The whole drawing is read (svgData()), with the state still as it
    // was: shownPagesKept when the pages shown so far are all of it, so
    // what shows stays; else svgData() replaces it, titled windowTitle().
    void drawingRead(bool shownPagesKept);
    // The file was read again and svgData() is its new version.
    void drawingReplaced();
    // A line to show above the drawing (the file is gone, its new version
    // unreadable); empty: none.
    void noticeChanged(const QString &text);

private:
    void setState(State state);
    void removeTemporaryFiles();
    // For a refused drawing with stored page pictures: shows them under the
    // notice; false when there are none to show.
    bool showStoredPictures(const ConversionResult &refused);
    void watchFile();
    void startReading();
    void reloadDidFinish(const ConversionResult &result);
    void reloadDidFail(const ConversionResult &result);
    void reloadEnded(bool read);
    bool showsPagesOf(const ConversionResult &result) const;

    QUrl m_fileURL;
    DrawingFacts m_facts;
    QString m_storedPictureNotice;
    bool m_showsOnlyStoredPictures = false;
    QString m_display;
    State m_state = State::Read;
    std::unique_ptr<ConversionWorker> m_convertor;
    QByteArray m_svgData;
    QList<CDR2SVG::PageRange> m_pageRanges;
    // The pages shown while the drawing is read, until its result comes.
    QList<QByteArray> m_shownPages;
    QList<QUrl> m_tempURLs;
    // Reading again after the file changed; the reader before it lives
    // until the queue has let go of it (the next reading starts).
    std::unique_ptr<DrawingFileWatch> m_fileWatch;
    ReloadSchedule m_reloads;
    std::unique_ptr<ConversionWorker> m_previousConvertor;
    // The bitmaps of the version replaced, removed once the new one shows.
    QList<QUrl> m_replacedBitmaps;
    // Keeps the application running from reading to closing, even when no
    // window shows yet (only the loading panel, which does not count).
    std::unique_ptr<QEventLoopLocker> m_keepsApplicationRunning;
};

} // namespace tessaly
