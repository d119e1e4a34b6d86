// The sidebar of page thumbnails: where its rows lie, which rows it draws
// and which pictures it forgets (no window), then a window of a 300-page
// drawing whose sidebar F9 shows, that follows the page in view, moves the
// view to a clicked page, draws only what it shows, is remembered for the
// next window, and steps aside while presenting.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/ThumbnailPlan.h"
#include "document/ThumbnailSidebar.h"
#include "platform/Preferences.h"

#include <QAction>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>

using namespace tessaly;
using namespace tessaly::test;

namespace {

constexpr QColor Green(20, 160, 60);
constexpr int LongDrawingPages = 300;
// However slow the machine: a picture is waited for, never timed.
constexpr int PictureTimeoutMs = 30000;

// Draws every picture the plan asks for, as the sidebar would; answers how
// many were drawn.
int drawWanted(ThumbnailPlan &plan, int *mostKept = nullptr)
{
    int drawn = 0;
    for (int page = plan.nextToDraw(); page >= 0; page = plan.nextToDraw()) {
        plan.drawingStarted(page);
        // One at a time: nothing more while a picture is being drawn.
        if (plan.nextToDraw() != -1)
            return -1;
        plan.drawingFinished(page);
        ++drawn;
        if (mostKept)
            *mostKept = std::max(*mostKept, plan.drawnCount());
    }
    return drawn;
}

QList<QSizeF> samePages(int count, const QSizeF &size)
{
    return QList<QSizeF>(count, size);
}

// A long drawing of small pages, written by our CorelDRAW writer.
bool writeLongDrawing(const QString &path)
{
    return writeDrawing(path, DrawingRecipe{QList<QSizeF>(LongDrawingPages, QSizeF(120, 80)), 0});
}

// The sheet of the page as the view lays it out: its top in the page's
// coordinates (CSS pixels, scrolled or not).
double sheetTop(QWebEnginePage *page, int index)
{
    return evaluate(page,
                    QStringLiteral("(function () { var s = document.querySelectorAll('body > svg')[%1];"
                                   " return s.getBoundingClientRect().top + window.scrollY; })()")
                        .arg(index))
        .toDouble();
}

} // namespace

class ThumbnailTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesKeepThePageShape_data();
    void picturesKeepThePageShape();
    void rowsStackAndPointsFindTheirRow();
    void scrollingShowsTheRowAndItsNeighbours_data();
    void scrollingShowsTheRowAndItsNeighbours();
    void onlyTheRowsInViewAreDrawn();
    void aLongScrollKeepsAFewPictures();
    void aNewDrawingDropsThePictures();
    void turningRedrawsOnlyForAQuarterTurn();
    void theSidebarFollowsAndSetsThePage();
};

void ThumbnailTest::picturesKeepThePageShape_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSize>("picture");
    const int w = ThumbnailPlan::PictureWidth;
    const int tallest = int(w * ThumbnailPlan::TallestShape);
    QTest::newRow("portrait within the box") << QSizeF(200, 250) << QSize(w, 150);
    QTest::newRow("landscape") << QSizeF(300, 150) << QSize(w, 60);
    QTest::newRow("square") << QSizeF(50, 50) << QSize(w, w);
    // Taller than the box: fitted by its height, narrower than the others.
    QTest::newRow("tall strip") << QSizeF(100, 600) << QSize(30, tallest);
    QTest::newRow("very wide") << QSizeF(100000, 10) << QSize(w, 1);
    QTest::newRow("no size") << QSizeF() << QSize(w, 170);
}

void ThumbnailTest::picturesKeepThePageShape()
{
    QFETCH(QSizeF, page);
    QFETCH(QSize, picture);
    QCOMPARE(ThumbnailPlan::pictureSize(page), picture);
}

