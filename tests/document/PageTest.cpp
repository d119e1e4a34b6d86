/*
 * Tests the document window the way a user meets it: scrolling, page keys, Find, Properties,
 * printing and dropped files. Most cases write a small drawing into a temporary folder, open it
 * with openShown and then read the state back from the window's controller or its widgets. The web
 * page, the printing tools and the window system answer in their own time, so most results are
 * polled with the QTRY macros instead of compared once. The tables for print placement and for
 * dropped names call static functions directly and open no window.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/FindBar.h"
#include "document/PrintLayout.h"
#include "document/PropertiesWindow.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWebEngineScript>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// "Page N size: W x H pts" of every page of a PDF, by pdfinfo.
QList<QSizeF> pdfPageSizes(const QString &pdf)
{
    // The sizes come back in points and in page order. A program that cannot be started, runs over
    // a minute or exits with an error gives an empty list, which a caller notices as a wrong page
    // count.
    QProcess info;
    // Without -f and -l pdfinfo prints the size of the first page only. A range makes it print one
    // numbered line per page, and a last page beyond the end of the file is cut to the real one,
    // so 1000 serves as "to the end".
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1000"), pdf});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return {};
    QList<QSizeF> sizes;
    // The expression needs the page number between "Page" and "size", as in "Page    2 size:
    // 841.89 x 595.276 pts", which gives QSizeF(841.89, 595.276). The summary line "Page size:"
    // has no number and does not match.
    static const QRegularExpression line(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    auto matches = line.globalMatch(QString::fromLocal8Bit(info.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

// Every test program of the suite shares one X display, most without a
// window manager, so another program's window may take the focus at any
// moment: the request is repeated until this window has it, for as long as
// the most loaded machine may need.
bool activate(QWidget *window)
{
    // Exposure has to come first: a window that is not yet on the screen cannot take the focus.
    // The two waits follow each other, each with its own minute, and false means that one of them
    // ran out.
    window->show();
    window->raise();
    if (!QTest::qWaitForWindowExposed(window, 60000))
        return false;
    return QTest::qWaitFor(
        [window] {
            // The state is tested before the request, so a window that is already active is left
            // alone. After a request the answer is still false, because the activation only shows
            // once events have been processed; the next round sees it.
            if (window->isActiveWindow())
                return true;
            window->activateWindow();
            QApplication::setActiveWindow(window);
            return false;
        },
        60000);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds each one from the
// slot of the same name ending in _data, so the two must be renamed together. There is no shared
// fixture: a case that needs a document makes its own Seams, folder and drawing, and can be run
// alone. As the class has Q_OBJECT inside a .cpp file, the moc file must be included at the end.
class PageTest : public QObject
{
    Q_OBJECT
private slots:
    void pageIndicatorFollowsScrolling();
    void pageKeysWorkWithoutAClickIntoTheDrawing();
    void findFindsTheDrawingsText();
    void propertiesTellTheFontsAndPages();
    void printPlacesEachPageOnItsOwnSheet_data();
    void printPlacesEachPageOnItsOwnSheet();
    void printingToAPdfFileGivesOneSheetPerPage_data();
    void printingToAPdfFileGivesOneSheetPerPage();
    void droppedDrawingsAreTold_data();
    void droppedDrawingsAreTold();
    void droppingADrawingOnTheWindowOpensIt();
};

void PageTest::pageIndicatorFollowsScrolling()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(200, 150), QSizeF(200, 150), QSizeF(200, 150)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    QCOMPARE(shown->pageText(), QStringLiteral("Page 1 of 3"));
    // The text is read a second time from the label itself, since the controller could hold the
    // right words while the user sees others.
    QCOMPARE(document->window()->findChild<QLabel *>(QStringLiteral("pageLabel"))->text(),
             QStringLiteral("Page 1 of 3"));
    QWebEnginePage *page = document->webViewContainer()->page();
    // The order matters: page 1 is current at the start, so beginning with index 0 would pass
    // without any change. Going 1, 2, 0 makes each step a real move, the last one backwards over
    // two pages. The sheet's top is relative to the view, so scrollY is added to get its place in
    // the document: scrolled down by 600, a sheet 600 above the view gives 0.
    for (int index : {1, 2, 0}) {
        // The user scrolls the sheet to the top of the view.
        evaluate(page,
                 QStringLiteral("window.scrollTo(0, document.querySelectorAll('body > svg')[%1]"
                                ".getBoundingClientRect().top + window.scrollY)")
                     .arg(index));
        QTRY_COMPARE(shown->pageText(), QStringLiteral("Page %1 of 3").arg(index + 1));
    }
}

void PageTest::pageKeysWorkWithoutAClickIntoTheDrawing()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keys.cdr"));
    // The last page is too short to be scrolled to the top of the view.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(200, 150), QSizeF(200, 150), QSizeF(200, 30)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    QVERIFY(activate(document->window()));
    // Nobody clicked: the keys go to whatever has the focus in the window.
    auto press = [&](Qt::Key key) {
        QVERIFY(activate(document->window())); // another program may have taken the focus meanwhile
        // With no focus widget the key goes to the window itself, so the test also covers keys
        // that reach the window and not the drawing.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : document->window();
        QTest::keyClick(focus, key);
    };
    press(Qt::Key_PageDown);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 2 of 3"));
    press(Qt::Key_End);
    // The 30 mm page cannot reach the top of the view, so an indicator that only looked at the
    // sheet at the top would stay at page 2 here. Page Up must then lead to page 2, not skip to
    // page 1.
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 3 of 3"));
    press(Qt::Key_PageUp);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 2 of 3"));
    press(Qt::Key_Home);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 1 of 3"));
    // goToPage counts from 0, the text from 1: index 2 is "Page 3 of 3". It has to reach the short
    // last page as the End key did.
    shown->goToPage(2);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 3 of 3"));
}

// File > Properties (Alt+Return) lists what the reader learnt, as
// DrawingInfoRows decides it: the fonts first, then the file and its pages.
void PageTest::propertiesTellTheFontsAndPages()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("harbour.cdr"));
    QVERIFY(writeTextDrawing(path, {QSizeF(200, 150)}, {QStringLiteral("Harbour")}));
    Document *document = openShown(path);
    QVERIFY(document);
    QAction *properties = document->window()->findChild<QAction *>(QStringLiteral("actionProperties"));
    QVERIFY(properties && properties->isEnabled());
    QCOMPARE(properties->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    properties->trigger();
    PropertiesWindow *window = nullptr;
    // The search is repeated in each round, as the window need not exist right after the trigger.
    // The assignment keeps the pointer for the checks below.
    QTRY_VERIFY((window = document->window()->findChild<PropertiesWindow *>()) && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Properties of harbour.cdr"));

    QStringList lines;
    QTreeWidget *list = window->list();
    // The two-level tree is flattened into "section | name | value" strings, so that one
    // comparison covers a whole row and a failure can print the complete list.
    for (int section = 0; section < list->topLevelItemCount(); ++section) {
        const QTreeWidgetItem *group = list->topLevelItem(section);
        for (int row = 0; row < group->childCount(); ++row)
            lines.append(group->text(0) + QStringLiteral(" | ") + group->child(row)->text(0) + QStringLiteral(" | ")
                         + group->child(row)->text(1));
    }
    // The samples' writer names Arial; scripts/install-deps installs
    // Liberation Sans, which fontconfig gives for it.
    QCOMPARE(lines.value(0), QStringLiteral("Fonts | Arial | drawn in Liberation Sans (the same widths)"));
    QVERIFY2(lines.contains(QStringLiteral("File | Version | CorelDRAW 12")), qPrintable(lines.join(u'\n')));
    // Points are millimetres times 72 / 25.4: 200 mm gives 566.93 and 150 mm gives 425.197, shown
    // as 425.2 without the trailing zero.
    QVERIFY2(lines.contains(QStringLiteral("Pages | Page 1 | 200 × 150 mm (566.93 × 425.2 pt)")),
             qPrintable(lines.join(u'\n')));
    window->close();
    // Closing must also remove the window from the document window's children, not just hide it.
    // This is polled because the removal may wait for the event loop.
    QTRY_VERIFY(!document->window()->findChild<PropertiesWindow *>());
}

void PageTest::findFindsTheDrawingsText()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("words.cdr"));
    // The word is on the first and third page, with a page without text between them, so the
    // search has to go on past an empty page. "Harbour lights" shows that part of a text is
    // enough.
    QVERIFY(writeTextDrawing(path, {QSizeF(200, 150), QSizeF(200, 150), QSizeF(200, 150)},
                             {QStringLiteral("Harbour"), QString(), QStringLiteral("Harbour lights")}));
    Document *document = openShown(path);
    QVERIFY(document);
    QVERIFY(activate(document->window()));
    FindBar *bar = document->windowController()->findBar();
    QVERIFY(!bar->isVisible());
    document->window()->findChild<QAction *>(QStringLiteral("actionFind"))->trigger();
    QVERIFY(bar->isVisible());
    QTRY_VERIFY(bar->field()->hasFocus());

    // The spy must exist before the first key is typed, or an early signal would be missed.
    QSignalSpy searched(bar, &FindBar::searched);
    QTest::keyClicks(bar->field(), QStringLiteral("harbour"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    // The lower-case "harbour" has to find both capitalised words. The count and the signal are
    // awaited together, as the search reports its result later than the key press.
    QTRY_VERIFY(bar->matchCount() == 2 && searched.size() >= 1);
    // Which of the two matches becomes active first is left open, so the expected text is built
    // from the bar's own number. With two matches Return must lead to the other one, wrapping
    // round if the second was active, and Shift+Return must lead back.
    QTRY_COMPARE(bar->statusText(), QStringLiteral("%1 of 2").arg(bar->activeMatch()));
    const int first = bar->activeMatch();
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QTRY_VERIFY(bar->activeMatch() != first);
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(bar->activeMatch(), first);

    // setText replaces the old word at once and findNext starts the search without a key press.
    // The earlier count of 2 must fall to 0, not linger beside "Not found".
    bar->field()->setText(QStringLiteral("lighthouse"));
    bar->findNext();
    QTRY_COMPARE(bar->statusText(), QStringLiteral("Not found"));
    QCOMPARE(bar->matchCount(), 0);

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
}

void PageTest::printPlacesEachPageOnItsOwnSheet_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("printable");
    QTest::addColumn<int>("scaling");
    QTest::addColumn<QRectF>("placed");
    QTest::addColumn<int>("orientation");

    // The scaling and orientation travel through the table as int, and the test turns the scaling
    // back into its enum. Each value streamed into a row must have exactly the type of its column,
    // hence the conversions.
    const int trueSize = int(PrintLayout::Scaling::TrueSize);
    const int fit = int(PrintLayout::Scaling::FitToPaper);
    const int portrait = QPageLayout::Portrait;
    const int landscape = QPageLayout::Landscape;
    // True size keeps the page's size and halves the space left over: (500 - 100) / 2 = 200 and
    // (800 - 200) / 2 = 300.
    QTest::newRow("small page, true size: centred")
        << QSizeF(100, 200) << QSizeF(500, 800) << trueSize << QRectF(200, 300, 100, 200) << portrait;
    // Fitting takes the smaller of the two ratios, here 800 / 200 = 4 and not 500 / 100 = 5, so
    // the page becomes 400 x 800 and 50 remain on either side.
    QTest::newRow("small page, fitted: scaled up")
        << QSizeF(100, 200) << QSizeF(500, 800) << fit << QRectF(50, 0, 400, 800) << portrait;
    // The same centring gives negative offsets for a page larger than the paper: (500 - 1000) / 2
    // = -250. The overhang is equal on opposite sides.
    QTest::newRow("large page, true size: cut off around it")
        << QSizeF(1000, 1000) << QSizeF(500, 800) << trueSize << QRectF(-250, -100, 1000, 1000) << portrait;
    // The ratio is 500 / 1000 = 0.5, which leaves (800 - 500) / 2 = 150 above and below. A square
    // page counts as portrait.
    QTest::newRow("large page, fitted: scaled down")
        << QSizeF(1000, 1000) << QSizeF(500, 800) << fit << QRectF(0, 150, 500, 500) << portrait;
    // The printable area is given already turned. 800 / 300 is the smaller ratio, so the height is
    // 266.67 and the top is (500 - 266.67) / 2 = 116.67.
    QTest::newRow("wide page, fitted on turned paper")
        << QSizeF(300, 100) << QSizeF(800, 500) << fit << QRectF(0, 116.6666667, 800, 266.6666667) << landscape;
}

void PageTest::printPlacesEachPageOnItsOwnSheet()
{
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, printable);
    QFETCH(int, scaling);
    QFETCH(QRectF, placed);
    QFETCH(int, orientation);
    const QRectF actual = PrintLayout::placement(page, printable, PrintLayout::Scaling(scaling));
    // The table holds rounded values such as 116.6666667, so each side is compared with a
    // tolerance of a thousandth.
    QVERIFY2(
        qAbs(actual.x() - placed.x()) < 1e-3 && qAbs(actual.y() - placed.y()) < 1e-3
            && qAbs(actual.width() - placed.width()) < 1e-3 && qAbs(actual.height() - placed.height()) < 1e-3,
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())));
    // The orientation depends on the page alone, neither on the printable area nor on the scaling.
    QCOMPARE(int(PrintLayout::orientationFor(page)), orientation);
}

void PageTest::printingToAPdfFileGivesOneSheetPerPage_data()
{
    QTest::addColumn<int>("scaling");
    QTest::newRow("true size") << int(PrintLayout::Scaling::TrueSize);
    QTest::newRow("fitted to the paper") << int(PrintLayout::Scaling::FitToPaper);
}

void PageTest::printingToAPdfFileGivesOneSheetPerPage()
{
    QFETCH(int, scaling);
    // Only pdfinfo is required. The check stands before the document is opened, so a skipped row
    // costs nothing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo is not installed");
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(148, 210), QSizeF(297, 210), QSizeF(100, 100)}, 1}));
    Document *document = openShown(path);
    QVERIFY(document);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    QString error;
    // pdfinfo reads the file right after this call, so printTo must have finished writing it when
    // it returns true.
    QVERIFY2(document->windowController()->printTo(&printer, PrintLayout::Scaling(scaling), &error), qPrintable(error));
    const QList<QSizeF> sheets = pdfPageSizes(pdf);
    QCOMPARE(sheets.size(), 3);
    // A4 paper throughout, turned for the landscape page.
    const QList<bool> landscape{false, true, false};
    // A4 is about 595 x 842 points. Comparing the longer and the shorter side checks the paper in
    // either direction, with 2 points allowed for rounding, while the first comparison checks the
    // turn: 297 x 210 gives a wide sheet, and the square page stays upright.
    for (qsizetype index = 0; index < sheets.size(); ++index) {
        const QSizeF sheet = sheets.at(index);
        QCOMPARE(sheet.width() > sheet.height(), landscape.at(index));
        QVERIFY(qAbs(std::max(sheet.width(), sheet.height()) - 842) < 2);
        QVERIFY(qAbs(std::min(sheet.width(), sheet.height()) - 595) < 2);
    }
    // The first page's green rectangle is on the first sheet.
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf,
                  folder.filePath(QStringLiteral("sheet"))});
    // This part is optional: without pdftoppm the wait fails and the picture is not checked.
    if (raster.waitForFinished(60000) && raster.exitCode() == 0) {
        // pdftoppm adds a page number to the name "sheet", so the picture is found by a pattern.
        // Exactly one is expected, as only page 1 was asked for.
        const QStringList pictures = QDir(folder.path()).entryList({QStringLiteral("sheet*.png")});
        QCOMPARE(pictures.size(), 1);
        QVERIFY(containsColour(QImage(folder.filePath(pictures.first())), QColor(20, 160, 60), 30));
    }
}

void PageTest::droppedDrawingsAreTold_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("a drawing") << QStringList{"a.cdr"} << QStringList{"a.cdr"};
    QTest::newRow("upper case") << QStringList{"B.CDR"} << QStringList{"B.CDR"};
    // The rows fix the rule: .cdr and .cmx in any case of letters, in the order given, but no
    // .cdt, no other file and no folder.
    QTest::newRow("a text file") << QStringList{"notes.txt"} << QStringList{};
    QTest::newRow("mixed") << QStringList{"notes.txt", "c.cdr", "d.Cdr"} << QStringList{"c.cdr", "d.Cdr"};
    QTest::newRow("a folder named like a drawing") << QStringList{"folder.cdr/"} << QStringList{};
    QTest::newRow("exchange files") << QStringList{"e.cmx", "F.CMX", "t.cdt"} << QStringList{"e.cmx", "F.CMX"};
}

void PageTest::droppedDrawingsAreTold()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, opened);
    QTemporaryDir folder;
    QList<QUrl> urls;
    for (const QString &name : names) {
        // A trailing slash in a name asks for a folder; it is cut off for mkdir. The other names
        // become files holding just "x", so the choice must rest on name and kind of file, not on
        // its content.
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(folder.path()).mkdir(name.chopped(1)));
        else
            QVERIFY(writeBytes(folder.filePath(name), "x"));
        urls.append(QUrl::fromLocalFile(folder.filePath(name)));
    }
    // Each row also carries an address that ends in .cdr but is not a local file. It is not added
    // to the expected list, so it must be left out everywhere.
    urls.append(QUrl(QStringLiteral("https://example.com/remote.cdr")));
    QMimeData data;
    data.setUrls(urls);
    QStringList expected;
    // The expected paths take the same way through QUrl as the dropped ones, so that both are
    // written alike.
    for (const QString &name : opened)
        expected.append(QUrl::fromLocalFile(folder.filePath(name)).toLocalFile());
    QCOMPARE(DocumentWindow::drawingsIn(&data), expected);
}

void PageTest::droppingADrawingOnTheWindowOpensIt()
{
    Seams seams;
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.cdr"));
    const QString second = folder.filePath(QStringLiteral("second.cdr"));
    QVERIFY(writeDrawing(first, DrawingRecipe{}));
    QVERIFY(writeDrawing(second, DrawingRecipe{{QSizeF(100, 100)}, 0}));
    Document *document = openShown(first);
    QVERIFY(document);
    QMainWindow *window = document->window();
    QVERIFY(window->acceptDrops());

    // The events hold only a pointer to this data, so it has to outlive both of them. sendEvent
    // delivers at once, which makes a local object sufficient.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(second)});
    const QPoint where = window->rect().center();
    // The enter event comes first, as in a real drag, where a drop follows only if the entering
    // drag was accepted.
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    // The new document must be registered as soon as the drop has been handled, though its drawing
    // is converted later; hence the longer wait for the Shown state below.
    Document *opened = DocumentController::sharedDocumentController()->documentForURL(QUrl::fromLocalFile(second));
    QVERIFY(opened);
    QVERIFY(opened != document);
    QTRY_VERIFY_WITH_TIMEOUT(opened->state() == Document::State::Shown, ConversionTimeoutMs);
    QVERIFY(seams.alerts.alerts().isEmpty());
}

TESSALY_DOCUMENT_TEST_GROUP("pages", PageTest)

#include "PageTest.moc"
