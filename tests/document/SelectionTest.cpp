// Selecting text and copying it in reading order: the order decided from
// where the lines stand (no window), then a window over a drawing whose
// text objects are stored out of reading order, where Ctrl+A, Ctrl+C, a
// drag with the Select Text tool and Shift+drag put the text on the
// clipboard in reading order, and a plain drag still moves the drawing.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/ReadingOrder.h"
#include "document/TextSelectionScript.h"

#include <QAction>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <memory>

using namespace tessaly;
using namespace tessaly::test;

namespace {

using Line = ReadingOrder::Line;

// A line of a frame: its page and frame, its place in the frame, its text
// and its box (a 12-unit line height unless given).
Line line(int page, int frame, int index, const char *text, double x, double y, double width, double height = 12,
          double angle = 0)
{
    Line made;
    made.page = page;
    made.frame = frame;
    made.line = index;
    made.text = QString::fromUtf8(text);
    made.box = QRectF(x, y, width, height);
    made.angle = angle;
    return made;
}

// The drawing's text objects, stored right column first, heading last.
const char ExpectedText[] = "Heading\nLeft one\nLeft two\nRight one\nRight two";

bool writeColumnsDrawing(const QString &path)
{
    cdrgen::DrawingBuilder builder;
    builder.addPage(210, 297);
    builder.setSolidFill({0, 0, 0});
    auto run = [](const char *text, double size) {
        cdrgen::TextRun made;
        made.text = text;
        made.font = "DejaVu Sans";
        made.sizePoints = size;
        return made;
    };
    builder.text(110, 60, {run("Right one\nRight two", 12)});
    builder.text(20, 60, {run("Left one\nLeft two", 12)});
    builder.text(20, 20, {run("Heading", 20)});
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// The drawing of ExpectedText, written into the folder and shown in front
// with the keyboard; null when it is not.
Document *openColumnsInFront(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("columns.cdr"));
    if (!writeColumnsDrawing(path))
        return nullptr;
    Document *document = openShown(path);
    if (!document || !activate(windowFor(document)->window()))
        return nullptr;
    return document;
}

// Where a line of the drawing shows in the view (view pixels): the box of
// the tspan that holds exactly the text.
QRectF lineInView(QWebEnginePage *page, const QString &text)
{
    const QVariantList box =
        evaluate(page,
                 QStringLiteral("(function () {"
                                " var found = Array.prototype.find.call(document.querySelectorAll('tspan'),"
                                "   function (t) { return t.textContent === '%1'; });"
                                " if (!found) return [];"
                                " var r = found.getBoundingClientRect();"
                                " return [r.left, r.top, r.width, r.height]; })()")
                     .arg(text))
            .toList();
    return box.size() == 4
        ? QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble())
        : QRectF();
}

// A left-button drag over the view, in steps as a hand makes it.
void drag(QWidget *target, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(target, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(target, from + (to - from) * step / 8);
    QTest::mouseRelease(target, Qt::LeftButton, modifiers, to);
}

// The engine's own text of the selection, once the events sent have
// reached the page.
bool engineSelectionEndsWith(QWebEnginePage *page, const QString &end)
{
    return evaluate(page, QStringLiteral("window.getSelection().toString()")).toString().endsWith(end);
}

// What is on the clipboard after the keys or commands sent so far and
// whatever copy they asked for: the view answers in order, so once a later
// question is answered, the copy is made. "before" when nothing was copied.
QString afterCopies(CDRWebViewContainer *container)
{
    auto answered = std::make_shared<bool>(false);
    container->selectedText([answered](const QString &) { *answered = true; });
    return QTest::qWaitFor([answered] { return *answered; }, 30000) ? QGuiApplication::clipboard()->text()
                                                                    : QStringLiteral("no answer");
}

// Edit > Copy over a clipboard holding "before".
QString copied(QWidget *window, CDRWebViewContainer *container)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window->findChild<QAction *>(QStringLiteral("actionCopy"))->trigger();
    return afterCopies(container);
}