void ThumbnailTest::rowsStackAndPointsFindTheirRow()
{
    ThumbnailPlan plan;
    plan.setLabelHeight(10);
    plan.setPages({QSizeF(100, 100), QSizeF(300, 150), QSizeF(200, 300)});
    const int chrome = 2 * ThumbnailPlan::Padding + ThumbnailPlan::LabelGap + 10;
    QCOMPARE(plan.rowRect(0), QRect(0, 0, ThumbnailPlan::rowWidth(), 120 + chrome));
    QCOMPARE(plan.rowRect(1).top(), plan.rowRect(0).bottom() + 1);
    QCOMPARE(plan.rowRect(1).height(), 60 + chrome);
    QCOMPARE(plan.contentHeight(), plan.rowRect(2).bottom() + 1);
    QVERIFY(plan.rowRect(3).isEmpty());
    // The picture sits centred across the row, below its padding.
    QCOMPARE(plan.pictureRect(2),
             QRect((ThumbnailPlan::rowWidth() - 120) / 2, plan.rowRect(2).top() + ThumbnailPlan::Padding, 120, 180));

    const int secondTop = plan.rowRect(1).top();
    QCOMPARE(plan.pageAt(0), 0);
    QCOMPARE(plan.pageAt(secondTop - 1), 0);
    QCOMPARE(plan.pageAt(secondTop), 1);
    QCOMPARE(plan.pageAt(plan.contentHeight() - 1), 2);
    QCOMPARE(plan.pageAt(plan.contentHeight()), -1);
    QCOMPARE(plan.pageAt(-1), -1);

    QCOMPARE(plan.pagesInBand(0, 1), std::make_pair(0, 0));
    QCOMPARE(plan.pagesInBand(secondTop - 1, 2), std::make_pair(0, 1));
    QCOMPARE(plan.pagesInBand(0, 100000), std::make_pair(0, 2));
    QCOMPARE(plan.pagesInBand(plan.contentHeight(), 50), std::make_pair(-1, -1));
    QCOMPARE(plan.pagesInBand(0, 0), std::make_pair(-1, -1));
    QCOMPARE(ThumbnailPlan().pagesInBand(0, 500), std::make_pair(-1, -1));
}

void ThumbnailTest::scrollingShowsTheRowAndItsNeighbours_data()
{
    // Rows of 100 × 100 pages with 10-pixel labels: 150 pixels each.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scrolled");
    const int row = 120 + 2 * ThumbnailPlan::Padding + ThumbnailPlan::LabelGap + 10;
    QTest::newRow("in view stays") << 1 << 0 << 400 << 0;
    QTest::newRow("just in view stays") << 2 << 3 * row - 400 << 400 << 3 * row - 400;
    QTest::newRow("above comes to the middle") << 2 << 5 * row << 400 << 2 * row + row / 2 - 200;
    QTest::newRow("below comes to the middle") << 6 << 0 << 400 << 6 * row + row / 2 - 200;
    QTest::newRow("partly below") << 2 << 0 << 2 * row + 20 << 2 * row + row / 2 - (2 * row + 20) / 2;
    QTest::newRow("the first never above the top") << 0 << 3 * row << 400 << 0;
    QTest::newRow("taller than the view: its top") << 4 << 0 << row - 1 << 4 * row;
    QTest::newRow("no such page") << 20 << 33 << 400 << 33;
}

void ThumbnailTest::scrollingShowsTheRowAndItsNeighbours()
{
    QFETCH(int, page);
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, scrolled);
    ThumbnailPlan plan;
    plan.setLabelHeight(10);
    plan.setPages(samePages(10, QSizeF(100, 100)));
    QCOMPARE(plan.scrollToShow(page, top, height), scrolled);
}

