// A drawing of several pages shows its first page while the rest is read and
// the next ones as they come; the whole result then changes nothing on the
// screen, and a failure after some pages takes them away.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/LoadingPanel.h"
#include "document/ZoomModel.h"
#include "tests/support/TemporaryDirectoryOverride.h"
#include "tests/support/WorkerProcesses.h"

#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWebEnginePage>

using namespace tessaly;
using namespace tessaly::test;

namespace {

constexpr int ManyPages = 12;

QList<QSizeF> pagesOf(int count)
{
    QList<QSizeF> pages;
    for (int index = 0; index < count; ++index)
        pages.append(QSizeF(150 + 5 * index, 100));
    return pages;
}

int sheetCount(QWebEnginePage *page)
{
    return evaluate(page, QStringLiteral("document.querySelectorAll('body > svg').length")).toInt();
}

// What a document went through while it opened.
struct Opening
{
    QList<Document::State> states;
    bool windowShownWhenPartlyShown = false;
    bool panelHiddenWhenPartlyShown = false;
    QStringList pageTexts; // the indicator, each time it changed
    int loadsStarted = 0;
    bool loaded = false;
    // Every watch ends with this record: the document outlives the test.
    QObject context;
};

void watch(Document *document, Opening &opening)
{
    QObject::connect(document, &Document::stateChanged, &opening.context, [document, &opening](Document::State state) {
        opening.states.append(state);
        if (state != Document::State::PartlyShown)
            return;
        opening.windowShownWhenPartlyShown =
            windowFor(document)->window() && windowFor(document)->window()->isVisible();
        opening.panelHiddenWhenPartlyShown =
            !windowFor(document)->loadingPanel() || !windowFor(document)->loadingPanel()->isVisible();
    });
    QObject::connect(document, &Document::drawingLoaded, &opening.context,
                     [&opening](bool ok) { opening.loaded = ok; });
}

void watchWindow(Document *document, Opening &opening)
{
    auto *label = windowFor(document)->window()->findChild<QLabel *>(QStringLiteral("pageLabel"));
    QObject::connect(windowFor(document)->webViewContainer(), &CDRWebViewContainer::pageCountChanged, &opening.context,
                     [label, &opening] { opening.pageTexts.append(label->text()); });
    QObject::connect(windowFor(document)->webViewContainer()->page(), &QWebEnginePage::loadStarted, &opening.context,
                     [&opening] { ++opening.loadsStarted; });
}

// Opens the drawing and watches it and its window (made with it, before
// any page is read); null when it could not be opened.
QPointer<Document> openWatched(const QString &path, Opening &opening)
{
    QPointer<Document> document = open(path);
    if (!document)
        return nullptr;
    watch(document, opening);
    watchWindow(document, opening);
    return document;
}

} // namespace

class ProgressiveTest : public QObject
{
    Q_OBJECT
private slots:
    void pagesAppearAsTheyAreRead_data();
    void pagesAppearAsTheyAreRead();
    void theWholeResultKeepsZoomAndScrolling();
    void aFailureAfterSomePagesClosesTheDocument();
    void closingWhilePagesComeLeavesNothing();
};

void ProgressiveTest::pagesAppearAsTheyAreRead_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << 1;
    QTest::newRow("two pages") << 2;
    QTest::newRow("many pages") << ManyPages;
}

void ProgressiveTest::pagesAppearAsTheyAreRead()
{
    QFETCH(int, pages);
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(pages), 2}));

    Opening opening;
    QPointer<Document> document = openWatched(path, opening);
    QVERIFY(document);
    QVERIFY(QTest::qWaitFor([&] { return !document || opening.loaded; }, ConversionTimeoutMs));
    QVERIFY(document);

    // The first page showed in the window before the drawing was whole.
    const qsizetype partly = opening.states.indexOf(Document::State::PartlyShown);
    QVERIFY2(partly >= 0, "the drawing was never shown in part");
    QVERIFY(partly < opening.states.indexOf(Document::State::Shown));
    QVERIFY(opening.windowShownWhenPartlyShown);
    QVERIFY(opening.panelHiddenWhenPartlyShown);
    // The one load of the first pages; the rest were added to it.
    QCOMPARE(opening.loadsStarted, 1);

    // The indicator counted the pages shown, up to all of them.
    int counted = 0;
    for (const QString &text : std::as_const(opening.pageTexts)) {
        const int count = text.section(QLatin1Char(' '), -1).toInt();
        QVERIFY2(count > counted, qPrintable(opening.pageTexts.join(QStringLiteral(", "))));
        counted = count;
    }
    QCOMPARE(windowFor(document)->pageText(), QStringLiteral("Page 1 of %1").arg(pages));
    QCOMPARE(windowFor(document)->webViewContainer()->pageCount(), pages);
    QCOMPARE(sheetCount(windowFor(document)->webViewContainer()->page()), pages);
    QCOMPARE(document->pageRanges().size(), pages);
    // Each sheet's size is the one its page declares.
    QVERIFY(!document->svgData().isEmpty());
    const QList<QSizeF> sizes = windowFor(document)->webViewContainer()->pageSizes();
    QCOMPARE(sizes.size(), pages);
    for (int index = 1; index < pages; ++index)
        QVERIFY(sizes.at(index).width() > sizes.at(index - 1).width());
    // The window's first fit was the first page's.
    QCOMPARE(windowFor(document)->zoomModel()->zoom(),
             ZoomModel::fitPageZoom(sizes.first(), windowFor(document)->webViewContainer()->viewportSize()));
}

