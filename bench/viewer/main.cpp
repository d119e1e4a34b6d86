// tessaly-bench-viewer <drawing>… [--pages <drawing>…] [--thumbnails
// <drawing>…]: for each drawing,
// the time from opening it in the viewer to the first paint of its pages,
// next to the time the web engine alone needs to show the same XHTML; and
// the longest stall of the user-interface thread while the drawing opens,
// zooms and pans. For each drawing after --pages, which the viewer shows
// page by page, the time from opening it to its first page painted and to
// the whole drawing painted. For each drawing after --thumbnails, the
// sidebar of page thumbnails shown: the time until the pictures in view are
// drawn, how many were drawn, and the longest stall of the user-interface
// thread while the drawing is scrolled from its first page to its last
// with the sidebar following.

#include "bench/viewer/StallWatch.h"
#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "document/CDRWebViewContainer.h"
#include "document/Document.h"
#include "document/DocumentWindow.h"
#include "document/DocumentScheme.h"
#include "document/DocumentController.h"
#include "document/ThumbnailSidebar.h"
#include "document/SceneGraphChoice.h"
#include "document/WebEngineProcesses.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using tessaly::bench::StallWatch;

constexpr double FirstPaintRatioTarget = 1.5;
constexpr qint64 StallTargetMilliseconds = 100;
constexpr int PaintTimeoutMilliseconds = 10 * 60 * 1000;
const QByteArray DrawingMimeType = QByteArrayLiteral("image/svg+xml");
// The document window's web view is of about this size when it opens.
const QSize ViewSize(900, 651);

void print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

QString yesNo(bool holds)
{
    return holds ? QStringLiteral("yes") : QStringLiteral("NO");
}

