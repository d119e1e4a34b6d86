/*
 * Exercises the platform layer through its public calls: resource lookup, versions, the link table
 * and its configuration files, menus, the open dialog's filter, document opening, the conversion
 * queue and log capture. Qt Test runs the private slots of one fixture; a slot ending in _data
 * fills a table, and the slot of the same name then runs once for each row, fetching its columns
 * by name. Tests that depend on configuration build temporary folders and point environment
 * variables at them through a scoped guard, which has to be in place before the code under test is
 * called. Menu extensions, the document controller and the conversion queue are shared by the
 * whole process, so a test that changes them must leave them as it found them.
 */
#include "conversion/ConversionError.h"
#include "document/Document.h"
#include "platform/Bundle.h"
#include "document/ConversionQueue.h"
#include "document/DocumentController.h"
#include "platform/Links.h"
#include "tests/support/LogCapture.h"
#include "platform/Log.h"
#include "platform/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace tessaly;
using tessaly::test::LogCapture;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    // The old state is read in the initialisers, before the body overwrites the variable. The name
    // is kept as a bare pointer, so it must outlive the object; the callers pass string literals.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // A variable that was unset is removed again rather than set to an empty value, because
        // code can tell unset from empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // Needed beside m_old, since qgetenv gives an empty result both for an unset variable and for
    // one set to nothing.
    bool m_had;
    QByteArray m_old;
};

// Creates an empty file and returns whether it could be opened. The parent folders are made first
// because QFile::open does not create them; a file already there would be truncated.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Searches the bar's whole object tree, so an action is found inside any of its menus. The result
// is null when no action has that object name, and callers here use it without a check, so the
// name must exist.
QAction *actionNamed(QMenuBar *bar, const char *name)
{
    return bar->findChild<QAction *>(QLatin1String(name));
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new one must be declared under private
// slots to run. A failing QVERIFY or QCOMPARE returns from the function it stands in, which ends
// the current row but not the rows after it.
class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void resourcesAreFoundByNameAndType_data();
    void resourcesAreFoundByNameAndType();
    void versionsComeFromTheBuild();
    void linksAreTwelveDistinctWebAddresses();
    void linksAreReadFromTheUsersAndTheInstalledFile_data();
    void linksAreReadFromTheUsersAndTheInstalledFile();
    void installedLinksFileSetsEveryLinkToItsDefault();
    void menuBarHasTheCommandsWithStandardKeys_data();
    void menuBarHasTheCommandsWithStandardKeys();
    void menuCommandsCallTheirWindowsHandlers();
    void extensionsAddTheirMenusToEveryNewBar();
    void openDialogAcceptsDrawingsInAnyLetterCase_data();
    void openDialogAcceptsDrawingsInAnyLetterCase();
    void openingAMissingFileReportsAnErrorAndOpensNothing();
    void conversionQueueRunsOneAtATimeInOrder();
    void logCaptureRecordsLinesFromEveryThread();
};

void PlatformTest::resourcesAreFoundByNameAndType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expectedRelative"); // empty: not found

    QTest::newRow("sample at the top") << "1"
                                       << "cdr"
                                       << "1.cdr";
    QTest::newRow("sample in a folder") << "Images/48"
                                        << "cdr"
                                        << "Images/48.cdr";
    QTest::newRow("other type") << "Credits"
                                << "html"
                                << "Credits.html";
    // The Images folder itself exists in this row, because 48.cdr is created in it; just the file
    // is absent.
    QTest::newRow("missing file") << "Images/bird"
                                  << "cdr"
                                  << "";
    // With an empty type the name matches an existing folder exactly, so a lookup that checked for
    // mere existence would wrongly return it.
    QTest::newRow("folder is no resource") << "Images"
                                           << ""
                                           << "";
    QTest::newRow("empty name") << ""
                                << "cdr"
                                << "";
}

