// What the viewer remembers between runs: the recent files behind File >
// Open Recent, where exports are offered, the size of document windows.
// Settings live in a folder of the test program's own (SettingsSandbox).
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "conversion/LocalFileName.h"
#include "document/ExportLocation.h"
#include "platform/MainMenu.h"
#include "platform/Preferences.h"
#include "platform/RecentDocuments.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A default-constructed QSettings uses the application-wide organization and application names, so
// clear() empties whichever store is in effect at that moment. The sandbox has to be in place
// before this runs.
void forgetEverything()
{
    QSettings settings;
    settings.clear();
}

// File numbers start at 1 while the list starts at 0, so files.at(5) is "drawing 6.cdr". The
// single byte makes each file exist without making it a readable drawing. The paths hold only as
// long as the caller keeps the folder, because QTemporaryDir deletes it when destroyed.
QStringList touchFiles(const QTemporaryDir &folder, int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = folder.filePath(QStringLiteral("drawing %1.cdr").arg(i));
        writeBytes(path, "x");
        paths.append(path);
    }
    return paths;
}

// Searches by object name through all descendants of the bar and gives null when nothing matches,
// so callers check the result before using it.
QMenu *openRecentMenu(QMenuBar *bar)
{
    return bar->findChild<QMenu *>(QStringLiteral("menuOpenRecent"));
}

// Filters by object name because the menu also holds other actions, such as the one that clears
// the list. The order of the menu is kept, so callers can compare it with the order of recent
// files.
QStringList recentMenuPaths(QMenu *menu)
{
    QStringList paths;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("actionOpenRecentFile"))
            paths.append(action->data().toString());
    }
    return paths;
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function and every data row, also when one
    // fails, so no remembered folder, size or file carries over into the next.
    void init() { forgetEverything(); }
    void cleanup() { forgetEverything(); }

    void recentFilesKeepTheLastTenMostRecentFirst();
    void recentFilesDropMissingFilesAndKeepOddNames();
    void shownDrawingsAreRecentAndOpenAgainFromTheMenu();
    void exportIsOfferedBesideTheDrawingOrInTheLastFolder_data();
    void exportIsOfferedBesideTheDrawingOrInTheLastFolder();
    void saveDialogSuggestsTheNameAndRemembersTheFolder();
    void documentWindowsOpenAtTheLastSize();
};

void SettingsTest::recentFilesKeepTheLastTenMostRecentFirst()
{
    QTemporaryDir folder;
    // Two files more than the list can hold, so the oldest two have to fall out.
    const QStringList files = touchFiles(folder, 12);
    for (const QString &path : files)
        RecentDocuments::add(path);
    QStringList expected;
    // Files are added from index 0 to 11, so newest first the list reads 11, 10, down to 2, and
    // indexes 0 and 1 are gone.
    for (int i = 11; i >= 2; --i)
        expected.append(files.at(i));
    QCOMPARE(RecentDocuments::paths(), expected);

    // Opened again, a file moves to the front and is listed once.
    RecentDocuments::add(files.at(5));
    // Index 5 stands at position 6 of the expected list. Taking it out before putting it in front
    // keeps the length at ten, so reopening must not push out another file.
    expected.removeAll(files.at(5));
    expected.prepend(files.at(5));
    QCOMPARE(RecentDocuments::paths(), expected);
    QCOMPARE(RecentDocuments::paths().size(), RecentDocuments::Capacity);

    RecentDocuments::clear();
    QCOMPARE(RecentDocuments::paths(), QStringList());
}

