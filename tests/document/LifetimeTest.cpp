// How long the application and a document live: the application keeps
// running while a drawing is read or shown, whatever windows are closed;
// the loading panel's Cancel (or closing the panel) stops the reader,
// removes its bitmaps and closes the document.
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "controls/WhiteIntermProgIndicator.h"
#include "document/LoadingPanel.h"
#include "tests/support/TemporaryDirectoryOverride.h"
#include "tests/support/WorkerProcesses.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A drawing followed by zeros the reader walks record by record for
// minutes; sparse, so they take no disk.
bool writeStallingDrawing(const QString &path)
{
    if (!writeDrawing(path, DrawingRecipe{{QSizeF(120, 90)}, 2}))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.resize(file.size() + (qint64(8) << 30));
}

// The application quits when its last window closes, as the viewer's does,
// for one test.
class QuitsOnLastWindowClosed
{
public:
    QuitsOnLastWindowClosed() { QApplication::setQuitOnLastWindowClosed(true); }
    ~QuitsOnLastWindowClosed() { QApplication::setQuitOnLastWindowClosed(false); }
};

// Runs the application's event loop until it quits by itself; a safety
// stop (not a measurement) ends a loop that would never quit.
bool runUntilApplicationQuits()
{
    bool stoppedBySafety = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&stoppedBySafety] {
        stoppedBySafety = true;
        QCoreApplication::quit();
    });
    safety.start(ConversionTimeoutMs);
    QApplication::exec();
    return !stoppedBySafety;
}

} // namespace

class LifetimeTest : public QObject
{
    Q_OBJECT
private slots:
    void applicationRunsUntilTheLoadingDrawingIsClosed();
    void loadingPanelIsAToolWindowNotOnTop();
    void cancelStopsTheReaderAndLeavesNothing_data();
    void cancelStopsTheReaderAndLeavesNothing();
    void cancelAfterShowingOnlyCloses();
};

// The batch window closed while a drawing converts: the application keeps
// running, the drawing is shown, and only closing it ends the application.
void LifetimeTest::applicationRunsUntilTheLoadingDrawingIsClosed()
{
    Seams seams;
    QuitsOnLastWindowClosed quits;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 80)}, 1}));
    // Read first, it keeps the other drawing waiting until it is cancelled.
    const QString stallingPath = folder.filePath(QStringLiteral("stalling.cdr"));
    QVERIFY(writeStallingDrawing(stallingPath));

    auto *mainWindow = new QMainWindow; // stands for the batch window
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    QPointer<Document> stalling = open(stallingPath);
    QPointer<Document> document = open(path);
    QVERIFY(stalling && document);

    Document::State stateWhenMainWindowClosed = Document::State::Read;
    Document::State stateAtQuit = Document::State::Read;
    bool documentWindowWasShown = false;
    QTimer::singleShot(0, mainWindow, [&] {
        stateWhenMainWindowClosed = document->state();
        // Now only loading panels show, which do not count as windows.
        mainWindow->close();
        QTimer::singleShot(0, stalling, [&] { stalling->cancelLoading(); });
    });
    QObject::connect(document, &Document::drawingLoaded, document, [&](bool) {
        documentWindowWasShown = windowFor(document)->window()->isVisible();
        // The user closes the drawing: now nothing holds the application.
        windowFor(document)->window()->close();
    });
    QMetaObject::Connection atQuit = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] {
        stateAtQuit = document ? document->state() : Document::State::Closed;
    });
    QVERIFY2(runUntilApplicationQuits(), "the application did not quit once the drawing was closed");
    QObject::disconnect(atQuit);

    QVERIFY(stateWhenMainWindowClosed == Document::State::Waiting
            || stateWhenMainWindowClosed == Document::State::Converting);
    QVERIFY2(documentWindowWasShown, "the application quit before the drawing was shown");
    QCOMPARE(stateAtQuit, Document::State::Closed);
    QVERIFY2(seams.alerts.alerts().isEmpty(), qPrintable(seams.alerts.messages()));
}

