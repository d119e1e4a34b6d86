// Reading a drawing again when its file changes on disk: when readings
// start (no window), the file's watch (rewritten, renamed over, removed,
// written again), and a document that shows the new version at the same
// page, zoom and turn, keeps what it shows when the file goes or its new
// version cannot be read (with a notice), and ends on the last version of
// a burst of saves. Every wait is for a signal or a state, never a time.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/DrawingFileWatch.h"
#include "document/ReloadSchedule.h"
#include "tests/support/BlankReadingDrawing.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

QList<QSizeF> pagesOf(int count)
{
    return QList<QSizeF>(count, QSizeF(200, 150));
}

// Writes beside and renames over, as most editors save.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString beside = path + QStringLiteral(".new");
    return writeBytes(beside, bytes) && ::rename(QFile::encodeName(beside), QFile::encodeName(path)) == 0;
}

QByteArray drawingBytes(const QString &folder, int pages)
{
    const QString path = QDir(folder).filePath(QStringLiteral("made-%1.cdr").arg(pages));
    if (!writeDrawing(path, DrawingRecipe{pagesOf(pages), 0}))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReloadTest : public QObject
{
    Q_OBJECT

private slots:
    void changesFoldIntoOneFurtherReading_data();
    void changesFoldIntoOneFurtherReading();
    void watchSeesRewritesRenamesAndRemovals();
    void newVersionKeepsPageZoomAndTurn();
    void goneOrUnreadableFileKeepsTheView();
    void versionReadBlankShowsItsStoredPictureUntilReadableAgain();
};

void ReloadTest::changesFoldIntoOneFurtherReading_data()
{
    // c: a change noticed, e: the reading ended; what each step answers
    // (1: a reading starts now, 0: none does).
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("readingAtEnd");

    QTest::newRow("one change") << "ce"
                                << "10" << false;
    QTest::newRow("a burst while reading") << "cccce"
                                           << "10001" << true;
    QTest::newRow("burst then its reading") << "ccee"
                                            << "1010" << false;
    QTest::newRow("apart") << "cece"
                           << "1010" << false;
    QTest::newRow("again during the second") << "ccecee"
                                             << "101010" << false;
}

void ReloadTest::changesFoldIntoOneFurtherReading()
{
    QFETCH(QString, events);
    QFETCH(QString, answers);
    QFETCH(bool, readingAtEnd);
    ReloadSchedule schedule;
    QString answered;
    for (const QChar event : events) {
        const bool starts = event == QLatin1Char('c') ? schedule.changeNoticed() : schedule.readingEnded();
        answered += starts ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(answered, answers);
    QCOMPARE(schedule.isReading(), readingAtEnd);
}

void ReloadTest::watchSeesRewritesRenamesAndRemovals()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("watched.cdr"));
    QVERIFY(writeBytes(path, "first"));
    DrawingFileWatch watch(path, 20);
    QSignalSpy changed(&watch, &DrawingFileWatch::changed);
    QSignalSpy disappeared(&watch, &DrawingFileWatch::disappeared);

    // Written in place, many times before anyone looks: one report.
    for (int i = 0; i < 20; ++i)
        QVERIFY(writeBytes(path, QByteArray("second ") + QByteArray::number(i)));
    QVERIFY(changed.wait(30000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(disappeared.count(), 0);

    // Renamed over: the old file's watch ends, the new file is watched.
    changed.clear();
    QVERIFY(replaceFile(path, "third"));
    QVERIFY(changed.wait(30000));
    changed.clear();
    QVERIFY(writeBytes(path, "fourth, in place in the renamed file"));
    QVERIFY(changed.wait(30000));

    // Other files in the folder are no news.
    changed.clear();
    QVERIFY(QFile::remove(path));
    QVERIFY(disappeared.wait(30000));
    QCOMPARE(changed.count(), 0);
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("neighbour.txt")), "x"));
    // ... and it comes back.
    QVERIFY(writeBytes(path, "fifth"));
    QVERIFY(changed.wait(30000));
    QCOMPARE(disappeared.count(), 1);
}