void ThumbnailTest::onlyTheRowsInViewAreDrawn()
{
    ThumbnailPlan plan;
    plan.setLabelHeight(10);
    plan.setPages(samePages(LongDrawingPages, QSizeF(100, 100)));
    const int row = plan.rowRect(0).height();
    // Nothing is drawn before the sidebar knows what it shows.
    QCOMPARE(plan.nextToDraw(), -1);

    // Three rows and a half in view: those, and the one just below.
    plan.setVisibleBand(0, 3 * row + row / 2);
    QCOMPARE(plan.nextToDraw(), 0);
    QCOMPARE(drawWanted(plan), 5);
    for (int page = 0; page < 5; ++page)
        QVERIFY(plan.isDrawn(page));
    QVERIFY(!plan.isDrawn(5));

    // The current page comes first, then the rows from the top; one row
    // above and below the band too.
    plan.setVisibleBand(100 * row, 3 * row);
    plan.setCurrentPage(101);
    QCOMPARE(plan.nextToDraw(), 101);
    QCOMPARE(drawWanted(plan), 5);
    for (int page = 99; page <= 103; ++page)
        QVERIFY(plan.isDrawn(page));
    QCOMPARE(plan.picturesMade(), 10);
    // Back where it was: everything is still there.
    plan.setVisibleBand(0, 3 * row);
    QCOMPARE(plan.nextToDraw(), -1);

    // A picture that could not be drawn is not tried again either.
    plan.setVisibleBand(200 * row, row);
    const int failing = plan.nextToDraw();
    plan.drawingStarted(failing);
    plan.drawingFinished(failing);
    QVERIFY(plan.nextToDraw() != failing);
}

void ThumbnailTest::aLongScrollKeepsAFewPictures()
{
    ThumbnailPlan plan;
    plan.setPages(samePages(LongDrawingPages, QSizeF(100, 140)));
    const int view = 600;
    int mostKept = 0;
    // Scrolled by small steps from the first row to the last, drawing all
    // that is wanted at every step.
    for (int top = 0; top <= plan.contentHeight() - view; top += 37) {
        plan.setVisibleBand(top, view);
        QVERIFY(drawWanted(plan, &mostKept) >= 0);
        // What shows is drawn.
        const auto [first, last] = plan.pagesInBand(top, view);
        for (int page = first; page <= last; ++page)
            QVERIFY2(plan.isDrawn(page), qPrintable(QString::number(page)));
    }
    // Every page was drawn once on the way, yet only a few were kept.
    QCOMPARE(plan.picturesMade(), LongDrawingPages);
    QVERIFY(mostKept <= ThumbnailPlan::Capacity);
    QVERIFY(plan.drawnCount() <= ThumbnailPlan::Capacity);
    QVERIFY(plan.isDrawn(LongDrawingPages - 1));
    QVERIFY(!plan.isDrawn(0));
}

void ThumbnailTest::aNewDrawingDropsThePictures()
{
    ThumbnailPlan plan;
    plan.setPages(samePages(20, QSizeF(100, 100)));
    plan.setVisibleBand(0, 400);
    QVERIFY(drawWanted(plan) > 0);
    const int inFlight = plan.nextToDraw();
    QCOMPARE(inFlight, -1);
    plan.setVisibleBand(plan.rowRect(10).top(), 300);
    const int drawing = plan.nextToDraw();
    QVERIFY(drawing >= 9);
    plan.drawingStarted(drawing);

    // Read again: the pictures go, and the one being drawn belongs to the
    // old text, so nothing new starts until it has ended.
    plan.setPages(samePages(20, QSizeF(100, 100)));
    QCOMPARE(plan.drawnCount(), 0);
    QCOMPARE(plan.picturesMade(), 0);
    QCOMPARE(plan.nextToDraw(), -1);
    plan.drawingAbandoned();
    QVERIFY(plan.nextToDraw() >= 0);
    QCOMPARE(plan.drawnCount(), 0);

    // Pages read later keep what was drawn.
    QVERIFY(drawWanted(plan) > 0);
    const int kept = plan.drawnCount();
    plan.appendPage(QSizeF(100, 100));
    QCOMPARE(plan.pageCount(), 21);
    QCOMPARE(plan.drawnCount(), kept);
}