// Builds the same three files for each row, then looks up one name and type among them. For
// example, "Images/48" with "cdr" must give the absolute path of Images/48.cdr in the temporary
// folder.
void PlatformTest::resourcesAreFoundByNameAndType()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, expectedRelative);

    QTemporaryDir resources;
    QVERIFY(resources.isValid());
    for (const char *file : {"1.cdr", "Images/48.cdr", "Credits.html"})
        QVERIFY(touch(resources.filePath(QLatin1String(file))));
    // Declared after the temporary folder, so it is destroyed first: the variable is restored
    // before the folder it names is deleted.
    ScopedEnvironment environment("TESSALY_RESOURCE_DIR", QFile::encodeName(resources.path()));

    QCOMPARE(Bundle::resourceDirectory(), QDir::cleanPath(resources.path()));
    const QString found = Bundle::pathForResource(name, type);
    // Not found has to be a null string; an empty but non-null one fails the check.
    if (expectedRelative.isEmpty())
        QVERIFY2(found.isNull(), qPrintable(found));
    else
        QCOMPARE(found, QFileInfo(resources.filePath(expectedRelative)).absoluteFilePath());
}

void PlatformTest::versionsComeFromTheBuild()
{
    // Both macros must expand to string literals, as QStringLiteral accepts nothing else.
    QCOMPARE(Bundle::shortVersionString(), QStringLiteral(TESSALY_EXPECTED_VERSION));
    QCOMPARE(Bundle::bundleVersion(), QStringLiteral(TESSALY_EXPECTED_BUILD));
}

void PlatformTest::linksAreTwelveDistinctWebAddresses()
{
    // No configuration at all: the defaults.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Both places a links.conf is read from, the resource folder and the user's configuration
    // folder, are pointed at the same empty folder, so a file on the developer's machine cannot
    // change the result.
    ScopedEnvironment resources("TESSALY_RESOURCE_DIR", QFile::encodeName(empty.path()));
    ScopedEnvironment userConfiguration("XDG_CONFIG_HOME", QFile::encodeName(empty.path()));
    QSet<QString> addresses;
    QSet<QString> keys;
    for (const LinkEntry &entry : linkTable()) {
        const QUrl url = linkAddress(entry.link);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https"), entry.key);
        // Until a distributor sets them, no link may lead to an account
        // or page on a real site that someone else could own.
        QVERIFY2(url.host().endsWith(QLatin1String(".example")), qPrintable(url.toString()));
        // Compares the looked-up address with the table's own default, which shows that with no
        // file present the lookup changes nothing.
        QCOMPARE(url, QUrl(QString::fromLatin1(entry.defaultAddress)));
        addresses.insert(url.toString());
        keys.insert(QLatin1String(entry.key));
    }
    // Sets drop repeats, so two rows sharing an address or a key would leave the set one short of
    // LinkCount.
    QCOMPARE(addresses.size(), LinkCount);
    QCOMPARE(keys.size(), LinkCount);
}

// Each row gives the contents of the two files, the addresses that must result for two links, and
// the number of warnings the lookups must log.
void PlatformTest::linksAreReadFromTheUsersAndTheInstalledFile_data()
{
    QTest::addColumn<QByteArray>("user");      // ~/.config/tessaly/links.conf; null: no file
    QTest::addColumn<QByteArray>("installed"); // <resources>/links.conf; null: no file
    QTest::addColumn<QString>("feedback");     // expected; empty: the default
    QTest::addColumn<QString>("faq");          // expected; empty: the default
    QTest::addColumn<int>("warnings");

    const QByteArray installed = "[Links]\nfeedback=https://vendor.example/feedback\nfaq=https://vendor.example/faq\n";
    QTest::newRow("no files") << QByteArray() << QByteArray() << ""
                              << "" << 0;
    QTest::newRow("installed file") << QByteArray() << installed << "https://vendor.example/feedback"
                                    << "https://vendor.example/faq" << 0;
    // The files are merged per key, not per file: the user's file sets feedback alone, so faq
    // still comes from the installed one. The row also shows that plain http is accepted.
    QTest::newRow("the user's file wins key by key") << QByteArray("[Links]\nfeedback=http://mirror.example/contact\n")
                                                     << installed << "http://mirror.example/contact"
                                                     << "https://vendor.example/faq" << 0;
    QTest::newRow("the user's file only") << QByteArray("[Links]\nfaq=https://user.example/faq\n") << QByteArray() << ""
                                          << "https://user.example/faq" << 0;
    // One key stands before any group header and the other in a foreign group. Both are ignored
    // without a warning, since neither counts as a link setting.
    QTest::newRow("keys outside the group are not links")
        << QByteArray("feedback=https://user.example/feedback\n[Other]\nfaq=https://user.example/faq\n") << QByteArray()
        << ""
        << "" << 0;
    // Both of the user's values are addresses with a scheme other than http or https. Each is
    // refused with one warning, hence 2, and the installed file then supplies the address.
    QTest::newRow("not a web address falls through to the next file")
        << QByteArray("[Links]\nfeedback=file:///etc/passwd\nfaq=javascript:alert(1)\n") << installed
        << "https://vendor.example/feedback"
        << "https://vendor.example/faq" << 2;
    // An empty value and a scheme without a host are both refused, giving 2 warnings. There is no
    // other file to fall back on, so the table's defaults remain.
    QTest::newRow("no address at all keeps the default")
        << QByteArray() << QByteArray("[Links]\nfeedback=\nfaq=https://\n") << ""
        << "" << 2;
    // In Qt's INI format an unquoted comma splits a value into a list and an unquoted semicolon
    // starts a comment. The first address must come back whole although its comma is unquoted; the
    // second is quoted to protect its semicolon. The %20 must stay encoded.
    QTest::newRow("commas, queries and escapes survive") << QByteArray(
        "[Links]\nfeedback=https://user.example/a,b?x=1&y=%20z#top\n"
        "faq=\"https://user.example/c;d\"\n") << QByteArray()
                                                         << "https://user.example/a,b?x=1&y=%20z#top"
                                                         << "https://user.example/c;d" << 0;
}