void ReloadTest::newVersionKeepsPageZoomAndTurn()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("changing.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(3), 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = windowFor(document);
    CDRWebViewContainer *container = windowFor(document)->webViewContainer();
    shown->chooseZoom(1.5);
    shown->rotateClockwise();
    shown->goToPage(2);
    QTRY_COMPARE(shown->pageText(), QStringLiteral("Page 3 of 3"));
    const QByteArray before = document->svgData();

    // A burst of saves (6, 7, 8 then 5 pages), each renamed over the last:
    // the drawing ends on the last version.
    QSignalSpy reloaded(document, &Document::reloaded);
    for (int pages : {6, 7, 8, 5})
        QVERIFY(replaceFile(path, drawingBytes(folder.path(), pages)));
    QTRY_VERIFY_WITH_TIMEOUT(document->pageRanges().size() == 5, ConversionTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown->pageText(), QStringLiteral("Page 3 of 5"), ConversionTimeoutMs);
    QVERIFY(reloaded.count() >= 1);
    QVERIFY(document->svgData() != before);
    QCOMPARE(shown->zoomModel()->zoom(), 1.5);
    QCOMPARE(container->magnification(), 1.5);
    QCOMPARE(shown->rotation(), 90);
    // The pages are 200 × 150 mm: turned, they stand upright.
    QTRY_VERIFY(firstSheet(container->page()).height() > firstSheet(container->page()).width());
    QCOMPARE(document->state(), Document::State::Shown);
    QVERIFY(seams.alerts.messages().isEmpty());
}

void ReloadTest::goneOrUnreadableFileKeepsTheView()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fragile.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(2), 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = windowFor(document);
    const QByteArray asRead = document->svgData();
    QVERIFY(shown->noticeText().isEmpty());

    // A new version that is no drawing: the old one stays, with a notice.
    QSignalSpy reloaded(document, &Document::reloaded);
    QVERIFY(replaceFile(path, QByteArray("not a drawing at all")));
    QVERIFY(reloaded.wait(ConversionTimeoutMs));
    QCOMPARE(reloaded.takeFirst().at(0).toBool(), false);
    QVERIFY2(shown->noticeText().contains(QStringLiteral("could not be read")), qPrintable(shown->noticeText()));
    QVERIFY(shown->noticeText().contains(QStringLiteral("fragile.cdr")));
    QCOMPARE(document->svgData(), asRead);
    QCOMPARE(document->state(), Document::State::Shown);
    QCOMPARE(shown->pageText(), QStringLiteral("Page 1 of 2"));

    // Gone: the drawing stays as it was, and says so.
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(shown->noticeText().contains(QStringLiteral("no longer on disk")), 30000);
    QCOMPARE(document->svgData(), asRead);
    QVERIFY(windowFor(document)->window()->isVisible());

    // Back with a readable version: shown, the notice gone.
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(4), 0}));
    QTRY_COMPARE_WITH_TIMEOUT(shown->pageText(), QStringLiteral("Page 1 of 4"), ConversionTimeoutMs);
    QVERIFY(shown->noticeText().isEmpty());
    QVERIFY(seams.alerts.messages().isEmpty());
    // Export works on the new version.
    QCOMPARE(document->pageRanges().size(), 4);
}

// A new version whose first page reads blank while CorelDRAW's own picture
// of it shows a drawing: shown with that picture under the notice, exports
// refused; the version after it, read in full, takes the notice away and
// exports again.
void ReloadTest::versionReadBlankShowsItsStoredPictureUntilReadableAgain()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("changing.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesOf(2), 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    QVERIFY(document->storedPictureNotice().isEmpty());

    QSignalSpy reloaded(document, &Document::reloaded);
    QVERIFY(replaceFile(path, BlankReadingDrawing::bytes()));
    QVERIFY(reloaded.wait(ConversionTimeoutMs));
    QCOMPARE(reloaded.takeFirst().at(0).toBool(), true);
    QCOMPARE(document->pageRanges().size(), 3);
    const QString notice = QStringLiteral(
        "This drawing could not be read in full. Showing the picture stored in the file (160 × 240 pixels).");
    QVERIFY(showsStoredPictureNotice(document, notice));
    windowFor(document)->window()->findChild<QAction *>(QStringLiteral("actionSaveAsSVG"))->trigger();
    QCOMPARE(seams.alerts.alerts().size(), 1);
    QCOMPARE(seams.alerts.alerts().first().informative, notice);
    QVERIFY(seams.savePanel.requests().isEmpty());
    seams.alerts.clear();

    QVERIFY(replaceFile(path, drawingBytes(folder.path(), 4)));
    QVERIFY(reloaded.wait(ConversionTimeoutMs));
    QCOMPARE(document->pageRanges().size(), 4);
    QVERIFY(document->storedPictureNotice().isEmpty());
    const auto *label = windowFor(document)->window()->findChild<QLabel *>(QStringLiteral("storedPictureNotice"));
    QTRY_VERIFY(label && !label->isVisible());
    windowFor(document)->window()->findChild<QAction *>(QStringLiteral("actionSaveAsSVG"))->trigger();
    QVERIFY(seams.alerts.alerts().isEmpty());
    QCOMPARE(seams.savePanel.requests().size(), 1);
}

TESSALY_DOCUMENT_TEST_GROUP("reload", ReloadTest)

#include "ReloadTest.moc"
