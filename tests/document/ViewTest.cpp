/*
 * Tests what a shown drawing does on screen and what the web engine may run or load. Some tests
 * call static functions with a table of inputs and results. Others write a drawing into a
 * temporary folder, open it with openShown and drive the window through its slider, menu actions
 * and mouse events. They then read the outcome back from the container or, by script, from the
 * page. The last two tests publish a page of their own, load it into a bare container and withdraw
 * it at the end. Page state arrives asynchronously, so most checks of it poll rather than read
 * once.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentScheme.h"
#include "document/DocumentWebPage.h"
#include "document/LocalOnlyRequestInterceptor.h"
#include "document/SceneGraphChoice.h"
#include "document/WebEngineProcesses.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cmath>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Gives the scroll offset in CSS pixels, asked of the page by script. An answer that is not a pair
// becomes (-1, -1), which matches none of the positions the tests wait for, so a polling caller
// keeps trying.
QPointF scrollPosition(QWebEnginePage *page)
{
    const QVariantList xy = evaluate(page, QStringLiteral("[window.scrollX, window.scrollY]")).toList();
    return xy.size() == 2 ? QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()) : QPointF(-1, -1);
}

// An XHTML page of the converter's shape, above the given size, whose last
// element can be asked for.
QByteArray largePage(qsizetype minimumBytes)
{
    QByteArray page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800pt\" height=\"2000pt\">\n";
    int index = 0;
    // The closing part is added after the loop, so the finished page is longer than minimumBytes.
    // A rect line is at most 91 bytes, so 5 MiB takes more than 57,000 of them, which the test's
    // count of over 50,000 relies on.
    while (page.size() < minimumBytes) {
        // The remainders keep x below 700 and y below 1900, so the rects stay inside the 800pt by
        // 2000pt sheet however many are needed.
        page += "<rect x=\"" + QByteArray::number(index % 700) + "\" y=\"" + QByteArray::number(index % 1900)
            + "\" width=\"10.0000\" height=\"10.0000\" style=\"fill:#14a03c;stroke:none\"/>\n";
        ++index;
    }
    // This element stands after all the others, so finding it by its id shows that the page was
    // parsed to the end and not cut off.
    page += "<rect id=\"last\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>\n</svg>\n</body></html>\n";
    return page;
}

// The processes whose parent is `parent`, and whether each is one of the
// web engine's zygotes (renderers forked from one keep its command line).
QList<qint64> childrenOf(qint64 parent, bool zygotesOnly)
{
    // Walks /proc once and keeps the processes whose stat line names the parent. This sees direct
    // children; a caller wanting grandchildren calls it again with a child's id.
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // Entries such as "self" are not numbers and are passed over. A process may also end
        // between the listing and the opening of its file, and it then counts as gone.
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, not ")".
        const QByteArray line = stat.readAll();
        // Cutting two characters past the last ")" leaves the state as field 0 and the parent as
        // field 1: "42 (a b) S 7 1" becomes "S 7 1", so the parent is 7.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // A line too short to have a second field yields 0 here, which is no parent the tests ask
        // for.
        if (fields.value(1).toLongLong() != parent)
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The arguments in cmdline are separated by zero bytes, which a QByteArray search passes
        // over without stopping. A command line that cannot be opened counts as no zygote.
        if (zygotesOnly && !(commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains("--type=zygote")))
            continue;
        children.append(pid);
    }
    return children;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, so the two names must stay paired. As
// the class is defined in a .cpp file, its generated ViewTest.moc has to be included after it.
class ViewTest : public QObject
{
    Q_OBJECT
private slots:
    void sliderValueGivesMagnification_data();
    void sliderValueGivesMagnification();
    void zoomIsAbsolute();
    void viewMenuCommandsMoveTheSlider();
    void panKeepsTheGrabbedPointUnderThePointer_data();
    void panKeepsTheGrabbedPointUnderThePointer();
    void draggingTheDrawingScrollsIt_data();
    void draggingTheDrawingScrollsIt();
    void rightClickShowsNoMenu();
    void processFlagsKeepTheGivenOnes_data();
    void processFlagsKeepTheGivenOnes();
    void softwareSceneOnlyWithoutAGpuOrAChoice_data();
    void softwareSceneOnlyWithoutAGpuOrAChoice();
    void gpuDevicesAreFoundByName();
    void webEngineStartsOneZygote();
    void navigationStaysOnTheDocument_data();
    void navigationStaysOnTheDocument();
    void onlyLocalRequestsAreAllowed_data();
    void onlyLocalRequestsAreAllowed();
    void pageAboveFiveMegabytesIsDisplayed();
    void hairlinesAreAtLeastADevicePixel_data();
    void hairlinesAreAtLeastADevicePixel();
};

// The scale is exponential: the magnification is 4 to the power of the slider value. So 0.5 gives
// 2, and equal steps left and right give reciprocal zooms, 1 giving 4 and -1 giving 0.25.
void ViewTest::sliderValueGivesMagnification_data()
{
    QTest::addColumn<double>("slider");
    QTest::addColumn<double>("magnification");
    QTest::newRow("start") << 0.0 << 1.0;
    QTest::newRow("right end") << 1.0 << 4.0;
    QTest::newRow("left end") << -1.0 << 0.25;
    QTest::newRow("half way") << 0.5 << 2.0;
    // 4 to the power of -0.25 is about 0.7071, a value off the round numbers that a straight-line
    // scale through the other points would miss.
    QTest::newRow("quarter left") << -0.25 << std::pow(4.0, -0.25);
}

void ViewTest::sliderValueGivesMagnification()
{
    QFETCH(double, slider);
    QFETCH(double, magnification);
    QVERIFY(qAbs(CDRWebViewContainer::magnificationForSliderValue(slider) - magnification) < 1e-6);
}

// Checks that a slider position stands for one magnification, whatever the zoom was before. If the
// zoom were multiplied onto the last one, errors would build up along the list of positions.
void ViewTest::zoomIsAbsolute()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zoom.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{}));
    Document *document = openShown(path);
    QVERIFY(document);
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    auto *slider = windowFor(document)->window()->findChild<QSlider *>(QStringLiteral("zoomSlider"));
    QVERIFY(slider);

    // The list goes back to 50 from -50, repeats 50, when the slider emits no change, and jumps
    // from one end to the other. The zooms expected are 2, 0.5, 2, 2, 4, 0.25 and 1.
    const QList<int> positions{50, -50, 50, 50, 100, -100, 0};
    for (int position : positions) {
        slider->setValue(position);
        // The widget holds whole numbers, a hundredth of the slider value each, so position 50 is
        // the value 0.5.
        const double expected = std::pow(4.0, position / 100.0);
        QVERIFY2(qAbs(container->magnification() - expected) < 1e-6,
                 qPrintable(QStringLiteral("%1 at %2").arg(container->magnification()).arg(position)));
    }
    // The sheets are scaled, not the engine's page: one zoom value.
    QCOMPARE(container->webView()->zoomFactor(), 1.0);
}

// The menu commands and the slider must agree on one zoom, so both the slider's position and the
// container's magnification are checked after the commands.
void ViewTest::viewMenuCommandsMoveTheSlider()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("menu.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{}));
    Document *document = openShown(path);
    QVERIFY(document);
    auto *slider = windowFor(document)->window()->findChild<QSlider *>(QStringLiteral("zoomSlider"));
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    // The actions are looked up by object name below the window, so renaming one there means
    // renaming it here too.
    auto trigger = [document](const char *name) {
        windowFor(document)->window()->findChild<QAction *>(QLatin1String(name))->trigger();
    };

    trigger("actionActualSize");
    QCOMPARE(slider->value(), 0);
    QCOMPARE(container->magnification(), 1.0);
    trigger("actionZoomIn");
    QVERIFY(slider->value() > 0);
    QVERIFY(container->magnification() > 1.0);
    // Past the slider's 25 % the zoom goes on down to 5 %, the slider
    // staying at its end.
    for (int i = 0; i < 20; ++i)
        trigger("actionZoomOut");
    // Twenty steps have to bring the zoom from above 1 down to 0.05. Equal steps must therefore
    // shrink it by about 14 % or more each; with finer ones the loop would have to be longer.
    QCOMPARE(slider->value(), slider->minimum());
    QVERIFY(qAbs(container->magnification() - 0.05) < 1e-6);
    // The way back starts from a zoom the slider cannot show, so this also checks that the slider
    // leaves its end and returns to 0.
    trigger("actionActualSize");
    QCOMPARE(slider->value(), 0);
    QCOMPARE(container->magnification(), 1.0);
}

// The scroll change is the drag with its sign turned, divided by the magnification: the page
// scrolls against the pointer, and a CSS pixel covers as many screen pixels as the magnification
// says.
void ViewTest::panKeepsTheGrabbedPointUnderThePointer_data()
{
    QTest::addColumn<double>("magnification");
    QTest::addColumn<QPointF>("drag");         // pointer movement, y down
    QTest::addColumn<QPointF>("scrollChange"); // CSS pixels

    // 30 right and 20 up: the drawing moves 30 right and 20 up on screen.
    QTest::newRow("magnification 1") << 1.0 << QPointF(30, -20) << QPointF(-30, 20);
    QTest::newRow("magnification 2") << 2.0 << QPointF(30, -20) << QPointF(-15, 10);
    // Zoomed out, a short drag covers much of the drawing: -10 / 0.25 is -40, turned to 40, and 5
    // / 0.25 is 20, turned to -20.
    QTest::newRow("magnification 0.25") << 0.25 << QPointF(-10, 5) << QPointF(40, -20);
}

void ViewTest::panKeepsTheGrabbedPointUnderThePointer()
{
    QFETCH(double, magnification);
    QFETCH(QPointF, drag);
    QFETCH(QPointF, scrollChange);

    const QPointF start(200, 300);
    const QPointF press(50, 60);
    // The first row runs from (200, 300) to (170, 320). Start and press are kept apart so that the
    // result is seen to depend on the distance from the press, not on where the press was.
    const QPointF scroll = CDRWebViewContainer::panScrollPosition(start, press, press + drag, magnification);
    QCOMPARE(scroll, start + scrollChange);
    // On screen the grabbed point moved exactly as far as the pointer.
    QCOMPARE((start - scroll) * magnification, drag);
}

void ViewTest::draggingTheDrawingScrollsIt_data()
{
    QTest::addColumn<int>("sliderPosition");
    // Slider position 0 is magnification 1, and 50 is 4 to the power of 0.5, which is 2.
    QTest::newRow("magnification 1") << 0;
    QTest::newRow("magnification 2") << 50;
}

// Drags with real widget events and reads the result from the page, so it covers the path from the
// mouse target to the page's scroll offset, which the calculation test above does not touch.
void ViewTest::draggingTheDrawingScrollsIt()
{
    QFETCH(int, sliderPosition);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tall.cdr"));
    // The content has to be larger than the window both ways. Otherwise the page could not reach
    // (200, 300), or the drag would run into the end of the scroll range.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(600, 600), QSizeF(600, 600)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    windowFor(document)->window()->resize(600, 500);
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    // The zoom is set before scrolling, because changing the size of the sheets changes how far
    // the page can scroll.
    windowFor(document)->scaleSliderAction(sliderPosition / 100.0);
    QWebEnginePage *page = container->page();
    evaluate(page, QStringLiteral("window.scrollTo(200, 300)"));
    // The expected end is counted from this position, so the drag must not begin before the page
    // reports it.
    QTRY_COMPARE(scrollPosition(page), QPointF(200, 300));
    // The widget that takes the mouse may not exist yet at this point, so it is waited for before
    // its pointer is used.
    QTRY_VERIFY(container->mouseTarget() != nullptr);

    QWidget *target = container->mouseTarget();
    const QPoint press(150, 150);
    const QPoint drag(30, -20);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, press);
    // A move has no button of its own, hence NoButton, but lists the left one as held; without
    // that it would not read as a drag. The global position is mapped from the same point so that
    // both agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(press + drag), target->mapToGlobal(QPointF(press + drag)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, press + drag);

    // The sheets are scaled while the engine's page stays at 1: a pixel
    // dragged is a pixel scrolled at every magnification.
    const QPointF expected = QPointF(200, 300) - QPointF(drag);
    // The end expected is (170, 320) for both rows. Less than one pixel in all is allowed for
    // fractional offsets, and the wait covers the time the page needs to scroll.
    QTRY_VERIFY_WITH_TIMEOUT((scrollPosition(page) - expected).manhattanLength() < 1.0, 10000);
}

void ViewTest::rightClickShowsNoMenu()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("menu.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{}));
    Document *document = openShown(path);
    QVERIFY(document);
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    QTRY_VERIFY(container->mouseTarget() != nullptr);
    QWidget *target = container->mouseTarget();

    // An open QMenu is a window of its own, so it is found among the top-level widgets and not
    // below the container.
    const auto noMenuShows = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu *>(widget) && widget->isVisible())
                return false;
        }
        return true;
    };
    // A menu could come two ways. The page's own: the view hands it no
    // pointer event at all (its mouse filter decides while the click is
    // delivered), so the page, which counts the requests it sees, has seen
    // none once it answers the next script. The widgets': a context-menu
    // event is handled, and any menu shown, before sendEvent returns.
    QWebEnginePage *page = windowFor(document)->webViewContainer()->page();
    // The listener is set for the capture phase, so it counts a request before handlers further
    // down could stop it. The script ends in true so that the comparison confirms the listener is
    // in place before the click.
    QCOMPARE(evaluate(page,
                      QStringLiteral("window.contextMenus = 0; window.addEventListener('contextmenu', "
                                     "() => { window.contextMenus += 1; }, true); true"))
                 .toBool(),
             true);
    const QPoint where(40, 40);
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, where);
    QCOMPARE(evaluate(page, QStringLiteral("window.contextMenus")), QVariant(0));
    // Lets events queued by the click run first, since a menu opened by one of them would
    // otherwise be missed by the check.
    QCoreApplication::processEvents();
    QVERIFY2(noMenuShows(), "a context menu opened from the page");
    // The event goes to each widget from the innermost out to the window, so a handler at an outer
    // level is reached even if an inner one accepts the event.
    const auto widgets = std::initializer_list<QWidget *>{target, container->findChild<QWebEngineView *>(), container,
                                                          windowFor(document)->window()};
    for (QWidget *widget : widgets) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), widget->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(widget, &request);
        QVERIFY2(noMenuShows(), "a context menu opened from the widget");
    }
}

void ViewTest::processFlagsKeepTheGivenOnes_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("none") << QByteArray() << QByteArray("--no-unsandboxed-zygote");
    // Blanks alone count as no flags: they leave no leading space in the result.
    QTest::newRow("blank") << QByteArray("  ") << QByteArray("--no-unsandboxed-zygote");
    QTest::newRow("others") << QByteArray("--disable-gpu --lang=de")
                            << QByteArray("--disable-gpu --lang=de --no-unsandboxed-zygote");
    // A flag already given is not added again, and the order of the given flags stays as it was.
    QTest::newRow("ours already") << QByteArray("--no-unsandboxed-zygote --disable-gpu")
                                  << QByteArray("--no-unsandboxed-zygote --disable-gpu");
}

void ViewTest::processFlagsKeepTheGivenOnes()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, flags);
    QCOMPARE(WebEngineProcesses::flagsWith(given), flags);
}

void ViewTest::softwareSceneOnlyWithoutAGpuOrAChoice_data()
{
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<QByteArray>("rhiBackend");
    QTest::addColumn<bool>("gpu");
    QTest::addColumn<bool>("software");
    QTest::newRow("no GPU, no choice") << QByteArray() << QByteArray() << false << true;
    QTest::newRow("a GPU") << QByteArray() << QByteArray() << true << false;
    // This row and the next have no GPU either, so it is the user's setting alone that turns the
    // software scene off. Either of the two settings is enough.
    QTest::newRow("the user's Quick backend") << QByteArray("opengl") << QByteArray() << false << false;
    QTest::newRow("the user's graphics API") << QByteArray() << QByteArray("vulkan") << false << false;
}

void ViewTest::softwareSceneOnlyWithoutAGpuOrAChoice()
{
    QFETCH(QByteArray, quickBackend);
    QFETCH(QByteArray, rhiBackend);
    QFETCH(bool, gpu);
    QFETCH(bool, software);
    QCOMPARE(SceneGraphChoice::softwareWanted(quickBackend, rhiBackend, gpu), software);
}

// The folder to search is passed in, which lets the test stand a temporary one in for the device
// folder. A missing folder, an empty one and one holding just "by-path" all count as no GPU.
void ViewTest::gpuDevicesAreFoundByName()
{
    QTemporaryDir dri;
    QVERIFY(!SceneGraphChoice::hasGpuDevice(dri.filePath(QStringLiteral("missing"))));
    QVERIFY(!SceneGraphChoice::hasGpuDevice(dri.path()));
    QVERIFY(writeBytes(dri.filePath(QStringLiteral("by-path")), QByteArray()));
    QVERIFY(!SceneGraphChoice::hasGpuDevice(dri.path()));
    for (const QString &device : {QStringLiteral("card0"), QStringLiteral("renderD128")}) {
        // A new folder for each name shows that either device is enough by itself. The files are
        // empty, so it is the name that counts and not the contents.
        QTemporaryDir one;
        QVERIFY(writeBytes(one.filePath(device), QByteArray()));
        QVERIFY2(SceneGraphChoice::hasGpuDevice(one.path()), qPrintable(device));
    }
}

// With a drawing shown, the web engine runs one zygote (the one renderers
// come from, with the sandbox when there is one) and no second, unsandboxed
// one; the renderer runs under it.
void ViewTest::webEngineStartsOneZygote()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("processes.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{}));
    Document *document = openShown(path);
    QVERIFY(document);
    // The engine reads this variable when it starts, so the flag has to be set by then. Checking
    // it first tells a missing flag apart from a flag that had no effect.
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains(WebEngineProcesses::NoUnsandboxedZygote));

    // Other helper processes of the engine are children of this process too, so they are filtered
    // out by command line. The lambda below takes the first entry, which the size check
    // guarantees.
    const QList<qint64> zygotes = childrenOf(QCoreApplication::applicationPid(), true);
    QCOMPARE(zygotes.size(), 1);
    // The renderer: a child of the zygote, or of the one it forked into its
    // own namespace when the sandbox is on.
    auto rendererRuns = [&zygotes] {
        const QList<qint64> below = childrenOf(zygotes.first(), false);
        for (qint64 child : below)
            if (!childrenOf(child, false).isEmpty())
                return true;
        return !below.isEmpty();
    };
    QTRY_VERIFY(rendererRuns());
}

void ViewTest::navigationStaysOnTheDocument_data()
{
    QTest::addColumn<QUrl>("requested");
    QTest::addColumn<bool>("allowed");
    const QUrl document(QStringLiteral("tessaly-drawing:1234"));
    QTest::newRow("the drawing") << document << true;
    // A fragment leads to a place within the same page, so it does not make the address a
    // different one.
    QTest::newRow("a place in the drawing") << QUrl(QStringLiteral("tessaly-drawing:1234#page2")) << true;
    // The scheme alone is not enough: another drawing's address is refused although it has the
    // same one.
    QTest::newRow("another drawing") << QUrl(QStringLiteral("tessaly-drawing:5678")) << false;
    QTest::newRow("a web site") << QUrl(QStringLiteral("https://example.com/")) << false;
    QTest::newRow("a local file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    QTest::newRow("a script address") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
}

void ViewTest::navigationStaysOnTheDocument()
{
    QFETCH(QUrl, requested);
    QFETCH(bool, allowed);
    QCOMPARE(DocumentWebPage::isNavigationAllowed(requested, QUrl(QStringLiteral("tessaly-drawing:1234"))), allowed);
    // With no document address nothing may be opened, not even the address that is allowed in the
    // first row.
    QVERIFY(!DocumentWebPage::isNavigationAllowed(requested, QUrl()));
}

void ViewTest::onlyLocalRequestsAreAllowed_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("drawing") << QUrl(QStringLiteral("tessaly-drawing:1234")) << true;
    // Files may be loaded as parts of a page, though the navigation test refuses a file address as
    // the page itself. The two rules are separate and must not be merged.
    QTest::newRow("bitmap file") << QUrl(QStringLiteral("file:///tmp/A.bmp")) << true;
    QTest::newRow("inline data") << QUrl(QStringLiteral("data:image/png;base64,AAAA")) << true;
    QTest::newRow("https") << QUrl(QStringLiteral("https://example.com/track.png")) << false;
    QTest::newRow("http") << QUrl(QStringLiteral("http://example.com/")) << false;
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.com/x")) << false;
}

void ViewTest::onlyLocalRequestsAreAllowed()
{
    QFETCH(QUrl, url);
    QFETCH(bool, allowed);
    QCOMPARE(LocalOnlyRequestInterceptor::isAllowed(url), allowed);
}

// A bare container in the window, showing the published page; null when
// the page did not load.
CDRWebViewContainer *showInWindow(QWidget &window, const QUrl &url)
{
    window.resize(500, 400);
    // The window is the parent and so deletes the container. The pointer returned is good for as
    // long as the caller's window lives.
    auto *container = new CDRWebViewContainer(&window);
    container->resize(window.size());
    window.show();
    bool finished = false;
    bool ok = false;
    // Connected before the load begins, so that the signal cannot be missed. Two flags are kept
    // because a failed load also has to end the wait, which it does at once instead of at the
    // timeout.
    QObject::connect(container, &CDRWebViewContainer::drawingLoaded, &window, [&](bool loaded) {
        finished = true;
        ok = loaded;
    });
    container->loadDrawing(url);
    const bool loadedInTime = QTest::qWaitFor([&] { return finished; }, ConversionTimeoutMs);
    return loadedInTime && ok ? container : nullptr;
}

void ViewTest::pageAboveFiveMegabytesIsDisplayed()
{
    // One byte above 5 MiB, the smallest size that is over the limit named by the test.
    const QByteArray page = largePage(5 * 1024 * 1024 + 1);
    QVERIFY(page.size() > 5 * 1024 * 1024);
    // The page has to be published before the container can load it by address, and it is
    // withdrawn once the checks are done.
    const QUrl url = DocumentScheme::publish(page, QByteArrayLiteral("image/svg+xml"));

    QWidget window;
    CDRWebViewContainer *container = showInWindow(window, url);
    QVERIFY(container);
    QCOMPARE(evaluate(container->page(), QStringLiteral("document.getElementById('last') !== null")).toBool(), true);
    QVERIFY(evaluate(container->page(), QStringLiteral("document.getElementsByTagName('rect').length")).toInt()
            > 50000);
    DocumentScheme::withdraw(url);
}

void ViewTest::hairlinesAreAtLeastADevicePixel_data()
{
    QTest::addColumn<double>("magnification");
    QTest::newRow("actual size") << 1.0;
    QTest::newRow("zoomed in") << 4.0;
    QTest::newRow("zoomed out") << 0.25;
}

// An outline thinner than a device pixel is drawn one device pixel wide on
// screen at every zoom; outlines wide enough keep their own width.
void ViewTest::hairlinesAreAtLeastADevicePixel()
{
    QFETCH(double, magnification);
    // The svg: prefix is resolved by XML namespaces, so the page must be parsed as XML, as its
    // media type has it. The script below still finds the element as 'svg', since the selector
    // goes by local name.
    const QByteArray page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\">"
        "<body><svg:svg width=\"200pt\" height=\"100pt\" viewBox=\"0 0 200 100\">"
        "<svg:path id=\"hair\" d=\"M 10 20 L 190 20\" stroke=\"#000000\" stroke-width=\"0.05\"/>"
        "<svg:path id=\"thick\" d=\"M 10 60 L 190 60\" stroke=\"#000000\" stroke-width=\"6\"/>"
        "</svg:svg></body></html>";
    const QUrl url = DocumentScheme::publish(page, QByteArrayLiteral("image/svg+xml"));
    QWidget window;
    CDRWebViewContainer *container = showInWindow(window, url);
    QVERIFY(container);
    // The zoom changes after the page has loaded, so the outline widths must follow a change and
    // not just be right at the start.
    container->setMagnification(magnification);

    // Device pixels per user unit of the drawing, as the engine lays it out.
    const QString scale = QStringLiteral(
        "(function () { var m = document.querySelector('svg').getScreenCTM();"
        " return Math.sqrt(m.a * m.a + m.b * m.b) * window.devicePixelRatio; })()");
    // The computed width is text such as "0.75px", from which parseFloat takes the number. It is
    // in the drawing's user units, so it has to be multiplied by the scale to give device pixels.
    const auto width = [&](const char *id) {
        return evaluate(container->page(),
                        QStringLiteral("parseFloat(getComputedStyle(document.getElementById('%1'))"
                                       ".strokeWidth)")
                            .arg(QLatin1String(id)))
            .toDouble();
    };
    // With one device pixel per CSS pixel, a user unit is 1pt or 4/3 pixel at actual size, so 0.05
    // would be about 0.07 pixel and has to grow to 0.75 units. At zoom 0.25 it takes 3 units. The
    // limit of 0.99 leaves room for rounding, and polling gives the page time to restyle.
    QTRY_VERIFY_WITH_TIMEOUT(width("hair") * evaluate(container->page(), scale).toDouble() >= 0.99, 10000);
    // At zoom 0.25 this outline is still 6 / 3 = 2 pixels wide on such a screen, so it stays above
    // the minimum in all three rows and must keep its own width.
    QCOMPARE(width("thick"), 6.0);
    DocumentScheme::withdraw(url);
}

TESSALY_DOCUMENT_TEST_GROUP("view", ViewTest)

#include "ViewTest.moc"