QString scrollPosition(QWebEnginePage *page)
{
    return evaluate(page, QStringLiteral("window.scrollX + ',' + window.scrollY")).toString();
}

} // namespace

class SelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void linesReadInReadingOrder_data();
    void linesReadInReadingOrder();
    void theScriptsAnswerIsReadBack();
    void selectAllAndCopyGiveReadingOrder();
    void dragsSelectWithTheToolOrShiftAndPanOtherwise();
};

void SelectionTest::linesReadInReadingOrder_data()
{
    QTest::addColumn<QList<Line>>("lines"); // in the order the drawing stores them
    QTest::addColumn<QString>("text");

    QTest::newRow("two columns, the right one stored first")
        << QList<Line>{line(0, 0, 0, "R1", 300, 100, 150), line(0, 0, 1, "R2", 300, 115, 150),
                       line(0, 1, 0, "L1", 50, 100, 150), line(0, 1, 1, "L2", 50, 115, 150)}
        << "L1\nL2\nR1\nR2";
    QTest::newRow("two columns of one-line objects, rows level")
        << QList<Line>{line(0, 0, 0, "L1", 50, 100, 150), line(0, 1, 0, "R1", 300, 100, 150),
                       line(0, 2, 0, "L2", 50, 115, 150), line(0, 3, 0, "R2", 300, 115, 150),
                       line(0, 4, 0, "L3", 50, 130, 150), line(0, 5, 0, "R3", 300, 130, 150)}
        << "L1\nL2\nL3\nR1\nR2\nR3";
    QTest::newRow("a heading across two columns comes first")
        << QList<Line>{line(0, 0, 0, "R1", 300, 100, 150), line(0, 1, 0, "L1", 50, 100, 150),
                       line(0, 2, 0, "R2", 300, 115, 150), line(0, 3, 0, "L2", 50, 115, 150),
                       line(0, 4, 0, "Heading", 50, 70, 400, 20)}
        << "Heading\nL1\nL2\nR1\nR2";
    QTest::newRow("text under both columns comes after them")
        << QList<Line>{line(0, 0, 0, "Footer", 50, 300, 400), line(0, 1, 0, "R1", 300, 100, 150),
                       line(0, 2, 0, "L1", 50, 100, 150)}
        << "L1\nR1\nFooter";
    QTest::newRow("a row of labels reads left to right")
        << QList<Line>{line(0, 0, 0, "third", 300, 100, 40), line(0, 1, 0, "first", 50, 100, 40),
                       line(0, 2, 0, "second", 120, 102, 40)}
        << "first\nsecond\nthird";
    QTest::newRow("lines top to bottom") << QList<Line>{line(0, 0, 0, "bottom", 50, 400, 100),
                                                        line(0, 1, 0, "top", 200, 50, 100),
                                                        line(0, 2, 0, "middle", 120, 200, 100)}
                                         << "top\nmiddle\nbottom";
    QTest::newRow("a frame's lines keep their order wherever they stand")
        << QList<Line>{line(0, 0, 2, "three", 50, 130, 60), line(0, 0, 0, "one, aligned right", 300, 100, 150),
                       line(0, 0, 1, "two", 50, 115, 60)}
        << "one, aligned right\ntwo\nthree";
    QTest::newRow("a frame is never split by a band through it")
        << QList<Line>{line(0, 0, 1, "two, on the left", 50, 115, 100),
                       line(0, 0, 0, "one, on the right", 300, 100, 150), line(0, 1, 0, "after", 50, 200, 100)}
        << "one, on the right\ntwo, on the left\nafter";
    QTest::newRow("a turned frame is placed by its box, its lines in order")
        << QList<Line>{line(0, 0, 0, "Body", 100, 100, 300), line(0, 0, 1, "text", 100, 115, 300),
                       line(0, 1, 1, "up two", 40, 100, 12, 200, -90), line(0, 1, 0, "up one", 55, 100, 12, 200, -90)}
        << "up one\nup two\nBody\ntext";
    QTest::newRow("a turned frame under a paragraph does not join it")
        << QList<Line>{line(0, 0, 0, "Para", 100, 100, 300), line(0, 1, 0, "slanted", 380, 105, 120, 40, 30),
                       line(0, 2, 0, "next", 100, 115, 300)}
        << "Para\nnext\nslanted";
    QTest::newRow("pages in order, a blank line between, blank lines and trailing spaces dropped")
        << QList<Line>{line(1, 0, 0, "second page  ", 50, 50, 100), line(0, 0, 0, "first page\t", 50, 300, 100),
                       line(0, 1, 0, "   ", 50, 100, 100), line(1, 1, 0, "", 50, 10, 100)}
        << "first page\n\nsecond page";
    QTest::newRow("nothing selected") << QList<Line>{} << QString();
}