void LifetimeTest::loadingPanelIsAToolWindowNotOnTop()
{
    Seams seams;
    QMainWindow owner; // stands for the batch window
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stalling.cdr"));
    QVERIFY(writeStallingDrawing(path));
    QPointer<Document> document = open(path);
    QVERIFY(document && windowFor(document)->loadingPanel());
    LoadingPanel *panel = windowFor(document)->loadingPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->windowType(), Qt::Tool);
    QVERIFY(!panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Kept above the application's window, here the one that was active.
    QVERIFY(panel->windowHandle()->transientParent());
    QCOMPARE(panel->windowHandle()->transientParent(), owner.windowHandle());
    QCOMPARE(panel->cancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(panel->cancelButton()->isVisible());
    document->cancelLoading();
    QVERIFY(waitForDocumentsGone({document}));
}

void LifetimeTest::cancelStopsTheReaderAndLeavesNothing_data()
{
    QTest::addColumn<bool>("byButton");     // else the panel is closed
    QTest::addColumn<bool>("whileWaiting"); // else while the reader runs
    QTest::newRow("Cancel while reading") << true << false;
    QTest::newRow("panel closed while reading") << false << false;
    QTest::newRow("Cancel while waiting in the queue") << true << true;
    QTest::newRow("panel closed while waiting in the queue") << false << true;
}

void LifetimeTest::cancelStopsTheReaderAndLeavesNothing()
{
    QFETCH(bool, byButton);
    QFETCH(bool, whileWaiting);

    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir temporaryFiles;
    TemporaryDirectoryOverride temporary(temporaryFiles.path());
    const QString stallingPath = folder.filePath(QStringLiteral("stalling.cdr"));
    QVERIFY(writeStallingDrawing(stallingPath));
    const QString nextPath = folder.filePath(QStringLiteral("next.cdr"));
    QVERIFY(writeDrawing(nextPath, DrawingRecipe{{QSizeF(80, 60)}, 1}));

    // A limit far beyond any wait below: only the cancellation can end the reader.
    const ConversionLimits previousLimits = Document::conversionLimits();
    ConversionLimits longLimits = previousLimits;
    longLimits.wallClockMilliseconds = 30 * 60 * 1000;
    Document::setConversionLimits(longLimits);
    QPointer<Document> stalling = open(stallingPath);
    QPointer<Document> next = open(nextPath);
    Document::setConversionLimits(previousLimits);
    QVERIFY(stalling && next);
    // The stalling drawing is read first; the other waits behind it.
    QVERIFY(QTest::qWaitFor([&] { return stalling->state() == Document::State::Converting; }, ConversionTimeoutMs));
    QVERIFY(QTest::qWaitFor([&] { return !workersReadingFrom(folder.path()).isEmpty(); }, ConversionTimeoutMs));
    QCOMPARE(next->state(), Document::State::Waiting);

    QPointer<Document> cancelled = whileWaiting ? next : stalling;
    LoadingPanel *panel = windowFor(cancelled)->loadingPanel();
    QVERIFY(panel && panel->isVisible());
    if (byButton)
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    else
        QVERIFY(panel->close());

    QCOMPARE(cancelled->state(), Document::State::Closed);
    QVERIFY(DocumentController::sharedDocumentController()->documentForURL(cancelled->fileURL()) == nullptr);
    QVERIFY(!panel->isVisible());
    if (whileWaiting) {
        // The reader of the first drawing is still at work.
        QVERIFY(!workersReadingFrom(folder.path()).isEmpty());
    } else {
        // The reader was ended (its time limit is far away) and the next
        // drawing's turn came.
        QVERIFY(QTest::qWaitFor([&] { return next->state() != Document::State::Waiting; }, ConversionTimeoutMs));
    }
    // The other one is not wanted either.
    QPointer<Document> other = whileWaiting ? stalling : next;
    QVERIFY(other);
    other->cancelLoading();
    QVERIFY(waitForDocumentsGone({stalling, next}));
    QVERIFY(QTest::qWaitFor([&] { return workersReadingFrom(folder.path()).isEmpty(); }, ConversionTimeoutMs));
    QCOMPARE(QDir(temporaryFiles.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QVERIFY2(visibleTopLevelWidgets().isEmpty(), "a window was left open");
    QVERIFY2(seams.alerts.alerts().isEmpty(), "a cancelled drawing was reported as an error");
}

// Once the drawing is shown there is nothing to stop: the document closes
// and its bitmaps go with it.
void LifetimeTest::cancelAfterShowingOnlyCloses()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shown.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(80, 60)}, 1}));
    QPointer<Document> document = openShown(path);
    QVERIFY(document);
    const QList<QUrl> bitmaps = document->tempURLs();
    QCOMPARE(bitmaps.size(), 1);
    document->cancelLoading();
    QVERIFY(waitForDocumentsGone({document}));
    QVERIFY(!QFileInfo::exists(bitmaps.first().toLocalFile()));
    QVERIFY(seams.alerts.alerts().isEmpty());
}

TESSALY_DOCUMENT_TEST_GROUP("lifetime", LifetimeTest)

#include "LifetimeTest.moc"