// Runs the event loop until the condition holds; false on timeout.
bool waitUntil(const std::function<bool()> &condition, int timeoutMilliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMilliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Two animation frames after the request the page has been painted at least
// once; the flag is polled because script results come back asynchronously.
// The answers may arrive after this returns (or when the page goes), so they
// write into shared state, never into this frame.
bool waitForPaint(QWebEnginePage *page)
{
    page->runJavaScript(
        QStringLiteral("window.__benchPainted = false;"
                       "requestAnimationFrame(() => requestAnimationFrame(() => { window.__benchPainted = true; }));"));
    struct Poll
    {
        bool painted = false;
        bool asking = false;
    };
    const auto poll = std::make_shared<Poll>();
    return waitUntil(
        [&] {
            if (!poll->asking) {
                poll->asking = true;
                page->runJavaScript(QStringLiteral("window.__benchPainted === true"), [poll](const QVariant &result) {
                    poll->painted = result.toBool();
                    poll->asking = false;
                });
            }
            return poll->painted;
        },
        PaintTimeoutMilliseconds);
}

QByteArray convertedText(const QString &path)
{
    tessaly::BitmapRecorder recorder;
    tessaly::CDR2SVG conversion(path, recorder);
    tessaly::ConversionError error;
    conversion.convertToSVG(&error);
    recorder.removeRecordedFiles();
    return conversion.svgData();
}

// The web engine alone: a bare view on the documents' profile, fed the same
// bytes through the same scheme.
// The longest UI-thread gap while the bare view showed the drawing goes to
// *openStall when given: the web engine's own share of any stall.
qint64 engineAloneMilliseconds(const QByteArray &xhtml, const QSize &size, StallWatch *watch = nullptr,
                               qint64 *openStall = nullptr)
{
    QWebEngineView view;
    auto *page = new QWebEnginePage(tessaly::DocumentScheme::profile(), &view);
    view.setPage(page);
    view.resize(size);
    view.show();
    bool finished = false;
    bool ok = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    QElapsedTimer clock;
    clock.start();
    if (watch)
        watch->restart();
    const QUrl url = tessaly::DocumentScheme::publish(xhtml, DrawingMimeType);
    view.load(url);
    const bool shown = waitUntil([&] { return finished; }, PaintTimeoutMilliseconds) && ok && waitForPaint(page);
    const qint64 elapsed = clock.elapsed();
    if (watch && openStall)
        *openStall = watch->longestGapMilliseconds();
    tessaly::DocumentScheme::withdraw(url);
    return shown ? elapsed : -1;
}

struct ViewerRun
{
    qint64 firstPaintMilliseconds = -1;
    qint64 openStall = 0;
    qint64 zoomStall = 0;
    qint64 panStall = 0;
    qint64 longestBusy = 0; // the UI thread's own processor time in any one gap
    QSize viewSize;
};

// Opens the drawing as File > Open does; null when it could not be opened.
tessaly::Document *openDrawing(const QString &path)
{
    tessaly::Document *document = nullptr;
    tessaly::DocumentController::sharedDocumentController()->openDocumentWithContentsOfURL(
        QUrl::fromLocalFile(path), true,
        [&](tessaly::Document *opened, bool, const tessaly::ConversionError *) { document = opened; });
    return document;
}

// The window the document shows in.
tessaly::DocumentWindow *shownBy(const tessaly::Document *document)
{
    return tessaly::DocumentController::sharedDocumentController()->windowFor(document);
}

// Opens the drawing as a user would, then zooms through the slider's range
// and pans down the whole drawing, watching the user-interface thread.
ViewerRun viewerRun(const QString &path, StallWatch &watch)
{
    ViewerRun run;
    bool loaded = false;
    QElapsedTimer clock;
    clock.start();
    watch.restart();
    tessaly::Document *document = openDrawing(path);
    if (!document)
        return run;
    // Disconnected when this returns: the document may still report while it goes.
    QObject receiver;
    QObject::connect(document, &tessaly::Document::drawingLoaded, &receiver, [&](bool ok) { loaded = ok; });
    if (!waitUntil([&] { return loaded; }, PaintTimeoutMilliseconds))
        return run;
    QWebEnginePage *page = shownBy(document)->webViewContainer()->webView()->page();
    if (!waitForPaint(page))
        return run;
    run.firstPaintMilliseconds = clock.elapsed();
    run.openStall = watch.longestGapMilliseconds();
    run.longestBusy = watch.longestBusyMilliseconds();
    run.viewSize = shownBy(document)->webViewContainer()->webView()->size();

    watch.restart();
    for (double slider = -1.0; slider <= 1.0001; slider += 0.25) {
        shownBy(document)->scaleSliderAction(slider);
        waitForPaint(page);
    }
    shownBy(document)->actualSize();
    waitForPaint(page);
    run.zoomStall = watch.longestGapMilliseconds();
    run.longestBusy = std::max(run.longestBusy, watch.longestBusyMilliseconds());

    watch.restart();
    const double height = page->contentsSize().height();
    for (int step = 0; step <= 20; ++step) {
        page->runJavaScript(QStringLiteral("window.scrollTo(%1, %2)").arg(step * 10).arg(height * step / 20));
        waitForPaint(page);
    }
    run.panStall = watch.longestGapMilliseconds();
    run.longestBusy = std::max(run.longestBusy, watch.longestBusyMilliseconds());

    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

struct PagesRun
{
    int pages = 0;
    qint64 firstPageMilliseconds = -1;
    qint64 wholeMilliseconds = -1;
};

// Opens the drawing as a user would and waits for its first pages to be
// painted, then for the whole drawing.
PagesRun pagesRun(const QString &path)
{
    PagesRun run;
    QElapsedTimer clock;
    clock.start();
    tessaly::Document *document = openDrawing(path);
    if (!document)
        return run;
    QObject receiver;
    bool whole = false;
    bool failed = false;
    QObject::connect(document, &tessaly::Document::drawingLoaded, &receiver, [&](bool ok) {
        whole = ok;
        failed = !ok;
    });
    QObject::connect(document, &tessaly::Document::stateChanged, &receiver, [&](tessaly::Document::State state) {
        failed = failed || state == tessaly::Document::State::Failed || state == tessaly::Document::State::Closed;
    });
    if (!waitUntil([&] { return failed || shownBy(document); }, PaintTimeoutMilliseconds) || failed)
        return run;
    tessaly::CDRWebViewContainer *container = shownBy(document)->webViewContainer();
    if (!waitUntil([&] { return failed || container->isDrawingShown(); }, PaintTimeoutMilliseconds) || failed)
        return run;
    if (!waitForPaint(container->webView()->page()))
        return run;
    run.firstPageMilliseconds = clock.elapsed();
    if (!waitUntil([&] { return failed || whole; }, PaintTimeoutMilliseconds) || failed)
        return run;
    if (!waitForPaint(container->webView()->page()))
        return run;
    run.wholeMilliseconds = clock.elapsed();
    run.pages = container->pageCount();
    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

void printPagesTable(const QStringList &drawings)
{
    print(QString());
    print(QStringLiteral("viewer, page by page: open to the first page painted and to the whole drawing painted (ms)"));
    print(QStringLiteral("%1 %2 %3 %4")
              .arg(QStringLiteral("drawing"), -48)
              .arg(QStringLiteral("pages"), -6)
              .arg(QStringLiteral("first page"), -11)
              .arg(QStringLiteral("whole")));
    for (const QString &path : drawings) {
        const PagesRun run = pagesRun(path);
        print(QStringLiteral("%1 %2 %3 %4")
                  .arg(QFileInfo(path).fileName(), -48)
                  .arg(QString::number(run.pages), -6)
                  .arg(run.firstPageMilliseconds < 0 ? QStringLiteral("failed")
                                                     : QString::number(run.firstPageMilliseconds),
                       -11)
                  .arg(run.wholeMilliseconds < 0 ? QStringLiteral("failed") : QString::number(run.wholeMilliseconds)));
    }
}

struct ThumbnailsRun
{
    int pages = 0;
    qint64 inViewMilliseconds = -1;
    int firstPictures = 0;
    qint64 scrollStall = -1;
    int picturesOnTheWay = 0;
    int kept = 0;
};

// Every row the sidebar shows has its picture.
bool sidebarDrawn(const tessaly::ThumbnailSidebar &sidebar)
{
    const auto [first, last] = sidebar.plan().pagesInBand(sidebar.verticalScrollBar()->value(),
                                                          sidebar.viewport()->height());
    for (int page = first; first >= 0 && page <= last; ++page) {
        if (!sidebar.plan().isDrawn(page))
            return false;
    }
    return first >= 0 && !sidebar.plan().isBeingDrawn();
}

// Opens the drawing, shows its sidebar (as F9 does, without remembering
// it) and waits for the pictures in view, then scrolls the drawing down to
// its end in 20 steps, the sidebar following, watching the user-interface
// thread.
ThumbnailsRun thumbnailsRun(const QString &path, StallWatch &watch)
{
    ThumbnailsRun run;
    tessaly::Document *document = openDrawing(path);
    if (!document)
        return run;
    QObject receiver;
    bool loaded = false;
    QObject::connect(document, &tessaly::Document::drawingLoaded, &receiver, [&](bool ok) { loaded = ok; });
    if (!waitUntil([&] { return loaded; }, PaintTimeoutMilliseconds))
        return run;
    QWebEnginePage *page = document->webViewContainer()->webView()->page();
    tessaly::ThumbnailSidebar *sidebar = document->windowController()->thumbnailSidebar();
    waitForPaint(page);
    QElapsedTimer clock;
    clock.start();
    sidebar->show();
    if (!waitUntil([&] { return sidebarDrawn(*sidebar); }, PaintTimeoutMilliseconds))
        return run;
    run.inViewMilliseconds = clock.elapsed();
    run.firstPictures = sidebar->plan().picturesMade();
    run.pages = sidebar->plan().pageCount();

    watch.restart();
    const double height = page->contentsSize().height();
    for (int step = 1; step <= 20; ++step) {
        page->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(height * step / 20));
        waitForPaint(page);
        waitUntil([&] { return sidebarDrawn(*sidebar); }, PaintTimeoutMilliseconds);
    }
    run.scrollStall = watch.longestGapMilliseconds();
    run.picturesOnTheWay = sidebar->plan().picturesMade() - run.firstPictures;
    run.kept = sidebar->plan().drawnCount();
    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

void printThumbnailsTable(const QStringList &drawings, StallWatch &watch)
{
    print(QString());
    print(QStringLiteral("viewer, page thumbnails: sidebar shown to the pictures in view drawn (ms), pictures drawn "
                         "for them; longest UI-thread gap scrolling to the end in 20 steps, target <= %1 ms, "
                         "pictures drawn on the way and kept at the end")
              .arg(StallTargetMilliseconds));
    print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
              .arg(QStringLiteral("drawing"), -32)
              .arg(QStringLiteral("pages"), -6)
              .arg(QStringLiteral("in view ms"), -11)
              .arg(QStringLiteral("drawn"), -6)
              .arg(QStringLiteral("scroll gap"), -11)
              .arg(QStringLiteral("on the way"), -11)
              .arg(QStringLiteral("kept")));
    for (const QString &path : drawings) {
        const ThumbnailsRun run = thumbnailsRun(path, watch);
        print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                  .arg(QFileInfo(path).fileName(), -32)
                  .arg(QString::number(run.pages), -6)
                  .arg(run.inViewMilliseconds < 0 ? QStringLiteral("failed")
                                                  : QString::number(run.inViewMilliseconds),
                       -11)
                  .arg(QString::number(run.firstPictures), -6)
                  .arg(QString::number(run.scrollStall), -11)
                  .arg(QString::number(run.picturesOnTheWay), -11)
                  .arg(QString::number(run.kept)));
    }
}

void warmUp()
{
    // The first view starts the web engine's processes; that cost belongs
    // to neither side.
    engineAloneMilliseconds(
        QByteArrayLiteral("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<body><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"
                          "</body></html>"),
        ViewSize);
}

} // namespace