void SettingsTest::recentFilesDropMissingFilesAndKeepOddNames()
{
    QTemporaryDir folder;
    const QStringList files = touchFiles(folder, 3);
    // A name that is not UTF-8, made with the bytes themselves.
    const QByteArray latin1Name = QFile::encodeName(folder.path()) + "/caf\xe9.cdr";
    // The file has to exist, since missing ones are dropped from the list. It is created through
    // the system call so that the byte 0xE9 reaches the file system unchanged.
    const int descriptor = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(descriptor >= 0);
    ::close(descriptor);
    const QString odd = LocalFileName::decode(latin1Name);

    for (const QString &path : files)
        RecentDocuments::add(path);
    RecentDocuments::add(odd);
    QVERIFY(QFile::remove(files.at(1)));
    // Added in the order 0, 1, 2, odd, the list would read odd, 2, 1, 0; without the deleted index
    // 1 it is odd, 2, 0. This read has to happen while the file is missing, before it is written
    // again below.
    QCOMPARE(RecentDocuments::paths(), (QStringList{odd, files.at(2), files.at(0)}));
    // Forgotten for good, not only hidden: it does not come back with the file.
    QVERIFY(writeBytes(files.at(1), "x"));
    QCOMPARE(RecentDocuments::paths(), (QStringList{odd, files.at(2), files.at(0)}));
    ::unlink(latin1Name.constData());
}

void SettingsTest::shownDrawingsAreRecentAndOpenAgainFromTheMenu()
{
    Seams seams;
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.cdr"));
    const QString second = folder.filePath(QStringLiteral("second.cdr"));
    const QString broken = folder.filePath(QStringLiteral("broken.cdr"));
    QVERIFY(writeDrawing(first, DrawingRecipe{{QSizeF(60, 40)}}));
    QVERIFY(writeDrawing(second, DrawingRecipe{{QSizeF(60, 40)}}));
    QVERIFY(writeBytes(broken, "no drawing"));

    QPointer<Document> firstDocument = openShown(first);
    QVERIFY(firstDocument);
    QPointer<Document> secondDocument = openShown(second);
    QVERIFY(secondDocument);
    // Opened without expecting a window, since these bytes are no drawing.
    QPointer<Document> brokenDocument = open(broken);
    // Waits until the failed document is gone; checked earlier, its absence from the list would
    // prove nothing.
    QVERIFY(waitForDocumentsGone({brokenDocument}));
    // Only drawings that were shown, the last one first.
    QCOMPARE(RecentDocuments::paths(), (QStringList{second, first}));

    // Closed first, so that the document found after the menu command can only be a newly opened
    // one.
    firstDocument->close();
    QVERIFY(waitForDocumentsGone({firstDocument}));

    // Every window's File menu lists them and opens the one chosen.
    QMainWindow window;
    QMenuBar *bar = MainMenu::install(&window);
    QMenu *recent = openRecentMenu(bar);
    QVERIFY(recent);
    // The menu never pops up here, so the signal that makes it refresh its entries is sent by
    // hand.
    emit recent->aboutToShow();
    QCOMPARE(recentMenuPaths(recent), (QStringList{second, first}));
    QAction *firstAction = nullptr;
    for (QAction *action : recent->actions()) {
        if (action->data().toString() == first)
            firstAction = action;
    }
    QVERIFY(firstAction);
    QCOMPARE(firstAction->text(), QStringLiteral("first.cdr"));
    firstAction->trigger();
    Document *reopened = DocumentController::sharedDocumentController()->documentForURL(QUrl::fromLocalFile(first));
    QVERIFY(reopened);

    auto *clear = recent->findChild<QAction *>(QStringLiteral("actionClearRecent"));
    QVERIFY(clear && clear->isEnabled());
    clear->trigger();
    emit recent->aboutToShow();
    QCOMPARE(recentMenuPaths(recent), QStringList());
    // Looked up again because refreshing the menu may have replaced its actions, leaving the
    // earlier pointer stale.
    clear = recent->findChild<QAction *>(QStringLiteral("actionClearRecent"));
    QVERIFY(clear && !clear->isEnabled());
}