// Whatever the user did to the first pages holds when the drawing is whole:
// nothing is loaded again.
void ProgressiveTest::theWholeResultKeepsZoomAndScrolling()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(ManyPages), 0}));

    Opening opening;
    QPointer<Document> document = openWatched(path, opening);
    QVERIFY(document);
    // As soon as the first pages show, the user zooms in and scrolls down.
    bool zoomed = false;
    QObject::connect(windowFor(document)->webViewContainer(), &CDRWebViewContainer::drawingLoaded, &opening.context,
                     [&](bool ok) {
                         if (!ok || zoomed)
                             return;
                         zoomed = true;
                         windowFor(document)->chooseZoom(3.0);
                         windowFor(document)->webViewContainer()->page()->runJavaScript(
                             QStringLiteral("window.tessalyMark = 'kept'; window.scrollTo(0, 120)"));
                     });
    QVERIFY(QTest::qWaitFor([&] { return !document || opening.loaded; }, ConversionTimeoutMs));
    QVERIFY(document && zoomed);

    QWebEnginePage *page = windowFor(document)->webViewContainer()->page();
    QCOMPARE(document->state(), Document::State::Shown);
    QCOMPARE(opening.loadsStarted, 1);
    QCOMPARE(evaluate(page, QStringLiteral("window.tessalyMark")).toString(), QStringLiteral("kept"));
    QCOMPARE(windowFor(document)->zoomModel()->zoom(), 3.0);
    QCOMPARE(windowFor(document)->webViewContainer()->magnification(), 3.0);
    QCOMPARE(evaluate(page, QStringLiteral("Math.round(window.scrollY)")).toInt(), 120);
    QCOMPARE(sheetCount(page), ManyPages);
    QCOMPARE(windowFor(document)->webViewContainer()->pageCount(), ManyPages);
}

// The bitmap of the second page cannot be written: the first page was
// already shown when the reader fails.
void ProgressiveTest::aFailureAfterSomePagesClosesTheDocument()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut short.cdr"));
    cdrgen::DrawingBuilder builder;
    cdrgen::Image picture;
    picture.width = 2;
    picture.height = 2;
    picture.rgb.assign(12, 200);
    const int image = builder.addImage(picture);
    builder.addPage(100, 100);
    builder.setSolidFill({20, 160, 60});
    builder.rectangle(5, 5, 50, 50);
    builder.addPage(100, 100);
    builder.bitmap(image, 10, 10, 20, 20);
    QString error;
    QVERIFY(cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error));

    const TemporaryDirectoryOverride missingTemporaryFolder(folder.filePath(QStringLiteral("missing")));
    QPointer<Document> document = open(path);
    QVERIFY(document);
    Opening opening;
    watch(document, opening);
    QVERIFY(waitForDocumentsGone({document}));

    QVERIFY(opening.states.contains(Document::State::PartlyShown));
    QVERIFY(opening.windowShownWhenPartlyShown);
    QVERIFY(!opening.loaded);
    QCOMPARE(opening.states.mid(opening.states.size() - 2),
             (QList<Document::State>{Document::State::Failed, Document::State::Closed}));
    QCOMPARE(seams.alerts.alerts().size(), 1);
    QCOMPARE(seams.alerts.alerts().first().informative, QStringLiteral("cut short.cdr"));
    QVERIFY2(visibleTopLevelWidgets().isEmpty(), "a window of the failed drawing stayed");
}

// Closing the window while pages still come ends the reader; its bitmaps
// are removed with it.
void ProgressiveTest::closingWhilePagesComeLeavesNothing()
{
    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir temporaryFiles;
    const TemporaryDirectoryOverride temporary(temporaryFiles.path());
    const QString path = folder.filePath(QStringLiteral("pages.cdr"));
    // Enough pages that the reader is far from done when the first shows.
    cdrgen::DrawingBuilder builder;
    cdrgen::Image picture;
    picture.width = 3;
    picture.height = 3;
    picture.rgb.assign(27, 90);
    const int image = builder.addImage(picture);
    for (int page = 0; page < 60; ++page) {
        builder.addPage(200, 200);
        builder.bitmap(image, 5, 5, 10, 10);
        for (int shape = 0; shape < 400; ++shape) {
            builder.setSolidFill({std::uint8_t(shape), std::uint8_t(page), 60});
            builder.rectangle(shape % 20 * 9, shape / 20 * 9, 8, 8, 1);
        }
    }
    QString error;
    QVERIFY(cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error));

    QPointer<Document> document = open(path);
    QVERIFY(document);
    bool readerRanAtClose = false;
    QObject context;
    QObject::connect(document, &Document::stateChanged, &context, [&](Document::State state) {
        if (state != Document::State::PartlyShown)
            return;
        QVERIFY(windowFor(document)->window()->isVisible());
        readerRanAtClose = !workersReadingFrom(folder.path()).isEmpty();
        QVERIFY(windowFor(document)->window()->close());
        QCOMPARE(document->state(), Document::State::Closed);
    });
    QVERIFY(waitForDocumentsGone({document}));
    QVERIFY(readerRanAtClose);
    QVERIFY(QTest::qWaitFor([&] { return workersReadingFrom(folder.path()).isEmpty(); }, ConversionTimeoutMs));
    QCOMPARE(QDir(temporaryFiles.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(seams.alerts.alerts().isEmpty());
    QVERIFY(visibleTopLevelWidgets().isEmpty());
}

TESSALY_DOCUMENT_TEST_GROUP("progressive", ProgressiveTest)

#include "ProgressiveTest.moc"
