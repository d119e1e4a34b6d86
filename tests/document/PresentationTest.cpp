// Presentation mode (F5): what keys and clicks do (no window), then a
// window that goes full screen without bars, shows one sheet at a time,
// moves with keys and clicks, and gives back its window and zoom on Escape.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/PresentationSteps.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWebEngineView>

using namespace tessaly;
using namespace tessaly::test;

namespace {

using Step = PresentationSteps::Step;

// The sheets the view shows (not display: none).
int shownSheets(QWebEnginePage *page)
{
    // The page's list of sheets has no filter method of its own, so the one of Array is borrowed.
    // The computed style is asked because a sheet may be hidden by a style rule as well as by its
    // own attribute.
    return evaluate(page,
                    QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('body > svg'),"
                                   " function (s) { return getComputedStyle(s).display !== 'none'; }).length"))
        .toInt();
}

} // namespace

Q_DECLARE_METATYPE(tessaly::PresentationSteps::Step)

class PresentationTest : public QObject
{
    Q_OBJECT

private slots:
    void keysAndClicksMove_data();
    void keysAndClicksMove();
    void onePageAtATimeFullScreen();
};

void PresentationTest::keysAndClicksMove_data()
{
    QTest::addColumn<int>("key"); // 0: a click with the button below
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("button");
    QTest::addColumn<Step>("step");

    // Table values must match the column type exactly, so the Qt enums are passed as int and
    // turned back in the test.
    const int none = Qt::NoModifier;
    QTest::newRow("space") << int(Qt::Key_Space) << none << 0 << Step::Next;
    QTest::newRow("shift+space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << 0 << Step::Previous;
    QTest::newRow("right") << int(Qt::Key_Right) << none << 0 << Step::Next;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << 0 << Step::Next;
    QTest::newRow("enter") << int(Qt::Key_Return) << none << 0 << Step::Next;
    QTest::newRow("left") << int(Qt::Key_Left) << none << 0 << Step::Previous;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << 0 << Step::Previous;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << none << 0 << Step::Previous;
    QTest::newRow("home") << int(Qt::Key_Home) << none << 0 << Step::First;
    QTest::newRow("end") << int(Qt::Key_End) << none << 0 << Step::Last;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << 0 << Step::Leave;
    // F5 also starts the presentation, so the same key switches it on and off.
    QTest::newRow("F5 again") << int(Qt::Key_F5) << none << 0 << Step::Leave;
    // Commands keep their keys: Ctrl+Left turns the view.
    QTest::newRow("ctrl+left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 0 << Step::None;
    QTest::newRow("a letter") << int(Qt::Key_A) << none << 0 << Step::None;
    QTest::newRow("left click") << 0 << none << int(Qt::LeftButton) << Step::Next;
    QTest::newRow("right click") << 0 << none << int(Qt::RightButton) << Step::Previous;
    QTest::newRow("middle click") << 0 << none << int(Qt::MiddleButton) << Step::None;
}

void PresentationTest::keysAndClicksMove()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, button);
    QFETCH(Step, step);
    // Key 0 marks a mouse row: "right click" has key 0, so forButton is asked and the modifiers go
    // unused.
    const Step answer = key ? PresentationSteps::forKey(key, Qt::KeyboardModifiers(modifiers))
                            : PresentationSteps::forButton(Qt::MouseButton(button));
    QCOMPARE(answer, step);
}

void PresentationTest::onePageAtATimeFullScreen()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slides.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(200, 150), QSizeF(200, 150), QSizeF(200, 150)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    CDRWebViewContainer *container = document->webViewContainer();
    QMainWindow *window = document->window();
    QVERIFY(QTest::qWaitForWindowExposed(window, 60000));
    // A chosen zoom of 1.5 differs from the page fit used while presenting, so the check after
    // Escape can tell whether it was really restored.
    shown->chooseZoom(1.5);
    // All three sheets must be visible first. Otherwise a page still loading could be mistaken for
    // the single sheet of the presentation.
    QTRY_COMPARE(shownSheets(container->page()), 3);
    auto press = [&](Qt::Key key) {
        QVERIFY(activate(window));
        // The focus is looked up for each key, since entering or leaving full screen may move it
        // to another widget.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(focus, key);
    };

    press(Qt::Key_F5);
    QVERIFY(shown->isPresenting());
    // The mode is set at once, but the window system grants full screen later, so only the second
    // is polled.
    QTRY_VERIFY(window->isFullScreen());
    QVERIFY(!window->menuBar()->isVisible());
    QVERIFY(!window->findChild<QWidget *>(QStringLiteral("bottomBar"))->isVisible());
    QTRY_COMPARE(shownSheets(container->page()), 1);
    QCOMPARE(shown->zoomModel()->fit(), ZoomModel::Fit::Page);

    press(Qt::Key_Space);
    // currentPage counts from 0, so 1 is the second page. The sheet count must still be 1: moving
    // on has to hide the page before.
    QTRY_COMPARE(container->currentPage(), 1);
    QCOMPARE(shownSheets(container->page()), 1);
    // A click goes on, a right click back: no panning.
    QWidget *target = container->mouseTarget();
    // The clicks go straight to the widget that the container names as its mouse target, at its
    // centre.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    // The left click leads from index 1 to 2 and the right click back to 1. That also leaves End a
    // real step to make.
    QTRY_COMPARE(container->currentPage(), 2);
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, target->rect().center());
    QTRY_COMPARE(container->currentPage(), 1);
    press(Qt::Key_End);
    QTRY_COMPARE(container->currentPage(), 2);
    QCOMPARE(shown->pageText(), QStringLiteral("Page 3 of 3"));

    // Escape gives everything back, at the page reached.
    press(Qt::Key_Escape);
    QVERIFY(!shown->isPresenting());
    QTRY_VERIFY(!window->isFullScreen());
    QVERIFY(window->menuBar()->isVisible());
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("bottomBar"))->isVisible());
    // Escape must bring all sheets back while keeping page 3, not return to page 1 where the
    // presentation began. The page text is polled, as the place in the drawing has to be found
    // again once all sheets are laid out.
    QTRY_COMPARE(shownSheets(container->page()), 3);
    QCOMPARE(shown->zoomModel()->zoom(), 1.5);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 3 of 3"));
}

TESSALY_DOCUMENT_TEST_GROUP("presentation", PresentationTest)

#include "PresentationTest.moc"