void SettingsTest::exportIsOfferedBesideTheDrawingOrInTheLastFolder_data()
{
    QTest::addColumn<QString>("lastFolder"); // "exports": a folder that exists; "gone": one removed
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected"); // relative to the test's folder
    // The name has two dots: only the last suffix is replaced, so "logo.v2.cdr" becomes
    // "logo.v2.svg" and not "logo.svg".
    QTest::newRow("nothing exported yet, SVG") << ""
                                               << "svg"
                                               << "art/logo.v2.svg";
    QTest::newRow("nothing exported yet, PDF") << ""
                                               << "pdf"
                                               << "art/logo.v2.pdf";
    QTest::newRow("last export folder") << "exports"
                                        << "pdf"
                                        << "exports/logo.v2.pdf";
    // The test creates only "art" and "exports", so this remembered folder does not exist and the
    // suggestion falls back to the drawing's own.
    QTest::newRow("last export folder removed") << "gone"
                                                << "svg"
                                                << "art/logo.v2.svg";
}

void SettingsTest::exportIsOfferedBesideTheDrawingOrInTheLastFolder()
{
    QFETCH(QString, lastFolder);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("art")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("exports")));
    // An empty value skips this call and leaves nothing remembered. The earlier file itself is
    // never written; only its folder matters.
    if (!lastFolder.isEmpty())
        ExportLocation::rememberWritten(root.filePath(lastFolder + QStringLiteral("/earlier.svg")));
    QCOMPARE(ExportLocation::suggestedPath(root.filePath(QStringLiteral("art/logo.v2.cdr")), suffix),
             root.filePath(expected));
}

void SettingsTest::saveDialogSuggestsTheNameAndRemembersTheFolder()
{
    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir exports;
    const QString path = folder.filePath(QStringLiteral("poster.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(60, 40)}}));
    QPointer<Document> document = openShown(path);
    QVERIFY(document);

    // The answer is set before the command runs, because the export asks for its path during that
    // call.
    seams.savePanel.setAnswer(exports.filePath(QStringLiteral("chosen.svg")));
    windowFor(document)->exports()->saveAsSVG();
    QCOMPARE(seams.savePanel.requests().size(), 1);
    QCOMPARE(seams.savePanel.requests().last().suggestedPath, folder.filePath(QStringLiteral("poster.svg")));
    QVERIFY(QFileInfo::exists(exports.filePath(QStringLiteral("chosen.svg"))));
    QCOMPARE(Preferences::lastExportFolder(), exports.path());

    // A cancelled dialog changes nothing; the next one opens where the last file went.
    seams.savePanel.setCancel();
    windowFor(document)->exports()->saveAsSVG();
    // The folder comes from the previous export but the name from the drawing: "poster.svg", not
    // "chosen.svg".
    QCOMPARE(seams.savePanel.requests().last().suggestedPath, exports.filePath(QStringLiteral("poster.svg")));
    QCOMPARE(Preferences::lastExportFolder(), exports.path());
}

void SettingsTest::documentWindowsOpenAtTheLastSize()
{
    Seams seams;
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.cdr"));
    const QString second = folder.filePath(QStringLiteral("second.cdr"));
    QVERIFY(writeDrawing(first, DrawingRecipe{{QSizeF(60, 40)}}));
    QVERIFY(writeDrawing(second, DrawingRecipe{{QSizeF(60, 40)}}));

    QPointer<Document> firstDocument = openShown(first);
    QVERIFY(firstDocument);
    const QSize chosen(731, 517);
    // Guards the test: if windows already opened at this size, the last comparison would pass
    // without anything being remembered.
    QVERIFY(windowFor(firstDocument)->window()->size() != chosen);
    windowFor(firstDocument)->window()->resize(chosen);
    // The window system may apply a resize later, so the size is polled before the window is
    // closed.
    QTRY_COMPARE(windowFor(firstDocument)->window()->size(), chosen);
    windowFor(firstDocument)->window()->close();
    QVERIFY(waitForDocumentsGone({firstDocument}));
    QCOMPARE(Preferences::documentWindowSize(), chosen);

    // A different drawing, which shows that the size is remembered for document windows in general
    // and not per file.
    QPointer<Document> secondDocument = openShown(second);
    QVERIFY(secondDocument);
    QCOMPARE(windowFor(secondDocument)->window()->size(), chosen);
}

TESSALY_DOCUMENT_TEST_GROUP("settings", SettingsTest)

#include "SettingsTest.moc"