void PlatformTest::linksAreReadFromTheUsersAndTheInstalledFile()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, installed);
    QFETCH(QString, feedback);
    QFETCH(QString, faq);
    QFETCH(int, warnings);

    QTemporaryDir resources;
    QTemporaryDir configuration;
    QVERIFY(resources.isValid() && configuration.isValid());
    ScopedEnvironment resourceFolder("TESSALY_RESOURCE_DIR", QFile::encodeName(resources.path()));
    ScopedEnvironment userConfiguration("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    // Returns true without creating anything for null text, which is how a row says that the file
    // does not exist. Empty but non-null text would create an empty file. A short write counts as
    // failure, and the file is closed on return, before any lookup reads it.
    const auto write = [](const QString &path, const QByteArray &text) {
        if (text.isNull())
            return true;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(configuration.filePath(QStringLiteral("tessaly/links.conf")), user));
    QVERIFY(write(resources.filePath(QStringLiteral("links.conf")), installed));

    // Turns a row's expectation into an address: an empty string stands for the link's default
    // from the table, and anything else is taken as written.
    const auto expected = [](const QString &address, Link link) {
        for (const LinkEntry &entry : linkTable()) {
            if (entry.link == link && address.isEmpty())
                return QUrl(QString::fromLatin1(entry.defaultAddress));
        }
        return QUrl(address);
    };
    // Starts capturing just before the first lookup, so the count below covers the three lookups
    // and not the setup.
    LogCapture log;
    QCOMPARE(linkAddress(Link::Feedback), expected(feedback, Link::Feedback));
    QCOMPARE(linkAddress(Link::FAQ), expected(faq, Link::FAQ));
    // A link that no file sets keeps its default in every case.
    QCOMPARE(linkAddress(Link::Twitter), QUrl(QStringLiteral("https://twitter.example/lanternflyapps")));
    // The total is exact, so a lookup may warn about its own key alone, and once. With two bad
    // values, feedback and faq add one warning each and Twitter adds none; a lookup that
    // complained about the whole file would exceed 2.
    QCOMPARE(log.lines().size(), warnings);
    for (const QString &line : log.lines())
        QVERIFY2(line.contains(QLatin1String("links.conf")) && line.contains(QLatin1String("not a web address")),
                 qPrintable(line));
}

void PlatformTest::installedLinksFileSetsEveryLinkToItsDefault()
{
    // The build tree's copy of the file the package installs.
    const QString path = QDir(Bundle::resourceDirectory()).filePath(QStringLiteral("links.conf"));
    // No environment override is set in this test, so the folder is the one the test process
    // resolves by itself.
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QSettings installed(path, QSettings::IniFormat);
    // QSettings reports a malformed or unreadable file through its status and not by failing to
    // construct, so this has to be asked for.
    QCOMPARE(installed.status(), QSettings::NoError);
    installed.beginGroup(QStringLiteral("Links"));
    QStringList expectedKeys;
    for (const LinkEntry &entry : linkTable()) {
        expectedKeys.append(QLatin1String(entry.key));
        QCOMPARE(installed.value(QLatin1String(entry.key)).toString(), QString::fromLatin1(entry.defaultAddress));
    }
    // The loop above shows that each table entry is in the file; comparing the key lists also
    // catches keys in the file that the table lacks. Both lists are sorted because the order of
    // entries does not matter.
    QStringList keys = installed.childKeys();
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
}

