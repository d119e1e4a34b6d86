/*
 * Checks the zoom of a document window at two levels. The first tests call ZoomModel directly,
 * without a window: its static functions turn page and window sizes, slider positions, wheel turns
 * and anchors into numbers, and an instance holds the current zoom together with the fit it
 * follows. The later tests write a drawing into a temporary folder, open it and drive the window,
 * expecting the model, the controls and the sheet measured in the web page to agree. The model
 * changes at once but the page redraws later, so sheet sizes are waited for before positions are
 * measured.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/ZoomModel.h"

#include <QLabel>
#include <QMainWindow>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cmath>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// The visible area in CSS pixels, without the scroll bars, as clientWidth and clientHeight leave
// them out. If the script gives back something other than two values the result is an invalid size
// of -1 by -1, in which no sheet can fit.
QSizeF clientSize(QWebEnginePage *page)
{
    const QVariantList size = evaluate(page,
                                       QStringLiteral("[document.documentElement.clientWidth,"
                                                      " document.documentElement.clientHeight]"))
                                  .toList();
    return size.size() == 2 ? QSizeF(size.at(0).toDouble(), size.at(1).toDouble()) : QSizeF();
}

// Gives (-1, -1) when the script's answer is not a pair. That differs from the position waited for
// below, so a retrying comparison goes on asking instead of passing by accident.
QPointF scrollPosition(QWebEnginePage *page)
{
    const QVariantList xy = evaluate(page, QStringLiteral("[window.scrollX, window.scrollY]")).toList();
    return xy.size() == 2 ? QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()) : QPointF(-1, -1);
}

// The tolerance is absolute and inclusive. The default suits pure arithmetic; callers measuring
// sheets pass 1.0 for one CSS pixel, and those comparing shares of a sheet pass 0.005. A NaN on
// either side makes the comparison false, so it fails the check.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot named like a test with _data
// added fills the table whose rows that test runs through. The tests share no members: each builds
// its own model or document, so one can be moved or run alone.
class ZoomTest : public QObject
{
    Q_OBJECT
private slots:
    void fitsShowThePage_data();
    void fitsShowThePage();
    void zoomIsHeldWithinItsRange_data();
    void zoomIsHeldWithinItsRange();
    void sliderFollowsTheZoomAndIsPinnedAtItsEnds_data();
    void sliderFollowsTheZoomAndIsPinnedAtItsEnds();
    void anchoredZoomKeepsThePointUnderTheAnchor_data();
    void anchoredZoomKeepsThePointUnderTheAnchor();
    void stepsAndWheelTurnsUndoEachOther();
    void aFitIsFollowedUntilAnotherZoomIsChosen();
    void newWindowShowsTheWholeFirstPage();
    void fittedWindowStaysFittedWhenResized();
    void everyControlMovesTheOneZoom();
    void ctrlWheelAndPinchZoomAboutThePointer();
};

void ZoomTest::fitsShowThePage_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("visible");
    QTest::addColumn<double>("fitPage");
    QTest::addColumn<double>("fitWidth");

    // Gaps of 24 on every side and 16 kept for the scroll bar: a page of
    // 352 × 552 takes 400 × 600 with its gaps, 416 of the visible width.
    const QSizeF page(352, 552);
    QTest::newRow("exactly fitting") << page << QSizeF(416, 600) << 1.0 << 1.0;
    // The gaps grow with the page, so they belong in the divisor: the width gives (816 - 16) / 400
    // = 2 and the height 600 / 600 = 1. Fitting the page takes the smaller, fitting the width
    // ignores the height. Taking fixed gaps off the window instead would give 752 / 352, about
    // 2.14.
    QTest::newRow("wide window: the height decides") << page << QSizeF(816, 600) << 1.0 << 2.0;
    QTest::newRow("tall window: the width decides") << page << QSizeF(416, 1800) << 1.0 << 1.0;
    // Both directions agree on a half: (216 - 16) / 400 and 300 / 600.
    QTest::newRow("small window") << page << QSizeF(216, 300) << 0.5 << 0.5;
    QTest::newRow("landscape page") << QSizeF(552, 352) << QSizeF(616, 800) << 1.0 << 1.0;
    // With its gaps the page takes 50 × 50, so 5000 / 50 would be a zoom of 100; the upper limit
    // brings it down to 16.
    QTest::newRow("tiny page: at most 1600 %") << QSizeF(2, 2) << QSizeF(5016, 5000) << 16.0 << 16.0;
    // 800 / 100048 is about 0.008, below the lower limit, so the page does not fit even at the
    // zoom returned.
    QTest::newRow("huge page: at least 5 %") << QSizeF(100000, 100000) << QSizeF(816, 600) << 0.05 << 0.05;
}

void ZoomTest::fitsShowThePage()
{
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, visible);
    QFETCH(double, fitPage);
    QFETCH(double, fitWidth);
    QVERIFY2(near(ZoomModel::fitPageZoom(page, visible), fitPage),
             qPrintable(QString::number(ZoomModel::fitPageZoom(page, visible))));
    QVERIFY2(near(ZoomModel::fitWidthZoom(page, visible), fitWidth),
             qPrintable(QString::number(ZoomModel::fitWidthZoom(page, visible))));
}

void ZoomTest::zoomIsHeldWithinItsRange_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("held");
    QTest::newRow("within") << 2.5 << 2.5;
    QTest::newRow("smallest") << 0.05 << 0.05;
    QTest::newRow("below") << 0.01 << 0.05;
    QTest::newRow("zero") << 0.0 << 0.05;
    QTest::newRow("largest") << 16.0 << 16.0;
    QTest::newRow("above") << 40.0 << 16.0;
    // Comparisons with NaN are false, so neither limit would catch it; the model has to treat it
    // separately and falls back to actual size.
    QTest::newRow("not a number") << std::nan("") << 1.0;
}

void ZoomTest::zoomIsHeldWithinItsRange()
{
    QFETCH(double, requested);
    QFETCH(double, held);
    ZoomModel model;
    // None of the rows ends at 3.0, so starting there makes each request a real change. With the
    // model's initial zoom as the start, a row ending at that same value could not show whether a
    // signal was sent.
    model.setZoom(3.0);
    QSignalSpy changed(&model, &ZoomModel::zoomChanged);
    model.setZoom(requested);
    QCOMPARE(model.zoom(), held);
    // One signal per change, also when the request was out of range: 40.0 arrives as a single
    // change to 16.0, not as one to 40.0 and a second back to the limit.
    QCOMPARE(changed.size(), held == 3.0 ? 0 : 1);
}

void ZoomTest::sliderFollowsTheZoomAndIsPinnedAtItsEnds_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("slider");
    QTest::addColumn<QString>("text");
    // The slider's scale is logarithmic, the zoom's logarithm to base 4: 1 sits in the middle at
    // 0, 4 at the right end and 0.25 at the left. Equal distances therefore mean equal factors,
    // and 200 % lies halfway to the right, since 4 to the power 0.5 is 2.
    QTest::newRow("actual size") << 1.0 << 0.0 << QStringLiteral("100 %");
    QTest::newRow("400 %") << 4.0 << 1.0 << QStringLiteral("400 %");
    QTest::newRow("25 %") << 0.25 << -1.0 << QStringLiteral("25 %");
    QTest::newRow("200 %") << 2.0 << 0.5 << QStringLiteral("200 %");
    QTest::newRow("125 %") << 1.25 << std::log(1.25) / std::log(4.0) << QStringLiteral("125 %");
    // The logarithm of 16 to base 4 is 2, twice the slider's reach, so the position stops at 1
    // while the text still shows the real zoom. Such positions cannot give the zoom back, which is
    // why the return trip is checked only between 0.25 and 4.
    QTest::newRow("1600 %: pinned right") << 16.0 << 1.0 << QStringLiteral("1600 %");
    QTest::newRow("5 %: pinned left") << 0.05 << -1.0 << QStringLiteral("5 %");
}

void ZoomTest::sliderFollowsTheZoomAndIsPinnedAtItsEnds()
{
    QFETCH(double, zoom);
    QFETCH(double, slider);
    QFETCH(QString, text);
    QVERIFY(near(ZoomModel::sliderValueForZoom(zoom), slider));
    QCOMPARE(ZoomModel::percentText(zoom), text);
    // Within the slider's range, its position gives the zoom back.
    if (zoom >= 0.25 && zoom <= 4.0)
        QVERIFY(near(ZoomModel::zoomForSliderValue(slider), zoom, 1e-6 * zoom));
}

void ZoomTest::anchoredZoomKeepsThePointUnderTheAnchor_data()
{
    QTest::addColumn<QPointF>("scroll");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("in at the top left") << QPointF(0, 0) << QPointF(0, 0) << 1.0 << 2.0;
    // The anchor is measured from the window's corner, so the drawing's point is scroll plus
    // anchor, here (350, 420). At 1.5 it lies at (525, 630), and taking the anchor off again gives
    // a scroll of (275, 510).
    QTest::newRow("in at the pointer") << QPointF(100, 300) << QPointF(250, 120) << 1.0 << 1.5;
    // The point (940, 1600) at zoom 3 moves to about (156.7, 266.7) at 0.5, which asks for a
    // vertical scroll of about -133. The function has to return that negative value as it is;
    // cutting it off at zero would move the point and fail this row.
    QTest::newRow("out at the pointer") << QPointF(900, 1200) << QPointF(40, 400) << 3.0 << 0.5;
    QTest::newRow("to the largest") << QPointF(10, 20) << QPointF(300, 200) << 4.0 << 16.0;
}

void ZoomTest::anchoredZoomKeepsThePointUnderTheAnchor()
{
    QFETCH(QPointF, scroll);
    QFETCH(QPointF, anchor);
    QFETCH(double, from);
    QFETCH(double, to);
    const QPointF after = ZoomModel::scrollKeepingAnchor(scroll, anchor, from, to);
    // The drawing's point (at zoom 1) under the anchor, before and after.
    const QPointF before = (scroll + anchor) / from;
    const QPointF now = (after + anchor) / to;
    QVERIFY2(
        near(before.x(), now.x()) && near(before.y(), now.y()),
        qPrintable(QStringLiteral("%1,%2 became %3,%4").arg(before.x()).arg(before.y()).arg(now.x()).arg(now.y())));
}

void ZoomTest::stepsAndWheelTurnsUndoEachOther()
{
    // Steps must be exact inverses, or zooming in and out again would drift away from the starting
    // value. 1.3 is not a round step from 100 %, so this also rules out snapping to fixed stops.
    QVERIFY(near(ZoomModel::zoomedOut(ZoomModel::zoomedIn(1.3)), 1.3));
    QVERIFY(ZoomModel::zoomedIn(1.0) > 1.0);
    // 120 is the angle Qt reports for one notch of an ordinary wheel. Turning back by the same
    // angle has to restore the zoom, and below, a turn twice as far has to zoom out further.
    QVERIFY(near(ZoomModel::zoomedByWheel(ZoomModel::zoomedByWheel(0.7, 120), -120), 0.7));
    QVERIFY(ZoomModel::zoomedByWheel(1.0, 120) > 1.0);
    QVERIFY(ZoomModel::zoomedByWheel(1.0, -240) < ZoomModel::zoomedByWheel(1.0, -120));
    // At the limits a step leaves the value where it is. The comparison is exact, so the result
    // must be the limit itself and not a value close to it.
    QCOMPARE(ZoomModel::zoomedIn(16.0), 16.0);
    QCOMPARE(ZoomModel::zoomedOut(0.05), 0.05);
    // A step moves the slider a quarter of its half-range.
    QVERIFY(near(ZoomModel::sliderValueForZoom(ZoomModel::zoomedIn(1.0)), 0.25));
}

void ZoomTest::aFitIsFollowedUntilAnotherZoomIsChosen()
{
    const QSizeF page(600, 800);
    ZoomModel model;
    // The height decides here: 300 / 848, about 0.354, against 384 / 648 for the width. In the
    // larger area below it is 900 / 848, about 1.061, so a model that kept its old zoom would be
    // noticed.
    model.fitTo(ZoomModel::Fit::Page, page, QSizeF(400, 300));
    QCOMPARE(model.fit(), ZoomModel::Fit::Page);
    QVERIFY(near(model.zoom(), ZoomModel::fitPageZoom(page, QSizeF(400, 300))));
    model.visibleSizeChanged(page, QSizeF(1200, 900));
    QVERIFY(near(model.zoom(), ZoomModel::fitPageZoom(page, QSizeF(1200, 900))));

    model.fitTo(ZoomModel::Fit::Width, page, QSizeF(1200, 900));
    // Only the width shrinks, and the followed fit gives 484 / 648, about 0.747.
    model.visibleSizeChanged(page, QSizeF(500, 900));
    QVERIFY(near(model.zoom(), ZoomModel::fitWidthZoom(page, QSizeF(500, 900))));
    // An empty area (a window being mapped) changes nothing.
    model.visibleSizeChanged(page, QSizeF());
    QVERIFY(near(model.zoom(), ZoomModel::fitWidthZoom(page, QSizeF(500, 900))));

    // Setting a zoom directly ends the fit, so the size change that follows must not touch it. The
    // same holds for zooms that come from the controls, as the resize test checks with a menu
    // action.
    model.setZoom(2.0);
    QCOMPARE(model.fit(), ZoomModel::Fit::None);
    model.visibleSizeChanged(page, QSizeF(300, 300));
    QCOMPARE(model.zoom(), 2.0);
}

// A new window takes part of the screen and shows its first page whole.
void ZoomTest::newWindowShowsTheWholeFirstPage()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fit.cdr"));
    // The third page is turned on its side and so wider than the first. The expected fit is worked
    // out from the first page alone.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(210, 297), QSizeF(210, 297), QSizeF(297, 210)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    QMainWindow *window = document->window();
    const QSize screen = window->screen()->availableSize();
    QVERIFY(window->width() <= screen.width() && window->height() <= screen.height());
    QVERIFY(window->width() >= screen.width() / 2 && window->height() >= screen.height() / 2);

    DocumentWindow *shown = document->windowController();
    CDRWebViewContainer *container = document->webViewContainer();
    // The page writer's units are points, shown one CSS pixel each at 100 %.
    const QSizeF a4(210 / 25.4 * 72, 297 / 25.4 * 72);
    // Worked out once, from the viewport as it is after opening, so the comparison below relies on
    // that size staying the same while the zoom settles.
    const double fitted = ZoomModel::fitPageZoom(a4, container->viewportSize());
    QTRY_VERIFY2(near(shown->zoomModel()->zoom(), fitted),
                 qPrintable(QStringLiteral("%1 for %2").arg(shown->zoomModel()->zoom()).arg(fitted)));
    QCOMPARE(shown->zoomText(), ZoomModel::percentText(fitted));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("zoomPercentLabel"))->text(), shown->zoomText());
    // The web engine's own zoom has to stay at 1: the model's zoom is already in the sheet's size,
    // and a second factor would multiply with it.
    QCOMPARE(container->webView()->zoomFactor(), 1.0);

    const QSizeF visible = clientSize(container->page());
    // The label and the model can be right before the page has been laid out again. Waiting for
    // the sheet's width first keeps the edges below from being measured in the old layout.
    QTRY_VERIFY(near(firstSheet(container->page()).width(), a4.width() * fitted, 1.0));
    const QRectF sheet = firstSheet(container->page());
    QVERIFY2(sheet.left() >= 0 && sheet.top() >= 0 && sheet.right() <= visible.width()
                 && sheet.bottom() <= visible.height(),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(sheet.left())
                            .arg(sheet.top())
                            .arg(sheet.width())
                            .arg(sheet.height())
                            .arg(visible.width())
                            .arg(visible.height())));
    // Centred across.
    QVERIFY(std::abs(sheet.left() - (visible.width() - sheet.right())) <= 2.0);
}

// The first load's fit and the View menu's fits follow the window's size;
// a zoom chosen by hand stays as it is.
void ZoomTest::fittedWindowStaysFittedWhenResized()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("resize.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(210, 297)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    ZoomModel *model = document->windowController()->zoomModel();
    CDRWebViewContainer *container = document->webViewContainer();
    // About 595.28 × 841.89 CSS pixels at 100 %.
    const QSizeF a4(210 / 25.4 * 72, 297 / 25.4 * 72);
    QTRY_COMPARE(model->fit(), ZoomModel::Fit::Page);

    QMainWindow *window = document->window();
    window->resize(window->size() / 2);
    // The macro evaluates the whole expression again on each try, so the viewport is read afresh
    // while the resize is still on its way.
    QTRY_VERIFY(near(model->zoom(), ZoomModel::fitPageZoom(a4, container->viewportSize())));
    QTRY_VERIFY(near(firstSheet(container->page()).width(), a4.width() * model->zoom(), 1.0));

    // The fit is switched before the window grows, so the new zoom can only come from following
    // the width and not from the page fit chosen at loading.
    document->window()->findChild<QAction *>(QStringLiteral("actionFitWidth"))->trigger();
    window->resize(window->size() * 3 / 2);
    QTRY_VERIFY(near(model->zoom(), ZoomModel::fitWidthZoom(a4, container->viewportSize())));

    document->window()->findChild<QAction *>(QStringLiteral("actionZoomIn"))->trigger();
    const double chosen = model->zoom();
    const QSizeF before = container->viewportSize();
    window->resize(window->size() / 2);
    // Wait until the resize has reached the viewport. Without this the checks below would run
    // before there was something to react to, and would pass even if the zoom still followed the
    // window.
    QTRY_VERIFY(container->viewportSize() != before);
    QCOMPARE(model->fit(), ZoomModel::Fit::None);
    QCOMPARE(model->zoom(), chosen);
}

// The slider, the menu, the fits and the model all move one value, which
// the slider, the percentage and the sheets follow.
void ZoomTest::everyControlMovesTheOneZoom()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    ZoomModel *model = shown->zoomModel();
    CDRWebViewContainer *container = document->webViewContainer();
    auto *slider = document->window()->findChild<QSlider *>(QStringLiteral("zoomSlider"));
    auto *percent = document->window()->findChild<QLabel *>(QStringLiteral("zoomPercentLabel"));
    auto trigger = [document](const char *name) {
        document->window()->findChild<QAction *>(QLatin1String(name))->trigger();
    };
    const double side = 100 / 25.4 * 72;
    // Waits up to ten seconds for the first sheet to reach the size for this zoom, within one
    // pixel: at 2.0 that is 283.46 × 2, about 566.9. On a timeout it logs the last rectangle, as
    // the caller's QVERIFY would only report false.
    auto sheetFollows = [&](double zoom) {
        const bool ok =
            QTest::qWaitFor([&] { return near(firstSheet(container->page()).width(), side * zoom, 1.0); }, 10000);
        if (!ok)
            qWarning() << "sheet" << firstSheet(container->page()) << "for" << side * zoom;
        return ok;
    };

    // 10 lies beyond the slider's end at 4. The slider moves to its maximum, and that move must
    // not be read back as a new zoom of 4, so the label and the sheet are checked at 1000 %.
    model->setZoom(10.0);
    QCOMPARE(slider->value(), slider->maximum());
    QCOMPARE(percent->text(), QStringLiteral("1000 %"));
    QVERIFY(sheetFollows(10.0));

    // The widget counts in whole hundredths, so 50 stands for 0.5 and gives a zoom of 2.
    slider->setValue(50);
    QVERIFY(near(model->zoom(), 2.0));
    QCOMPARE(percent->text(), QStringLiteral("200 %"));
    QVERIFY(sheetFollows(2.0));

    trigger("actionActualSize");
    QCOMPARE(model->zoom(), 1.0);
    QCOMPARE(slider->value(), 0);

    // Some of these steps may be asked for when the limit is already reached; they must leave the
    // zoom exactly there. The single step in afterwards shows that they are not saved up to be
    // undone first.
    for (int i = 0; i < 20; ++i)
        trigger("actionZoomOut");
    QCOMPARE(model->zoom(), ZoomModel::MinimumZoom);
    QCOMPARE(slider->value(), slider->minimum());
    QCOMPARE(percent->text(), QStringLiteral("5 %"));
    QVERIFY(sheetFollows(ZoomModel::MinimumZoom));
    trigger("actionZoomIn");
    QVERIFY(model->zoom() > ZoomModel::MinimumZoom);

    trigger("actionFitWidth");
    const double width = ZoomModel::fitWidthZoom(QSizeF(side, side), container->viewportSize());
    QVERIFY(near(model->zoom(), width));
    QVERIFY(sheetFollows(width));
    trigger("actionFitPage");
    QVERIFY(near(model->zoom(), ZoomModel::fitPageZoom(QSizeF(side, side), container->viewportSize())));
    QCOMPARE(container->webView()->zoomFactor(), 1.0);
}

void ZoomTest::ctrlWheelAndPinchZoomAboutThePointer()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wheel.cdr"));
    // 600 mm are about 1700.8 pixels at 100 %, which gives the page room to be scrolled in both
    // directions.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(600, 600), QSizeF(600, 600)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    CDRWebViewContainer *container = document->webViewContainer();
    QWebEnginePage *page = container->page();
    shown->zoomModel()->setZoom(1.0);
    // The scroll has to wait for the sheet's full size: a browser limits scrollTo to the
    // document's extent, and the smaller layout of the first fit might not reach (300, 500).
    QTRY_VERIFY(near(firstSheet(page).width(), 600 / 25.4 * 72, 1.0));
    evaluate(page, QStringLiteral("window.scrollTo(300, 500)"));
    QTRY_COMPARE(scrollPosition(page), QPointF(300, 500));
    QTRY_VERIFY(container->mouseTarget() != nullptr);

    const QPointF pointer(200, 150);
    // What lies under the pointer: a place on the first sheet, as a share
    // of the sheet's size.
    auto placeUnderPointer = [&] {
        // A share of the sheet does not depend on the zoom, so it can be compared across zooms.
        // With the left edge at -276, for example, the pointer at 200 is 476 pixels into a sheet
        // of 1700.8, a share of about 0.28.
        const QRectF sheet = firstSheet(page);
        return QPointF((pointer.x() - sheet.left()) / sheet.width(), (pointer.y() - sheet.top()) / sheet.height());
    };
    const QPointF before = placeUnderPointer();
    QWidget *target = container->mouseTarget();
    QWheelEvent wheel(pointer, target->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // sendEvent returns after the event has been handled, so the model can be compared at once;
    // the sheet in the web page still needs waiting for.
    QApplication::sendEvent(target, &wheel);
    const double zoomed = ZoomModel::zoomedByWheel(1.0, 240);
    QCOMPARE(shown->zoomModel()->zoom(), zoomed);
    QTRY_VERIFY(near(firstSheet(page).width(), 600 / 25.4 * 72 * zoomed, 1.0));
    auto keptUnderPointer = [&] {
        const QPointF after = placeUnderPointer();
        // Half a percent of the sheet's side, about 8.5 pixels at 100 %, leaves room for
        // whole-pixel scrolling but not for zooming about a corner.
        const bool kept = near(before.x(), after.x(), 0.005) && near(before.y(), after.y(), 0.005);
        if (!kept)
            qWarning() << before << "became" << after;
        return kept;
    };
    QVERIFY(keptUnderPointer());

    // A pinch (where the platform sends one) spreading the fingers by half.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                              target->mapToGlobal(pointer), 0.5, QPointF());
    QApplication::sendEvent(target, &pinch);
    // The gesture's value is a change, not a factor: 0.5 means 1 + 0.5, applied to the zoom the
    // wheel left behind. The place under the pointer is again compared with the one before the
    // wheel, so drift from both zooms would add up.
    QVERIFY(near(shown->zoomModel()->zoom(), zoomed * 1.5));
    QTRY_VERIFY(near(firstSheet(page).width(), 600 / 25.4 * 72 * zoomed * 1.5, 1.0));
    QVERIFY(keptUnderPointer());
    // The engine did not zoom by itself: one zoom value.
    QCOMPARE(container->webView()->zoomFactor(), 1.0);
}

TESSALY_DOCUMENT_TEST_GROUP("zoom", ZoomTest)

#include "ZoomTest.moc"