int main(int argc, char *argv[])
{
    tessaly::DocumentScheme::registerScheme();
    tessaly::WebEngineProcesses::configure();
    tessaly::SceneGraphChoice::configure();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    const QStringList arguments = QApplication::arguments().mid(1);
    const qsizetype thumbnailsMarker = arguments.indexOf(QStringLiteral("--thumbnails"));
    const QStringList withThumbnails = thumbnailsMarker < 0 ? QStringList() : arguments.mid(thumbnailsMarker + 1);
    const QStringList before = arguments.mid(0, thumbnailsMarker);
    const qsizetype pagesMarker = before.indexOf(QStringLiteral("--pages"));
    const QStringList drawings = before.mid(0, pagesMarker);
    const QStringList pageByPage = pagesMarker < 0 ? QStringList() : before.mid(pagesMarker + 1);
    if (drawings.isEmpty() && pageByPage.isEmpty() && withThumbnails.isEmpty()) {
        std::fputs("usage: tessaly-bench-viewer <drawing>... [--pages <drawing>...] [--thumbnails <drawing>...]\n",
                   stderr);
        return 2;
    }

    StallWatch watch;
    warmUp();
    print(QStringLiteral("viewer: open to first paint (ms) against the web engine alone on the same XHTML, "
                         "target ratio <= %1; longest UI-thread gap (10 ms ticks), target <= %2 ms; "
                         "(engine): the bare view's own longest gap while it shows the drawing")
              .arg(FirstPaintRatioTarget, 0, 'f', 1)
              .arg(StallTargetMilliseconds));
    print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
              .arg(QStringLiteral("drawing"), -16)
              .arg(QStringLiteral("XHTML MB"), -9)
              .arg(QStringLiteral("engine ms"), -10)
              .arg(QStringLiteral("ours ms"), -9)
              .arg(QStringLiteral("ratio"), -7)
              .arg(QStringLiteral("open gap"), -9)
              .arg(QStringLiteral("(engine)"), -9)
              .arg(QStringLiteral("zoom gap"), -9)
              .arg(QStringLiteral("pan gap"), -8)
              .arg(QStringLiteral("busy ms"), -8)
              .arg(QStringLiteral("holds")));
    bool allHold = true;
    for (const QString &path : drawings) {
        const ViewerRun ours = viewerRun(path, watch);
        const QByteArray xhtml = convertedText(path);
        qint64 engineStall = 0;
        const qint64 engine = engineAloneMilliseconds(xhtml, ViewSize, &watch, &engineStall);
        const double ratio =
            engine > 0 && ours.firstPaintMilliseconds > 0 ? double(ours.firstPaintMilliseconds) / double(engine) : 0.0;
        const bool holds = ratio > 0 && ratio <= FirstPaintRatioTarget && ours.openStall <= StallTargetMilliseconds
            && ours.zoomStall <= StallTargetMilliseconds && ours.panStall <= StallTargetMilliseconds;
        allHold = allHold && holds;
        print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                  .arg(QFileInfo(path).fileName(), -16)
                  .arg(QString::number(xhtml.size() / 1e6, 'f', 1), -9)
                  .arg(QString::number(engine), -10)
                  .arg(QString::number(ours.firstPaintMilliseconds), -9)
                  .arg(QString::number(ratio, 'f', 2), -7)
                  .arg(QString::number(ours.openStall), -9)
                  .arg(QString::number(engineStall), -9)
                  .arg(QString::number(ours.zoomStall), -9)
                  .arg(QString::number(ours.panStall), -8)
                  .arg(QString::number(ours.longestBusy), -8)
                  .arg(yesNo(holds)));
        if (ours.viewSize != ViewSize)
            print(QStringLiteral("    (document view %1x%2, bare view %3x%4)")
                      .arg(ours.viewSize.width())
                      .arg(ours.viewSize.height())
                      .arg(ViewSize.width())
                      .arg(ViewSize.height()));
    }
    if (!pageByPage.isEmpty())
        printPagesTable(pageByPage);
    if (!withThumbnails.isEmpty())
        printThumbnailsTable(withThumbnails, watch);
    tessaly::DocumentController::sharedDocumentController()->closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return allHold ? 0 : 1;
}