void ThumbnailTest::turningRedrawsOnlyForAQuarterTurn()
{
    ThumbnailPlan plan;
    plan.setLabelHeight(10);
    plan.setPages({QSizeF(300, 150), QSizeF(100, 100)});
    plan.setVisibleBand(0, 1000);
    QCOMPARE(drawWanted(plan), 2);
    QCOMPARE(plan.shownPictureSize(0), QSize(120, 60));
    const int generation = plan.generation();

    // Turned sideways, the wide page is a tall picture, fitted anew; it is
    // drawn upright at the size that shows it turned.
    plan.setRotation(90);
    QCOMPARE(plan.shownPictureSize(0), QSize(90, 180));
    QCOMPARE(plan.drawnPictureSize(0), QSize(180, 90));
    QCOMPARE(plan.rowRect(1).top(), 180 + 2 * ThumbnailPlan::Padding + ThumbnailPlan::LabelGap + 10);
    QVERIFY(plan.generation() != generation);
    QVERIFY(!plan.isDrawn(0));
    QCOMPARE(drawWanted(plan), 2);

    // A half turn more keeps the pictures' sizes, and the pictures.
    const int sideways = plan.generation();
    plan.setRotation(270);
    QCOMPARE(plan.generation(), sideways);
    QVERIFY(plan.isDrawn(0));
    QCOMPARE(plan.nextToDraw(), -1);
    plan.setRotation(-180);
    QCOMPARE(plan.rotation(), 180);
    QCOMPARE(plan.shownPictureSize(0), QSize(120, 60));
    QCOMPARE(plan.drawnPictureSize(0), QSize(120, 60));
}