void PlatformTest::menuBarHasTheCommandsWithStandardKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("shortcut");
    // True for a command that works on a window's content and therefore stays disabled until the
    // window supplies a handler for it.
    QTest::addColumn<bool>("needsHandler");

    // A standard key is resolved to the platform's primary binding at run time, so these rows
    // follow the desktop the test runs on, while the rows with spelled-out keys expect the same
    // keys everywhere.
    QTest::newRow("open") << "actionOpen"
                          << "menuFile" << QKeySequence(QKeySequence::Open) << false;
    QTest::newRow("close") << "actionClose"
                           << "menuFile" << QKeySequence(QKeySequence::Close) << false;
    QTest::newRow("save as svg") << "actionSaveAsSVG"
                                 << "menuFile" << QKeySequence(QKeySequence::Save) << true;
    // Ctrl+Shift+S itself: the desktop's Save As can be no key at all.
    QTest::newRow("save as pdf") << "actionSaveAsPDF"
                                 << "menuFile" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << true;
    QTest::newRow("quit") << "actionQuit"
                          << "menuFile" << QKeySequence(QKeySequence::Quit) << false;
    QTest::newRow("zoom in") << "actionZoomIn"
                             << "menuView" << QKeySequence(QKeySequence::ZoomIn) << true;
    QTest::newRow("zoom out") << "actionZoomOut"
                              << "menuView" << QKeySequence(QKeySequence::ZoomOut) << true;
    QTest::newRow("actual size") << "actionActualSize"
                                 << "menuView" << QKeySequence(Qt::CTRL | Qt::Key_0) << true;
    QTest::newRow("print") << "actionPrint"
                           << "menuFile" << QKeySequence(QKeySequence::Print) << true;
    QTest::newRow("properties") << "actionProperties"
                                << "menuFile" << QKeySequence(Qt::ALT | Qt::Key_Return) << true;
    // Evince's keys for the fits.
    QTest::newRow("fit page") << "actionFitPage"
                              << "menuView" << QKeySequence(Qt::Key_F) << true;
    QTest::newRow("fit width") << "actionFitWidth"
                               << "menuView" << QKeySequence(Qt::Key_W) << true;
    QTest::newRow("go to page") << "actionGoToPage"
                                << "menuView" << QKeySequence(Qt::CTRL | Qt::Key_G) << true;
    QTest::newRow("find") << "actionFind"
                          << "menuView" << QKeySequence(QKeySequence::Find) << true;
    QTest::newRow("find next") << "actionFindNext"
                               << "menuView" << QKeySequence(Qt::Key_F3) << true;
    QTest::newRow("find previous") << "actionFindPrevious"
                                   << "menuView" << QKeySequence(Qt::SHIFT | Qt::Key_F3) << true;
    QTest::newRow("full screen") << "actionFullScreen"
                                 << "menuView" << QKeySequence(Qt::Key_F11) << true;
}

void PlatformTest::menuBarHasTheCommandsWithStandardKeys()
{
    QFETCH(QString, action);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, needsHandler);

    QMainWindow window;
    // No handlers are passed, which is the state the enabled check at the end relies on.
    QMenuBar *bar = MainMenu::install(&window);
    QCOMPARE(window.menuBar(), bar);
    QMenu *owner = bar->findChild<QMenu *>(menu);
    QVERIFY(owner);
    QAction *command = owner->findChild<QAction *>(action);
    // Being a child object of the menu is not enough to be shown in it, so the action must also be
    // in the menu's action list.
    QVERIFY2(command && owner->actions().contains(command), qPrintable(action));
    QCOMPARE(command->shortcut(), shortcut);
    // A window without a handler for the command shows it disabled.
    QCOMPARE(command->isEnabled(), !needsHandler);
}

