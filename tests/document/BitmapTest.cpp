/*
 * Checks that the temporary bitmap files made while converting a drawing go when their document
 * goes, and not before. The first test shows two documents, closes one through its window and
 * compares the files on disk and the logged removals with the URLs the document listed. The second
 * closes a document in a chosen state before its conversion ends and then looks for leftovers in a
 * private temporary folder. Both use Seams to record alerts, and wait on QPointers, which turn
 * null once a document is destroyed.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "tests/support/LogCapture.h"

#include <QMainWindow>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

class BitmapTest : public QObject
{
    Q_OBJECT
private slots:
    void bitmapsLiveExactlyAsLongAsTheirDocument_data();
    void bitmapsLiveExactlyAsLongAsTheirDocument();
    void closingWhileConvertingLeavesNothing_data();
    void closingWhileConvertingLeavesNothing();
};

void BitmapTest::bitmapsLiveExactlyAsLongAsTheirDocument_data()
{
    QTest::addColumn<int>("bitmaps");
    QTest::newRow("no bitmap") << 0;
    QTest::newRow("one bitmap") << 1;
    QTest::newRow("three bitmaps") << 3;
}

void BitmapTest::bitmapsLiveExactlyAsLongAsTheirDocument()
{
    QFETCH(int, bitmaps);

    Seams seams;
    LogCapture log;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(150, 100)}, bitmaps}));
    // Another document converted alongside must not take or lose files.
    const QString otherPath = folder.filePath(QStringLiteral("other.cdr"));
    QVERIFY(writeDrawing(otherPath, DrawingRecipe{{QSizeF(80, 80)}, 1}));

    QPointer<Document> document = openShown(path);
    QVERIFY(document);
    QPointer<Document> other = openShown(otherPath);
    QVERIFY(other);

    // The list is copied now because the document that supplies it is gone by the time the files
    // are checked again.
    const QList<QUrl> files = document->tempURLs();
    QCOMPARE(files.size(), bitmaps);
    for (const QUrl &file : files)
        QVERIFY2(QFileInfo::exists(file.toLocalFile()), qPrintable(file.toString()));
    const QList<QUrl> otherFiles = other->tempURLs();
    QCOMPARE(otherFiles.size(), 1);
    QVERIFY(!files.contains(otherFiles.first()));

    // This document goes by closing its window, the other one below by Document::close(), so both
    // routes must remove files.
    windowFor(document)->window()->close();
    QVERIFY(waitForDocumentsGone({document}));
    for (const QUrl &file : files)
        QVERIFY2(!QFileInfo::exists(file.toLocalFile()), qPrintable(file.toString()));
    QStringList expectedLines;
    for (const QUrl &file : files)
        expectedLines.append(QStringLiteral("Removing file at URL: %1").arg(file.toString(QUrl::FullyEncoded)));
    // The whole list is compared, so order and count matter: a file removed twice, or one of the
    // other document's, would fail here. With no bitmaps both lists are empty.
    QCOMPARE(log.linesStartingWith(QStringLiteral("Removing file at URL: ")), expectedLines);
    // The other document's bitmap is still there until it goes too.
    QVERIFY(QFileInfo::exists(otherFiles.first().toLocalFile()));
    other->close();
    QVERIFY(waitForDocumentsGone({other}));
    QVERIFY(!QFileInfo::exists(otherFiles.first().toLocalFile()));
}

void BitmapTest::closingWhileConvertingLeavesNothing_data()
{
    QTest::addColumn<Document::State>("closeIn");
    QTest::newRow("closed while waiting in the queue") << Document::State::Waiting;
    QTest::newRow("closed while converting") << Document::State::Converting;
    QTest::newRow("closed while its first page shows") << Document::State::PartlyShown;
}

// A document closed before its conversion ends is destroyed once the
// conversion has reported back, without a window, an alert or a bitmap left.
void BitmapTest::closingWhileConvertingLeavesNothing()
{
    QFETCH(Document::State, closeIn);

    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir temporaryFiles;
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaryFiles.path()));
    // Declared after the folder, so TMPDIR is put back before the folder is deleted, even when a
    // check returns early.
    const auto restoreTemp = qScopeGuard([&] {
        if (hadTemp)
            qputenv("TMPDIR", previousTemp);
        else
            qunsetenv("TMPDIR");
    });
    const QString path = folder.filePath(QStringLiteral("pictures.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(150, 100), QSizeF(150, 100)}, 3}));
    const QString aheadPath = folder.filePath(QStringLiteral("ahead.cdr"));
    QVERIFY(writeDrawing(aheadPath, DrawingRecipe{{QSizeF(80, 80)}, 1}));

    // A drawing queued first keeps the second one waiting.
    QPointer<Document> ahead = open(aheadPath);
    QPointer<Document> document = open(path);
    QVERIFY(ahead && document);
    // Closed the moment it gets there: its first page may follow at once.
    bool reached = document->state() == closeIn;
    // The signal is connected only below, so a state already reached, such as Waiting behind the
    // other drawing, would be missed without this check.
    if (reached)
        document->close();
    // Declared after the flag it guards: its destruction ends the connection before the lambda's
    // captured locals go out of scope.
    QObject context;
    QObject::connect(document, &Document::stateChanged, &context, [&](Document::State state) {
        if (state != closeIn)
            return;
        reached = true;
        document->close();
    });
    QVERIFY(QTest::qWaitFor([&] { return reached; }, ConversionTimeoutMs));
    ahead->close();

    // Destruction has to come first, as the checks below describe what is left after it.
    QVERIFY(waitForDocumentsGone({document, ahead}));
    QVERIFY(seams.alerts.alerts().isEmpty());
    QCOMPARE(QDir(temporaryFiles.path()).entryList(QDir::Files), QStringList());
    QVERIFY(visibleTopLevelWidgets().isEmpty());
}

TESSALY_DOCUMENT_TEST_GROUP("bitmaps", BitmapTest)

#include "BitmapTest.moc"