void ThumbnailTest::theSidebarFollowsAndSetsThePage()
{
    Seams seams;
    Preferences::setThumbnailsShown(false);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.cdr"));
    QVERIFY(writeLongDrawing(path));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = windowFor(document);
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    QMainWindow *window = windowFor(document)->window();
    ThumbnailSidebar *sidebar = shown->thumbnailSidebar();
    QVERIFY(QTest::qWaitForWindowExposed(window, 60000));
    QTRY_COMPARE(container->pageCount(), LongDrawingPages);
    auto *toggle = window->findChild<QAction *>(QStringLiteral("actionThumbnails"));
    QVERIFY(toggle);
    QCOMPARE(toggle->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F9)});
    QVERIFY(!sidebar->isVisible());
    QVERIFY(!toggle->isChecked());
    // Hidden, it draws nothing.
    QCOMPARE(sidebar->plan().picturesMade(), 0);

    const auto press = [&](Qt::Key key) {
        QVERIFY(activate(window));
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(focus, key);
    };
    const double viewWidth = container->viewportSize().width();
    press(Qt::Key_F9);
    QTRY_VERIFY(sidebar->isVisible());
    QVERIFY(toggle->isChecked());
    QVERIFY(Preferences::thumbnailsShown());
    QCOMPARE(sidebar->plan().pageCount(), LongDrawingPages);
    // Beside the drawing, whose view gives it the room.
    QTRY_VERIFY(container->viewportSize().width() < viewWidth);
    QVERIFY(sidebar->geometry().right() <= container->geometry().left());

    // The rows in view are drawn from the pages: the green rectangle shows.
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(0), PictureTimeoutMs);
    const QRect firstRow = sidebar->rowInViewport(0);
    QTRY_VERIFY_WITH_TIMEOUT(containsColour(sidebar->viewport()->grab(firstRow).toImage(), Green, 30),
                             PictureTimeoutMs);
    const int rowsInView = sidebar->viewport()->height() / firstRow.height() + 1;
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(rowsInView - 1), PictureTimeoutMs);
    QVERIFY(sidebar->plan().picturesMade() <= rowsInView + 2);

    // Scrolling the drawing moves the highlight, and the sidebar follows.
    const int middle = 150;
    const double top = sheetTop(container->page(), middle);
    QVERIFY(top > 0);
    evaluate(container->page(), QStringLiteral("window.scrollTo(0, %1)").arg(top));
    QTRY_COMPARE(container->currentPage(), middle);
    QTRY_COMPARE(sidebar->currentPage(), middle);
    QVERIFY(sidebar->viewport()->rect().contains(sidebar->rowInViewport(middle)));
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(middle), PictureTimeoutMs);
    // Only what showed on the way was drawn, not the pages in between.
    QVERIFY(sidebar->plan().picturesMade() <= 2 * (rowsInView + 2));
    QVERIFY(!sidebar->hasPicture(middle / 2));

    // A click on a row takes the view there.
    const QRect next = sidebar->rowInViewport(middle + 1);
    QVERIFY(sidebar->viewport()->rect().contains(next.center()));
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, Qt::NoModifier, next.center());
    QTRY_COMPARE(container->currentPage(), middle + 1);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page %1 of %2").arg(middle + 2).arg(LongDrawingPages));
    QCOMPARE(sidebar->currentPage(), middle + 1);

    // Turning the view turns the pictures: the wide pages stand up, drawn
    // again at that shape.
    shown->rotateClockwise();
    QCOMPARE(sidebar->plan().rotation(), 90);
    const QSize turned = sidebar->plan().shownPictureSize(middle + 1);
    QVERIFY(turned.height() > turned.width());
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(middle + 1), PictureTimeoutMs);
    QTRY_COMPARE(sidebar->currentPage(), middle + 1);
    shown->rotateCounterclockwise();
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(middle + 1), PictureTimeoutMs);

    // The page keys move the highlight as well, to the end.
    press(Qt::Key_End);
    QTRY_COMPARE(sidebar->currentPage(), LongDrawingPages - 1);
    QVERIFY(sidebar->viewport()->rect().contains(sidebar->rowInViewport(LongDrawingPages - 1)));
    QTRY_VERIFY_WITH_TIMEOUT(sidebar->hasPicture(LongDrawingPages - 1), PictureTimeoutMs);
    QVERIFY(sidebar->plan().drawnCount() <= ThumbnailPlan::Capacity);

    // Presenting shows the page alone; afterwards the sidebar is back.
    press(Qt::Key_F5);
    QVERIFY(shown->isPresenting());
    QTRY_VERIFY(window->isFullScreen());
    QVERIFY(!sidebar->isVisible());
    press(Qt::Key_F9); // no sidebar while presenting, and nothing remembered
    QVERIFY(!sidebar->isVisible());
    QVERIFY(Preferences::thumbnailsShown());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!window->isFullScreen());
    QTRY_VERIFY(sidebar->isVisible());
    QVERIFY(toggle->isChecked());

    // The next window opens with the sidebar as this one left it.
    const QString other = folder.filePath(QStringLiteral("other.cdr"));
    QVERIFY(writeDrawing(other, DrawingRecipe{{QSizeF(100, 100), QSizeF(100, 100)}, 0}));
    Document *second = openShown(other);
    QVERIFY(second);
    ThumbnailSidebar *secondSidebar = windowFor(second)->thumbnailSidebar();
    QTRY_VERIFY(secondSidebar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(secondSidebar->hasPicture(1), PictureTimeoutMs);
    // Saved again with a page more, the drawing is read again and the
    // sidebar shows the new version's pages.
    const QString saved = folder.filePath(QStringLiteral("other-saved.cdr"));
    QVERIFY(writeDrawing(saved, DrawingRecipe{{QSizeF(100, 100), QSizeF(100, 100), QSizeF(100, 100)}, 0}));
    QVERIFY(::rename(QFile::encodeName(saved), QFile::encodeName(other)) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(secondSidebar->plan().pageCount(), 3, ConversionTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(secondSidebar->hasPicture(2), PictureTimeoutMs);

    press(Qt::Key_F9);
    QTRY_VERIFY(!sidebar->isVisible());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!Preferences::thumbnailsShown());
}

TESSALY_DOCUMENT_TEST_GROUP("thumbnails", ThumbnailTest)
#include "ThumbnailTest.moc"