void SelectionTest::linesReadInReadingOrder()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, text);
    QCOMPARE(ReadingOrder::text(lines), text);
    // The same whatever order the lines come in.
    std::reverse(lines.begin(), lines.end());
    QCOMPARE(ReadingOrder::text(lines), text);
}

void SelectionTest::theScriptsAnswerIsReadBack()
{
    const QList<Line> lines = TextSelectionScript::linesOf(QStringLiteral(
        "[{\"page\":1,\"frame\":2,\"line\":3,\"text\":\"caf\\u00e9\",\"box\":[1.5,2,30,12],\"angle\":-90},"
        " {\"page\":0,\"frame\":0,\"line\":0,\"text\":\"no box\"}]"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).page, 1);
    QCOMPARE(lines.at(0).frame, 2);
    QCOMPARE(lines.at(0).line, 3);
    QCOMPARE(lines.at(0).text, QString::fromUtf8("café"));
    QCOMPARE(lines.at(0).box, QRectF(1.5, 2, 30, 12));
    QCOMPARE(lines.at(0).angle, -90.0);
    QVERIFY(TextSelectionScript::linesOf(QStringLiteral("not json")).isEmpty());
    QVERIFY(TextSelectionScript::linesOf(QVariant()).isEmpty());
}

void SelectionTest::selectAllAndCopyGiveReadingOrder()
{
    Seams seams;
    QTemporaryDir folder;
    Document *document = openColumnsInFront(folder);
    QVERIFY(document);
    QWidget *window = windowFor(document)->window();
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();

    // The keys reach the view as a person's would: the engine sees them
    // first and must leave them to the window.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    container->webView()->setFocus();
    QTRY_VERIFY(container->mouseTarget() && container->mouseTarget()->hasFocus());
    QTest::keyClick(container->mouseTarget(), Qt::Key_C, Qt::ControlModifier);
    // Nothing selected: the clipboard stays as it was.
    QCOMPARE(afterCopies(container), QStringLiteral("before"));
    QTest::keyClick(container->mouseTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(container->mouseTarget(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QString::fromLatin1(ExpectedText), 30000);

    // The view turned: the same order, from where the lines stand on the page.
    clipboard->setText(QStringLiteral("before"));
    auto *turn = window->findChild<QAction *>(QStringLiteral("actionRotateRight"));
    QVERIFY(turn);
    turn->trigger();
    auto *selectAll = window->findChild<QAction *>(QStringLiteral("actionSelectAll"));
    auto *copy = window->findChild<QAction *>(QStringLiteral("actionCopy"));
    QVERIFY(selectAll && copy);
    selectAll->trigger();
    copy->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QString::fromLatin1(ExpectedText), 30000);

    // The Edit menu, after File, holds the commands with the table's keys.
    auto *edit = window->findChild<QMenu *>(QStringLiteral("menuEdit"));
    QVERIFY(edit);
    const QList<QAction *> menus = static_cast<QMainWindow *>(window)->menuBar()->actions();
    QVERIFY(menus.size() > 2);
    QCOMPARE(menus.at(1)->menu(), edit);
    for (const auto &[name, key] : {std::pair{"actionCopy", "Ctrl+C"}, std::pair{"actionSelectAll", "Ctrl+A"},
                                    std::pair{"actionSelectText", "Ctrl+4"}}) {
        auto *action = window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action && edit->actions().contains(action), name);
        QCOMPARE(action->shortcut().toString(), QLatin1String(key));
    }
}