// Gives two windows different handlers and triggers commands on both in turn. The recorded list
// proves that a command reaches its own window's handler and no other.
void PlatformTest::menuCommandsCallTheirWindowsHandlers()
{
    QStringList calls;
    // Returns a handler that appends the given text to calls. It holds calls by reference and the
    // text by pointer, so the list must outlive the windows' use of it and the text must be a
    // literal.
    auto record = [&calls](const char *what) { return [&calls, what] { calls.append(QLatin1String(what)); }; };
    QMainWindow first;
    QMainWindow second;
    // An export command names its format, from the table's row.
    auto recordExport = [&calls](const char *window) {
        return [&calls, window](ExportFormat format) {
            calls.append(ExportFormats::name(format) + QLatin1Char(' ') + QLatin1String(window));
        };
    };
    // Just this window gets the zoom handlers. The one for zooming out is never triggered, so "out
    // 1" in the list would reveal a mixed-up connection.
    MenuHandlers firstHandlers;
    firstHandlers.exportAs = recordExport("1");
    firstHandlers.zoomIn = record("in 1");
    firstHandlers.zoomOut = record("out 1");
    firstHandlers.actualSize = record("actual 1");
    MenuHandlers secondHandlers;
    secondHandlers.exportAs = recordExport("2");
    QMenuBar *firstBar = MainMenu::install(&first, firstHandlers);
    QMenuBar *secondBar = MainMenu::install(&second, secondHandlers);

    actionNamed(firstBar, "actionSaveAsPDF")->trigger();
    actionNamed(secondBar, "actionSaveAsSVG")->trigger();
    actionNamed(firstBar, "actionZoomIn")->trigger();
    actionNamed(firstBar, "actionActualSize")->trigger();
    actionNamed(secondBar, "actionExportAsPNG")->trigger();
    // The save and export commands share the one exportAs handler and differ in the format they
    // pass: Save as PDF on the first bar gives "pdf 1", Export as PNG on the second gives "png 2".
    QCOMPARE(calls, QStringList({"pdf 1", "svg 2", "in 1", "actual 1", "png 2"}));
    // The second window has no zoomIn handler, so its command stays disabled although the first
    // window's is enabled.
    QVERIFY(!actionNamed(secondBar, "actionZoomIn")->isEnabled());
}

void PlatformTest::extensionsAddTheirMenusToEveryNewBar()
{
    QList<QWidget *> extendedWindows;
    // Extensions are kept for the process, not for a window. This one refers to a local list, so
    // it must be cleared before the test returns, or a bar made by a later test would write to a
    // list that is gone.
    MainMenu::addExtension([&extendedWindows](QMenuBar *bar, QWidget *window) {
        bar->addMenu(QStringLiteral("&Window"))->setObjectName(QStringLiteral("menuWindow"));
        extendedWindows.append(window);
    });
    QMainWindow first;
    QMainWindow second;
    QMenuBar *firstBar = MainMenu::install(&first);
    QMenuBar *secondBar = MainMenu::install(&second);
    // Clearing affects bars installed from here on; the two already built keep their extra menu,
    // as the checks below require.
    MainMenu::clearExtensions();
    QMainWindow third;
    QMenuBar *thirdBar = MainMenu::install(&third);

    QVERIFY(firstBar->findChild<QMenu *>(QStringLiteral("menuWindow")));
    QVERIFY(secondBar->findChild<QMenu *>(QStringLiteral("menuWindow")));
    QVERIFY(!thirdBar->findChild<QMenu *>(QStringLiteral("menuWindow")));
    // Also proves that the extension ran once per bar, in the order the bars were installed, and
    // was given the window that owns the bar.
    QCOMPARE(extendedWindows, (QList<QWidget *>{&first, &second}));
    // The shell's menus come after File and View.
    QCOMPARE(firstBar->actions().size(), 3);
    QCOMPARE(firstBar->actions().last()->menu()->objectName(), QStringLiteral("menuWindow"));
}

void PlatformTest::openDialogAcceptsDrawingsInAnyLetterCase_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lower case") << "drawing.cdr" << true;
    QTest::newRow("upper case") << "DRAWING.CDR" << true;
    QTest::newRow("mixed case") << "Drawing.CdR" << true;
    QTest::newRow("exchange format") << "drawing.cmx" << true;
    QTest::newRow("exchange format, upper case") << "DRAWING.CMX" << true;
    QTest::newRow("template, unread by libcdr") << "drawing.cdt" << false;
    QTest::newRow("compressed exchange, unread by libcdr") << "drawing.ccx" << false;
    QTest::newRow("longer extension") << "drawing.cdrx" << false;
}

