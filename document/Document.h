#pragma once

#include "conversion/ConversionError.h"
#include "worker/ConversionResult.h"
#include "document/ReloadSchedule.h"
#include "export/ConversionOptions.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QEventLoopLocker;
class QMainWindow;
class QThreadPool;

namespace tessaly {

class CDRWebViewContainer;
class ConversionWorker;
class DocumentWindow;
class DrawingFileWatch;
class LoadingPanel;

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
// and leaves the other documents open. What is shown (window, loading
// panel, zoom, popovers) is its DocumentWindow, made when the document is
// first shown.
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
    // Makes the window (hidden until converted) and shows the loading
    // panel; once shown, brings the window to the front instead.
    void showWindows();
    void close();
    // The user no longer wants the drawing while it is read: its conversion
    // stops (the reader is ended and its bitmaps removed) and the document
    // closes. A document already shown just closes.
    void cancelLoading();

    QUrl fileURL() const { return m_fileURL; }
    // What the reader learnt of the drawing (File > Properties); empty until
    // it has been read.
    const DrawingFacts &facts() const { return m_facts; }
    // Set when the reader refused the drawing and the document shows the
    // pictures CorelDRAW stored of its pages instead (StoredPicturePages):
    // the notice above them, the reason every export is refused.
    QString storedPictureNotice() const { return m_storedPictureNotice; }
    // True, after telling the user why, when the document shows stored
    // pictures: they are not the drawing, so nothing is exported or printed.
    bool refuseExportOfStoredPictures();
    QString displayName() const;
    QString windowTitle() const { return m_display; }
    State state() const { return m_state; }
    // The converted XHTML text; empty until the whole drawing is shown.
    const QByteArray &svgData() const { return m_svgData; }
    // Where each page lies in svgData(); empty until shown.
    const QList<CDR2SVG::PageRange> &pageRanges() const { return m_pageRanges; }
    QList<QUrl> tempURLs() const { return m_tempURLs; }

    // What shows the document; null until it is first shown.
    DocumentWindow *windowController() const { return m_windowController.get(); }
    QMainWindow *window() const;
    LoadingPanel *loadingPanel() const;
    CDRWebViewContainer *webViewContainer() const;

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
    void cdrLoadOperationDidFinish(const ConversionResult &result);
    void cdrLoadOperationDidFailWithError(const ConversionResult &result);

    // Export: ask for a destination and write the drawing there, as
    // tessaly-convert writes it (DrawingWriter): SVG and PNG one file per
    // page (NAME-1.svg ... for several pages), PDF one vector page per page.
    void saveAsSVG();
    void saveAsPDF();
    // Asks for the resolution and background first.
    void exportAsPNG();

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
    // An export finished: written is false when it failed or was cancelled.
    void exportFinished(const QString &path, bool written);

private:
    void setState(State state);
    DocumentWindow &makeWindowController();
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
    void presentExportFailure(const QString &path, const QString &reason);
    void askForDestination(const QString &nameFilter, const QString &suffix, ExportFormat format,
                           const RasterOptions &raster);
    void writeExport(const QString &path, ExportFormat format, const RasterOptions &raster, const QString &pages);

    QUrl m_fileURL;
    DrawingFacts m_facts;
    QString m_storedPictureNotice;
    QString m_display;
    State m_state = State::Read;
    std::unique_ptr<ConversionWorker> m_convertor;
    QByteArray m_svgData;
    QList<CDR2SVG::PageRange> m_pageRanges;
    // The pages shown while the drawing is read, until its result comes.
    QList<QByteArray> m_shownPages;
    // What Export as PNG offered last, for the next time.
    RasterOptions m_pngOptions;
    QList<QUrl> m_tempURLs;
    std::unique_ptr<DocumentWindow> m_windowController;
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