void SelectionTest::dragsSelectWithTheToolOrShiftAndPanOtherwise()
{
    Seams seams;
    QTemporaryDir folder;
    Document *document = openColumnsInFront(folder);
    QVERIFY(document);
    QWidget *window = windowFor(document)->window();
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    // Large enough for the page to be moved by hand (twice the 595 pixels
    // of its width), from its top left.
    windowFor(document)->chooseZoom(2.0);
    double sheetWidth = 0;
    QTRY_VERIFY2_WITH_TIMEOUT((sheetWidth = evaluate(container->page(),
                                                     QStringLiteral("document.querySelector('body > svg')"
                                                                    ".getBoundingClientRect().width"))
                                                .toDouble())
                                  > 1100,
                              qPrintable(QString::number(sheetWidth)), 30000);
    evaluate(container->page(), QStringLiteral("window.scrollTo(0, 0)"));
    QTRY_COMPARE_WITH_TIMEOUT(scrollPosition(container->page()), QStringLiteral("0,0"), 30000);
    const QRectF first = lineInView(container->page(), QStringLiteral("Left one"));
    QVERIFY(!first.isEmpty());
    const QRectF second = lineInView(container->page(), QStringLiteral("Left two"));
    QVERIFY(!second.isEmpty());
    // From just before the first line to just after the second.
    const QPoint from = QPointF(first.left() - 2, first.center().y()).toPoint();
    const QPoint to = QPointF(second.right() + 2, second.center().y()).toPoint();
    QWidget *target = container->mouseTarget();
    QVERIFY(target);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // A plain drag moves the drawing (which only this program's own
    // handling of the mouse does) and selects nothing.
    const QString scrolled = scrollPosition(container->page());
    drag(target, to, from);
    QTRY_VERIFY_WITH_TIMEOUT(scrollPosition(container->page()) != scrolled, 30000);
    QCOMPARE(copied(window, container), QStringLiteral("before"));
    drag(target, from, to); // back where it was
    QTRY_COMPARE_WITH_TIMEOUT(scrollPosition(container->page()), scrolled, 30000);

    // Shift+drag selects the two lines and does not move the drawing.
    drag(target, from, to, Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(engineSelectionEndsWith(container->page(), QStringLiteral("Left two")), 30000);
    QCOMPARE(copied(window, container), QStringLiteral("Left one\nLeft two"));
    QCOMPARE(scrollPosition(container->page()), scrolled);
    if (clipboard->supportsSelection())
        QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(QClipboard::Selection), QStringLiteral("Left one\nLeft two"), 30000);

    // The tool: a plain drag selects, until the tool is put away.
    auto *tool = window->findChild<QAction *>(QStringLiteral("actionSelectText"));
    QVERIFY(tool && tool->isCheckable());
    tool->setChecked(true);
    QVERIFY(container->isSelectingText());
    drag(target, QPointF(first.left() - 2, first.center().y()).toPoint(),
         QPointF(first.right() + 2, first.center().y()).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(engineSelectionEndsWith(container->page(), QStringLiteral("Left one")), 30000);
    QCOMPARE(copied(window, container), QStringLiteral("Left one"));
    QCOMPARE(scrollPosition(container->page()), scrolled);
    tool->setChecked(false);
    QVERIFY(!container->isSelectingText());
    drag(target, to, from);
    QTRY_VERIFY_WITH_TIMEOUT(scrollPosition(container->page()) != scrolled, 30000);
}

TESSALY_DOCUMENT_TEST_GROUP("selection", SelectionTest)

#include "SelectionTest.moc"