// Takes the wildcard patterns out of the dialog's filter text and applies them to the file name,
// which tests the filter without opening a dialog.
void PlatformTest::openDialogAcceptsDrawingsInAnyLetterCase()
{
    QFETCH(QString, fileName);
    QFETCH(bool, accepted);
    const QString filter = DocumentController::openDialogNameFilter();
    // Captures what stands between the first pair of parentheses, where a Qt name filter lists its
    // patterns separated by spaces. Patterns in a later pair would not be seen here.
    const QRegularExpression patternInFilter(QStringLiteral("\\(([^)]*)\\)"));
    const auto match = patternInFilter.match(filter);
    QVERIFY(match.hasMatch());
    // The dialog matches case-sensitively on this platform, as here.
    bool matched = false;
    for (const QString &pattern : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The converted expression is anchored at both ends, so a pattern such as *.cdr does not
        // accept drawing.cdrx. Because case counts, that same pattern would also reject
        // DRAWING.CDR; the filter itself has to allow for the other spellings.
        const auto wildcard = QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive);
        matched = matched || wildcard.match(fileName).hasMatch();
    }
    QCOMPARE(matched, accepted);
}

void PlatformTest::openingAMissingFileReportsAnErrorAndOpensNothing()
{
    QTemporaryDir folder;
    auto *controller = DocumentController::sharedDocumentController();
    bool called = false;
    controller->openDocumentWithContentsOfURL(
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("absent.cdr"))), true,
        [&called](Document *document, bool alreadyOpen, const ConversionError *error) {
            // Set before the checks, because a failing QVERIFY leaves just this callback; the test
            // can then still tell a wrong report from no report.
            called = true;
            QVERIFY(!document);
            QVERIFY(!alreadyOpen);
            QVERIFY(error && error->isSet());
            QVERIFY(error->description.contains(QLatin1String("absent.cdr")));
        });
    // Checked straight after the call with no event loop in between, so the error for a missing
    // file must be reported before the call returns.
    QVERIFY(called);
    // The controller is shared, so this also depends on no earlier test having left a document
    // open.
    QVERIFY(controller->documents().isEmpty());
}

void PlatformTest::conversionQueueRunsOneAtATimeInOrder()
{
    QThreadPool *queue = ConversionQueue::shared();
    QCOMPARE(queue, ConversionQueue::shared());
    QCOMPARE(queue->maxThreadCount(), 1);

    // Guards the three values below, which the jobs change from the pool's thread. The jobs hold
    // them by reference, so the pool must be finished before they go out of scope.
    QMutex mutex;
    QList<int> order;
    int running = 0;
    int mostAtOnce = 0;
    for (int job = 0; job < 5; ++job) {
        // The job number is copied while the rest is captured by reference; the loop variable will
        // have moved on or be gone by the time the job runs.
        queue->start([&, job] {
            {
                // This lock is released before the yield, so another job could get in while this
                // one still counts as running. With two threads the second would raise running
                // from 1 to 2, and mostAtOnce would keep that 2.
                QMutexLocker locker(&mutex);
                mostAtOnce = std::max(mostAtOnce, ++running);
            }
            QThread::yieldCurrentThread();
            QMutexLocker locker(&mutex);
            order.append(job);
            --running;
        });
    }
    // Waits up to 30 seconds. After it succeeds no job is running, so the results can be read
    // without the lock.
    QVERIFY(queue->waitForDone(30000));
    QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(mostAtOnce, 1);
}

void PlatformTest::logCaptureRecordsLinesFromEveryThread()
{
    LogCapture capture;
    logLine(QStringLiteral("Removing file at URL: file:///tmp/a.bmp"));
    QThread *worker = QThread::create([] { logLine(QStringLiteral("error: from the worker")); });
    worker->start();
    // The worker is waited for before the lines are read, which fixes their order: the main
    // thread's line was logged before the worker started.
    QVERIFY(worker->wait(30000));
    // QThread::create hands ownership to the caller, and a thread may be deleted only once it has
    // finished.
    delete worker;
    QCOMPARE(capture.lines(), QStringList({"Removing file at URL: file:///tmp/a.bmp", "error: from the worker"}));
    // The prefix is matched at the start of the message, so the line about removing a file is left
    // out and one remains.
    QCOMPARE(capture.linesStartingWith(QStringLiteral("error: ")).size(), 1);
}

// Starts an application object before the tests run, which the main windows and menus need; a main
// without a GUI would not do here.
QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
