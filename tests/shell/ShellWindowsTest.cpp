// The application shell with real windows: launch, the Window and Help
// commands, the gallery, the samples, the About window, the batch window's
// drop zone, list items, row commands and remembered choices, files handed
// over by another viewer, and the application kept running by a batch.
#include "TestDrawings.h"

#include "document/Document.h"
#include "document/DocumentScheme.h"
#include "document/SceneGraphChoice.h"
#include "document/WebEngineProcesses.h"
#include "platform/Bundle.h"
#include "document/DocumentController.h"
#include "platform/Links.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAlertPresenter.h"
#include "tests/support/RecordingUrlOpener.h"
#include "shell/AboutWindowController.h"
#include "shell/AppDelegate.h"
#include "shell/BatchConverter.h"
#include "shell/TYBatchConverterWindowController.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYCollectionView.h"
#include "shell/TYCollectionViewItem.h"
#include "shell/TYDragAndDropView.h"
#include "shell/TYSettingsWindowController.h"
#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/DocumentWindow.h"
#include "platform/Preferences.h"
#include "tests/support/SettingsSandbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QTimer>
#include <QWebEnginePage>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tessaly;
using tessaly::test::LogCapture;

using DelegateCommand = std::function<void(AppDelegate &)>;
using WindowOf = std::function<QWidget *(AppDelegate &)>;
// Qt Test carries column values in QVariant, so these function types must be known as metatypes
// before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(DelegateCommand)
Q_DECLARE_METATYPE(WindowOf)

namespace {

// Keeps one entry per call, so a test can check how often the view reported as well as what: a
// drop of three drawings is one entry in drops that holds three records.
class RecordingDropDelegate : public TYDragAndDropViewDelegate
{
public:
    void didSelectedFiles(const QList<BatchRecord> &records) override { drops.append(records); }
    void didLeaveOut(const QString &message) override { notices.append(message); }
    QList<QList<BatchRecord>> drops;
    QStringList notices;
};

// Points the bundle at another resource folder for one test.
class ResourceFolder
{
public:
    // The old value is read in the initialiser, before the body overwrites it. The destructor puts
    // it back, also when a failed check returns early from the test.
    explicit ResourceFolder(const QString &path)
        : m_previous(qgetenv("TESSALY_RESOURCE_DIR"))
    {
        qputenv("TESSALY_RESOURCE_DIR", QFile::encodeName(path));
    }
    ~ResourceFolder() { qputenv("TESSALY_RESOURCE_DIR", m_previous); }

private:
    QByteArray m_previous;
};

// What shows the document: its window, made with it by the controller.
DocumentWindow *windowFor(const Document *document)
{
    return DocumentController::sharedDocumentController()->windowFor(document);
}

// Counts only windows that are visible and have exactly this title, each adding 0 or 1. A closed
// window that is kept for later does not count, while a second one on screen makes the result 2.
int visibleWindowsTitled(const QString &title)
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->windowTitle() == title;
    return count;
}

// Returns all matches instead of the first, so that a test can see when the same file is open
// twice. The comparison is by local path, not by the whole URL.
QList<Document *> documentsFor(const QUrl &url)
{
    QList<Document *> found;
    for (Document *document : DocumentController::sharedDocumentController()->documents()) {
        if (document->fileURL().toLocalFile() == url.toLocalFile())
            found.append(document);
    }
    return found;
}

// An idle queue does not settle it alone: every open document must also have left Waiting,
// Converting and PartlyShown. Failed and closed documents count as settled, so a wait on this ends
// after a failure too.
bool conversionsSettled()
{
    if (Document::convertOperationQueue()->activeThreadCount() > 0)
        return false;
    for (Document *document : DocumentController::sharedDocumentController()->documents()) {
        if (document->state() == Document::State::Waiting || document->state() == Document::State::Converting
            || document->state() == Document::State::PartlyShown)
            return false;
    }
    return true;
}

// Turns a link's key into the part of an action name that follows "action": "abc" becomes "Abc".
// The key must not be empty, since the first character is written without a check.
QString capitalised(const char *key)
{
    QString name = QString::fromLatin1(key);
    name[0] = name[0].toUpper();
    return name;
}

} // namespace

// Tests make the delegate, controller or view they need as locals, but the document controller,
// the alert presenter, the URL opener and the preferences are shared by the whole process. init()
// and cleanup() take care of the first three; a test that changes a preference has to put it back
// itself.
class ShellWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every row of a data-driven test, not just once per
    // function, so no row sees the alerts or opened links of the one before.
    void init();
    void cleanup();

    void launchShowsBatchWindow();
    void auxiliaryWindowIsSingle_data();
    void auxiliaryWindowIsSingle();
    void galleryFirstShow();
    void galleryCategories_data();
    void galleryCategories();
    void missingSampleShowsAlert_data();
    void missingSampleShowsAlert();
    void sampleChosenTwiceLeavesOneDocument();
    void windowMenuListsTheOpenDocuments();
    void aboutWindow();
    void helpLinks();
    void helpPage();

    void drop_data();
    void drop();
    void droppedFilesAreListedAndConverted();
    void itemShowsRecord_data();
    void itemShowsRecord();
    void rowsOpenTheirResultAndFinishedOnesClear();
    // The slots run in the order declared here, and the batch tests share the remembered format
    // and folder. This one starts by expecting PDF, and the tests that convert expect .pdf files
    // beside the drawings, so each has to leave those choices behind.
    void batchRemembersFormatAndFolder();
    void batchFormatChoiceIsTheTablesBatchFormats();
    void closingTheBatchWindowLetsTheBatchFinish();
    void anotherViewersFilesOpenHere();

private:
    // Lives as long as the test object and is therefore cleared in init(), whereas m_opener is
    // made anew for each test.
    RecordingAlertPresenter m_alerts;
    std::unique_ptr<RecordingUrlOpener> m_opener;
};

void ShellWindowsTest::init()
{
    m_alerts.clear();
    AlertPresenter::setShared(&m_alerts);
    // Replacing the opener destroys the previous one. Nothing points to that one any more, because
    // cleanup() has reset the shared pointer.
    m_opener = std::make_unique<RecordingUrlOpener>();
    UrlOpener::setShared(m_opener.get());
}

// Runs after a failed test as well, when the test's own locals are already gone. Documents are
// closed while the recorders are still installed, and the shared pointers are reset last, so that
// none is left pointing at an object about to be replaced.
void ShellWindowsTest::cleanup()
{
    DocumentController::sharedDocumentController()->closeAllDocuments();
    AlertPresenter::setShared(nullptr);
    UrlOpener::setShared(nullptr);
}

void ShellWindowsTest::launchShowsBatchWindow()
{
    AppDelegate delegate;
    // The delegate makes its window controllers on demand, so there is none before launch.
    QCOMPARE(delegate.batchConverterController(), nullptr);
    delegate.applicationDidFinishLaunching();

    QVERIFY(delegate.batchConverterController());
    TYBatchWindow *window = delegate.batchConverterController()->window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tessaly Pro"));
    QCOMPARE(window->drawnTitle(), QStringLiteral("Tessaly Pro"));
    // Launching makes the batch window but not the gallery, which stays unmade until it is asked
    // for.
    QCOMPARE(delegate.galleryController(), nullptr);
}

// Each row carries a function that fetches the window instead of the window itself, because the
// delegate it belongs to is made later, inside the test.
void ShellWindowsTest::auxiliaryWindowIsSingle_data()
{
    QTest::addColumn<DelegateCommand>("command");
    QTest::addColumn<WindowOf>("windowOf");
    QTest::addColumn<QString>("title");
    QTest::newRow("batch converter") << DelegateCommand([](AppDelegate &d) {
        d.OnOpenBatchConverter();
    }) << WindowOf([](AppDelegate &d) -> QWidget * { return d.batchConverterController()->window(); })
                                     << QStringLiteral("Tessaly Pro");
    QTest::newRow("gallery") << DelegateCommand([](AppDelegate &d) { d.OnShowPreferences(); })
                             << WindowOf([](AppDelegate &d) -> QWidget * { return d.galleryController()->window(); })
                             << QStringLiteral("CorelDRAW files Gallery");
}

void ShellWindowsTest::auxiliaryWindowIsSingle()
{
    QFETCH(DelegateCommand, command);
    QFETCH(WindowOf, windowOf);
    QFETCH(QString, title);
    AppDelegate delegate;
    command(delegate);
    QPointer<QWidget> first = windowOf(delegate);
    QVERIFY(first && first->isVisible());
    command(delegate);
    // The command given while the window is already open must lead to the same window.
    QCOMPARE(windowOf(delegate), first.data());
    QVERIFY(first->close());
    QVERIFY(!first->isVisible());
    command(delegate);
    // The QPointer would have become null had closing deleted the window, so this shows that
    // close() only hid it and that the command brought the same object back.
    QVERIFY(first);
    QCOMPARE(windowOf(delegate), first.data());
    QVERIFY(first->isVisible());
    // The pointer checks cover only the window the delegate knows; the count also finds a stray
    // second one with the same title.
    QCOMPARE(visibleWindowsTitled(title), 1);
}

void ShellWindowsTest::galleryFirstShow()
{
    AppDelegate delegate;
    delegate.OnShowPreferences();
    TYSettingsWindowController *gallery = delegate.galleryController();
    QCOMPARE(gallery->window()->windowTitle(), QStringLiteral("CorelDRAW files Gallery"));
    QCOMPARE(gallery->window()->drawnTitle(), QStringLiteral("CorelDRAW files Gallery"));
    // A category is on show when its panel is a child of the main view; galleryCategories() relies
    // on the same relation to find the panel in use.
    QCOMPARE(gallery->autoView()->parentWidget(), gallery->mainView());
    QVERIFY(gallery->autoView()->isVisibleTo(gallery->window()));
    // Samples are numbered from 1 up to and including sampleCount, and each button's text is its
    // number.
    for (int number = 1; number <= TYSettingsWindowController::sampleCount; ++number) {
        QAbstractButton *button = gallery->sampleButton(number);
        QVERIFY2(button, qPrintable(QString::number(number)));
        QCOMPARE(button->text(), QString::number(number));
    }
}

// The gallery opens on "auto", so the first row clicks the category that is already shown. The
// last row repeats "others" in the middle for the same case after a switch.
void ShellWindowsTest::galleryCategories_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("the category already shown") << QStringList{"auto", "auto"};
    QTest::newRow("one switch") << QStringList{"creative"};
    QTest::newRow("every category in turn") << QStringList{"creative", "fashion", "flowers", "others", "auto"};
    QTest::newRow("back and forth") << QStringList{"others", "fashion", "others", "others", "fashion"};
}

void ShellWindowsTest::galleryCategories()
{
    QFETCH(QStringList, chosen);
    AppDelegate delegate;
    delegate.OnShowPreferences();
    TYSettingsWindowController *gallery = delegate.galleryController();
    // The panels are collected before the first click. The QPointers then show whether a switch
    // deletes the panel it takes out of the main view.
    const QMap<QString, QPointer<QWidget>> panels{{"auto", gallery->autoView()},
                                                  {"creative", gallery->creativeView()},
                                                  {"fashion", gallery->fashionView()},
                                                  {"flowers", gallery->flowersView()},
                                                  {"others", gallery->othersView()}};
    for (const QString &category : chosen) {
        // The buttons are found by object name: "creative" leads to "creativeButton".
        auto *button = gallery->window()->findChild<QAbstractButton *>(category + QStringLiteral("Button"));
        QVERIFY(button);
        button->click();
        int attached = 0;
        for (const QPointer<QWidget> &panel : panels) {
            QVERIFY(panel); // detached panels are kept
            // The comparison is evaluated before the addition, so each panel adds 1 when it sits
            // in the main view and 0 otherwise.
            attached += panel->parentWidget() == gallery->mainView();
        }
        // Exactly one of the five panels may be attached: 0 would mean that the old one went
        // without a replacement, 2 that it was left behind.
        QCOMPARE(attached, 1);
        QCOMPARE(panels.value(category)->parentWidget(), gallery->mainView());
        QVERIFY(panels.value(category)->isVisibleTo(gallery->window()));
    }
    // A later show brings back the panel chosen last.
    gallery->window()->close();
    delegate.OnShowPreferences();
    QCOMPARE(panels.value(chosen.last())->parentWidget(), gallery->mainView());
}

// Covers the separate ways to a sample: the two commands of the delegate, a click on a gallery
// button and a direct loadCDR() call. All of them must end in the same alert.
void ShellWindowsTest::missingSampleShowsAlert_data()
{
    QTest::addColumn<DelegateCommand>("command");
    QTest::newRow("car sample") << DelegateCommand([](AppDelegate &d) { d.loadMazda(); });
    QTest::newRow("bird sample") << DelegateCommand([](AppDelegate &d) { d.loadGul(); });
    QTest::newRow("gallery sample 7") << DelegateCommand([](AppDelegate &d) {
        d.OnShowPreferences();
        d.galleryController()->sampleButton(7)->click();
    });
    QTest::newRow("gallery sample 50") << DelegateCommand([](AppDelegate &d) {
        d.OnShowPreferences();
        d.galleryController()->loadCDR(50);
    });
}

void ShellWindowsTest::missingSampleShowsAlert()
{
    QFETCH(DelegateCommand, command);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // With an empty folder as the resource directory no sample can be found. It is declared before
    // the delegate, so the delegate is destroyed while the override still holds.
    ResourceFolder resources(empty.path());
    AppDelegate delegate;
    // Taken before the command, because the check at the end is that a missing sample adds no
    // document to the shared controller.
    const int documentsBefore = int(DocumentController::sharedDocumentController()->documents().size());
    command(delegate);
    // One alert, not one from each layer that notices the missing file.
    QCOMPARE(m_alerts.alerts().size(), 1);
    QCOMPARE(m_alerts.alerts().first().message, QStringLiteral("Error"));
    QCOMPARE(m_alerts.alerts().first().informative, QStringLiteral("File does not exist!"));
    QCOMPARE(m_alerts.alerts().first().buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(int(DocumentController::sharedDocumentController()->documents().size()), documentsBefore);
}

void ShellWindowsTest::sampleChosenTwiceLeavesOneDocument()
{
    QTemporaryDir resourceDir;
    QVERIFY(resourceDir.isValid());
    // The two commands read from different places: loadCDR(7) takes 7.cdr from the top of the
    // resource folder, loadMazda() takes Images/48.cdr.
    QVERIFY(QDir(resourceDir.path()).mkdir(QStringLiteral("Images")));
    QVERIFY(test::writeDrawing(resourceDir.filePath(QStringLiteral("7.cdr")), {{100, 80}}));
    QVERIFY(test::writeDrawing(resourceDir.filePath(QStringLiteral("Images/48.cdr")), {{60, 60}}));
    ResourceFolder resources(resourceDir.path());

    struct Case
    {
        QString name;
        DelegateCommand command;
    };
    const QList<Case> cases{
        {QStringLiteral("7.cdr"),
         [](AppDelegate &d) {
             d.OnShowPreferences();
             d.galleryController()->loadCDR(7);
         }},
        {QStringLiteral("Images/48.cdr"), [](AppDelegate &d) { d.loadMazda(); }},
    };
    AppDelegate delegate;
    for (const Case &each : cases) {
        const QUrl url = QUrl::fromLocalFile(resourceDir.filePath(each.name));
        // A new capture for each case, so the count of log lines below starts from zero both
        // times.
        LogCapture log;
        each.command(delegate);
        QCOMPARE(documentsFor(url).size(), 1);
        // A QPointer, since choosing the sample again may delete this document.
        QPointer<Document> first = documentsFor(url).first();
        each.command(delegate);
        const QList<Document *> open = documentsFor(url);
        QCOMPARE(open.size(), 1);
        // Choosing a sample again replaces its document instead of bringing the open one forward;
        // a file handed over by another viewer behaves the other way, as
        // anotherViewersFilesOpenHere() checks.
        QVERIFY(open.first() != first.data());
        // Both outcomes are accepted: the old document is already deleted, or it is closed and its
        // deletion is still to come.
        QVERIFY(!first || first->state() == Document::State::Closed);
        // One such line for each of the two choices in this case.
        QCOMPARE(log.lines().count(QStringLiteral("(null)")), 2);
    }
    // Let the conversions end before the samples' folder goes away.
    QTRY_VERIFY_WITH_TIMEOUT(conversionsSettled(), 120000);
    // Checked after the conversions have ended, so that an alert raised by one of them would be
    // seen as well.
    QVERIFY(m_alerts.alerts().isEmpty());
}

void ShellWindowsTest::windowMenuListsTheOpenDocuments()
{
    AppDelegate delegate;
    QTemporaryDir folder;
    QList<QPointer<Document>> documents;
    for (const QString &name : {QStringLiteral("first.cdr"), QStringLiteral("second.cdr")}) {
        const QString path = folder.filePath(name);
        QVERIFY(test::writeDrawing(path, {{100, 80}}));
        DocumentController::sharedDocumentController()->openDocumentWithContentsOfURL(
            QUrl::fromLocalFile(path), true,
            [&documents](Document *document, bool, const ConversionError *) { documents.append(document); });
    }
    // No event loop runs between opening and this check, so the callback must have been called by
    // the time each open call returned.
    QCOMPARE(documents.size(), 2);
    for (const QPointer<Document> &document : documents) {
        QVERIFY(document);
        // The pointer is tested again at every poll, because events run during the wait and could
        // delete the document.
        QTRY_VERIFY_WITH_TIMEOUT(document && document->state() == Document::State::Shown, 120000);
    }

    // This menu belongs to the first document's window, which is why first.cdr is the checked
    // entry in the lists below.
    QMenu *menu = windowFor(documents.first())->window()->menuBar()->findChild<QMenu *>(QStringLiteral("menuWindow"));
    QVERIFY(menu);
    // Keeps only the checkable actions, which are the entries for documents, and marks a checked
    // one with " *" so that one string comparison covers both text and state.
    auto entries = [menu] {
        QStringList listed;
        for (QAction *action : menu->actions()) {
            if (action->isCheckable())
                listed.append(action->text() + (action->isChecked() ? QStringLiteral(" *") : QString()));
        }
        return listed;
    };
    // Listed afresh at every opening, never twice; the window's own is checked.
    for (int opening = 0; opening < 2; ++opening) {
        // Emits the menu's signal directly, which refills the list without putting a popup on the
        // screen. Entries that were added without removing the old ones would make four on the
        // second pass.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(entries(),
                 QStringList({QStringLiteral("Preview of first.cdr *"), QStringLiteral("Preview of second.cdr")}));
    }
    windowFor(documents.last())->window()->close();
    // Closing may delete the document, so the null test comes first and keeps windowFor() from
    // being asked about a document that is gone.
    QTRY_VERIFY(!documents.last() || !windowFor(documents.last())->window()->isVisible());
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QCOMPARE(entries(), QStringList({QStringLiteral("Preview of first.cdr *")}));
}

void ShellWindowsTest::aboutWindow()
{
    AppDelegate delegate;
    delegate.showAboutWindow();
    AboutWindowController *about = delegate.aboutWindowController();
    QCOMPARE(about->websiteURL(), linkAddress(Link::ProductWebsite));
    QDialog *window = about->window();
    QVERIFY(window->isVisible());
    // The expected text is built from the bundle's own values, so a new version number needs no
    // change here.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
             QStringLiteral("Version %1 (Build %2)").arg(Bundle::shortVersionString(), Bundle::bundleVersion()));
    QVERIFY(!window->findChild<QTextBrowser *>(QStringLiteral("creditsView"))->toPlainText().isEmpty());
    auto *visit = window->findChild<QAbstractButton *>(QStringLiteral("visitWebsiteButton"));
    QCOMPARE(visit->text(), QStringLiteral("Visit the %1 Website").arg(AboutWindowController::applicationName()));
    visit->click();
    // Compares the whole list: the click opens the product's address once and nothing else has
    // been opened before it.
    QCOMPARE(m_opener->opened(), QList<QUrl>{linkAddress(Link::ProductWebsite)});

    window->close();
    delegate.showAboutWindow();
    // Showing it again after closing reuses both the controller and the dialog, as
    // auxiliaryWindowIsSingle() checks for the other two windows.
    QCOMPARE(delegate.aboutWindowController(), about);
    QCOMPARE(about->window(), window);
    QVERIFY(window->isVisible());
}

void ShellWindowsTest::helpLinks()
{
    AppDelegate delegate;
    delegate.OnOpenBatchConverter();
    QMenuBar *menuBar = delegate.batchConverterController()->window()->menuBar();
    QList<QUrl> expected;
    for (const LinkEntry &entry : linkTable()) {
        // Every entry of the link table must have a menu action named after its key, so an entry
        // added to the table without one fails here and the message names the key.
        auto *action = menuBar->findChild<QAction *>(QStringLiteral("action") + capitalised(entry.key));
        QVERIFY2(action, entry.key);
        action->trigger();
        expected.append(linkAddress(entry.link));
    }
    // The expected list grew in the order the actions were triggered, so this catches a wrong
    // address and also an action that opens none or more than one.
    QCOMPARE(m_opener->opened(), expected);

    auto *gallery = menuBar->findChild<QAction *>(QStringLiteral("actionGallery"));
    QVERIFY(gallery);
    gallery->trigger();
    QVERIFY(delegate.galleryController() && delegate.galleryController()->window()->isVisible());
}

void ShellWindowsTest::helpPage()
{
    AppDelegate delegate;
    delegate.OnOpenBatchConverter();
    QMenuBar *menuBar = delegate.batchConverterController()->window()->menuBar();
    auto *help = menuBar->findChild<QAction *>(QStringLiteral("actionHelp"));
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("%1 Help").arg(AboutWindowController::applicationName()));
    // Looks through all the shortcuts, since F1 need not be the first of several.
    QVERIFY2(help->shortcuts().contains(QKeySequence(Qt::Key_F1)), qPrintable(help->shortcut().toString()));

    // The page installed with the resources (the build tree's copy here).
    help->trigger();
    QCOMPARE(m_opener->opened().size(), 1);
    const QUrl page = m_opener->opened().first();
    QVERIFY2(page.isLocalFile(), qPrintable(page.toString()));
    QCOMPARE(page.toLocalFile(), QDir(Bundle::resourceDirectory()).filePath(QStringLiteral("help/index.html")));
    QVERIFY(QFileInfo(page.toLocalFile()).isFile());
    QVERIFY(m_alerts.alerts().isEmpty());

    // Without it: said so, and no browser is started on a missing file.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Takes effect from here to the end of the test; the first half needed the real resource
    // folder. The menu action is the same, so the folder must be looked up at each trigger.
    ResourceFolder resources(empty.path());
    help->trigger();
    // Still the single opening from the first half.
    QCOMPARE(m_opener->opened().size(), 1);
    QCOMPARE(m_alerts.alerts().size(), 1);
    QCOMPARE(m_alerts.alerts().first().message, QStringLiteral("Error"));
    QCOMPARE(m_alerts.alerts().first().informative, QStringLiteral("The help page is missing."));
}

// A name's ending decides, whatever its case, so "two.CDR" is a drawing; a folder is treated as a
// folder even when it is called "folder.cdr". Names that are left out are grouped by reason, with
// commas inside a group and a semicolon between groups.
void ShellWindowsTest::drop_data()
{
    QTest::addColumn<QStringList>("files"); // made in a temporary folder; a trailing "/" makes a folder
    QTest::addColumn<bool>("withUrls");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QStringList>("records"); // file names of the records, in order
    QTest::addColumn<QString>("notice");

    QTest::newRow("three drawings and one other")
        << QStringList{"one.cdr", "notes.txt", "two.CDR", "three.cdr"} << true << true
        << QStringList{"one.cdr", "two.CDR", "three.cdr"} << "Not added: notes.txt (not a CorelDRAW drawing).";
    QTest::newRow("drawings only") << QStringList{"one.cdr"} << true << true << QStringList{"one.cdr"} << QString();
    // Taken, so that the user hears why nothing was added.
    QTest::newRow("other files and folders only")
        << QStringList{"notes.txt", "folder.cdr/", "pictures/"} << true << true << QStringList{}
        << "Not added: notes.txt (not a CorelDRAW drawing); folder.cdr, pictures (no drawings in these folders).";
    QTest::newRow("no file names") << QStringList{} << false << false << QStringList{} << QString();
}

void ShellWindowsTest::drop()
{
    QFETCH(QStringList, files);
    QFETCH(bool, withUrls);
    QFETCH(bool, offered);
    QFETCH(QStringList, records);
    QFETCH(QString, notice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QUrl> urls;
    for (const QString &file : files) {
        // "pictures/" is created as the folder "pictures". Files get a few bytes that are no
        // drawing, which shows that the drop judges by name and leaves the contents to the
        // conversion.
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(dir.path()).mkdir(file.chopped(1)));
        else
            QVERIFY(test::writeBytes(dir.filePath(file), "content"));
        urls.append(QUrl::fromLocalFile(dir.filePath(file)));
    }
    QMimeData data;
    if (withUrls)
        data.setUrls(urls);
    else
        data.setText(QStringLiteral("just text"));

    TYDragAndDropView view;
    RecordingDropDelegate delegate;
    view.setDelegate(&delegate);
    QCOMPARE(view.offersCopy(&data), offered);
    // performDrop() must agree with offersCopy(): what was offered is taken, what was not is
    // refused.
    QCOMPARE(view.performDrop(&data), offered);
    // All the drawings of a drop arrive in one call, and there is no call at all when none is
    // left.
    QCOMPARE(delegate.drops.size(), records.isEmpty() ? 0 : 1);
    // An accepted drop reports exactly one notice, which is the empty string when nothing was left
    // out, as in the row "drawings only". A refused drop reports none.
    QCOMPARE(delegate.notices, offered ? QStringList{notice} : QStringList{});
    if (!offered)
        return;
    if (records.isEmpty())
        return;
    const QList<BatchRecord> &dropped = delegate.drops.first();
    QCOMPARE(dropped.size(), records.size());
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(batchRecordPath(dropped.at(i)), QFileInfo(dir.filePath(records.at(i))).filePath());
        // Status 0 is the one shown as "Waiting...", see itemShowsRecord_data().
        QCOMPARE(dropped.at(i).value(QStringLiteral("status")).toInt(), 0);
    }

    // Without a delegate the drop still counts as taken.
    view.setDelegate(nullptr);
    QVERIFY(view.performDrop(&data));
}

void ShellWindowsTest::droppedFilesAreListedAndConverted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names{"good.cdr", "fake.cdr", "notes.txt", "other.cdr"};
    QList<QUrl> urls;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        // The two bad files fail at different stages: notes.txt is refused by the drop because of
        // its name, while fake.cdr passes as a drawing and fails in the converter. Four files
        // therefore give three rows, two done and one failed.
        if (name == QLatin1String("fake.cdr") || name == QLatin1String("notes.txt"))
            QVERIFY(test::writeBytes(path, "no drawing"));
        else
            QVERIFY(test::writeDrawing(path, {{50, 40}}));
        urls.append(QUrl::fromLocalFile(path));
    }
    AppDelegate delegate;
    delegate.OnOpenBatchConverter();
    TYBatchConverterWindowController *batch = delegate.batchConverterController();
    QMimeData data;
    data.setUrls(urls);
    // Set up before the drop, because the drop itself starts the batch.
    QSignalSpy finished(batch->converter(), &BatchConverter::allFinished);
    QVERIFY(batch->dropView()->performDrop(&data));
    // The rows are there as soon as the drop returns, before any conversion has finished.
    QCOMPARE(batch->collectionView()->count(), 3);
    QVERIFY(finished.wait(120000));

    const QStringList listed{"good.cdr", "fake.cdr", "other.cdr"};
    for (int i = 0; i < listed.size(); ++i) {
        TYCollectionViewItem *item = batch->collectionView()->itemAt(i);
        QCOMPARE(item->fileNameLabel()->text(), listed.at(i));
        // Row 1 is fake.cdr, whose texts are checked separately below.
        if (i == 1)
            continue;
        QCOMPARE(item->statusLabel()->text(), QStringLiteral("Done"));
        QVERIFY(!item->detailLabel()->text().isEmpty()); // the written file
    }
    // The failure says why on its row: the reason in the status column, the
    // whole text as the row's tooltip.
    const QString reason = batch->converter()->errorTextAt(1);
    QVERIFY(!reason.isEmpty());
    TYCollectionViewItem *failed = batch->collectionView()->itemAt(1);
    // Only the first line fits the column: a reason "A\nB" shows as "A", with both lines in the
    // tooltip.
    QCOMPARE(failed->statusLabel()->text(), reason.section(QLatin1Char('\n'), 0, 0));
    QCOMPARE(failed->toolTip(), reason);
    QCOMPARE(batch->window()->findChild<QLabel *>(QStringLiteral("progressLabel"))->text(),
             QStringLiteral("2 done, 1 failed"));
    QCOMPARE(batch->notice(), QStringLiteral("Not added: notes.txt (not a CorelDRAW drawing)."));
    QVERIFY(batch->window()->findChild<QLabel *>(QStringLiteral("noticeLabel"))->isVisible());
    // For a look at the finished batch.
    QVERIFY(QDir().mkpath(QStringLiteral(TESSALY_SCREENSHOT_DIR)));
    QVERIFY(batch->window()->grab().save(
        QDir(QStringLiteral(TESSALY_SCREENSHOT_DIR)).filePath(QStringLiteral("batch-window.png"))));
    // The list's grey shows between and below the items, inside the styled window.
    TYCollectionView *list = batch->collectionView();
    const QImage shown = batch->window()->grab().toImage();
    // One point lies 4 pixels above the list's lower edge, the other 2 pixels in from its left
    // edge, both meant to miss the items. Each colour channel may differ from 98 by 1, so 97 to 99
    // pass.
    for (const QPoint &inList : {QPoint(list->width() / 2, list->height() - 4), QPoint(2, list->height() / 2)}) {
        // The image covers the whole window, so the list's coordinates are first translated into
        // the window's.
        const QColor seen = shown.pixelColor(list->mapTo(batch->window(), inList));
        QVERIFY2(qAbs(seen.red() - 98) <= 1 && qAbs(seen.green() - 98) <= 1 && qAbs(seen.blue() - 98) <= 1,
                 qPrintable(seen.name()));
    }
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("good.pdf"))));
    // other.cdr comes after the failing file, so its result shows that one failure does not stop
    // the batch.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("other.pdf"))));

    auto *openFolder = batch->window()->findChild<QAbstractButton *>(QStringLiteral("openOutputFolderButton"));
    QVERIFY(openFolder->isEnabled());
    openFolder->click();
    // No output folder is chosen, so the results lie beside the drawings and that is the folder to
    // open.
    QCOMPARE(m_opener->opened(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(dir.path()).absoluteFilePath())});
}

// The codes are 0 waiting, 1 creating, 2 done and 3 error. Each row gives the item an earlier
// status first, so it shows what the second record changes: the unknown code 7 after 2 leaves
// "Done" standing, while a record without any status goes back to "Waiting...".
void ShellWindowsTest::itemShowsRecord_data()
{
    QTest::addColumn<int>("earlierStatus");
    QTest::addColumn<QVariant>("status"); // invalid: the record has no status
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("done, full path shows the name") << 0 << QVariant(2) << "/home/u/art/logo.cdr"
                                                    << "logo.cdr"
                                                    << "Done";
    QTest::newRow("unknown code keeps the text") << 2 << QVariant(7) << "/a/b.cdr"
                                                 << "b.cdr"
                                                 << "Done";
    QTest::newRow("creating") << 0 << QVariant(1) << "c.cdr"
                              << "c.cdr"
                              << "Creating...";
    QTest::newRow("error") << 1 << QVariant(3) << "/x/y z.cdr"
                           << "y z.cdr"
                           << "Error";
    QTest::newRow("back to waiting") << 3 << QVariant(0) << "/x.cdr"
                                     << "x.cdr"
                                     << "Waiting...";
    QTest::newRow("no status reads waiting") << 2 << QVariant() << "/q.cdr"
                                             << "q.cdr"
                                             << "Waiting...";
}

void ShellWindowsTest::itemShowsRecord()
{
    QFETCH(int, earlierStatus);
    QFETCH(QVariant, status);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, text);
    TYCollectionViewItem item;
    BatchRecord earlier = makeBatchRecord(QStringLiteral("/earlier.cdr"));
    setBatchRecordStatus(earlier, earlierStatus);
    item.setRepresentedObject(&earlier);

    BatchRecord record{{QStringLiteral("path"), path}};
    // An invalid value means that the key is left out of the record altogether, which is a
    // different case from a status of 0.
    if (status.isValid())
        record.insert(QStringLiteral("status"), status);
    item.setRepresentedObject(&record);
    QCOMPARE(item.fileNameLabel()->text(), name);
    QCOMPARE(item.statusLabel()->text(), text);

    // A null record must leave both labels as they were instead of clearing them.
    item.setRepresentedObject(nullptr);
    QCOMPARE(item.fileNameLabel()->text(), name);
    QCOMPARE(item.statusLabel()->text(), text);
}

void ShellWindowsTest::rowsOpenTheirResultAndFinishedOnesClear()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.cdr"));
    const QString fake = dir.filePath(QStringLiteral("fake.cdr"));
    QVERIFY(test::writeDrawing(good, {{50, 40}}));
    QVERIFY(test::writeBytes(fake, "no drawing"));
    AppDelegate delegate;
    delegate.OnOpenBatchConverter();
    TYBatchConverterWindowController *batch = delegate.batchConverterController();
    QSignalSpy finished(batch->converter(), &BatchConverter::allFinished);
    // Goes to the controller directly, without the drop view, so no filtering by a drop is
    // involved.
    batch->addPaths({good, fake});
    QVERIFY(finished.wait(120000));
    const QString written = batch->converter()->outputPathAt(0);
    QCOMPARE(written, dir.filePath(QStringLiteral("good.pdf")));

    TYCollectionView *list = batch->collectionView();
    auto *open = batch->window()->findChild<QAbstractButton *>(QStringLiteral("openResultButton"));
    auto *clear = batch->window()->findChild<QAbstractButton *>(QStringLiteral("clearFinishedButton"));
    // A finished row is not enough for Open, which also needs a chosen row; Clear depends only on
    // there being finished rows.
    QVERIFY(!open->isEnabled());
    QVERIFY(clear->isEnabled());

    // A double-click opens the written file; a click chooses the row for Open.
    QTest::mouseDClick(list->itemAt(0), Qt::LeftButton);
    QCOMPARE(m_opener->opened(), QList<QUrl>{QUrl::fromLocalFile(written)});
    QTest::mouseClick(list->itemAt(0), Qt::LeftButton);
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(open->isEnabled());
    open->click();
    // Two openings in all, the double-click and the button; the single click between them only
    // chose the row.
    QCOMPARE(m_opener->opened().size(), 2);
    // A failed row has nothing to open.
    QTest::mouseClick(list->itemAt(1), Qt::LeftButton);
    // A failed row can still be chosen, but choosing it disables Open again.
    QCOMPARE(list->currentIndex(), 1);
    QVERIFY(!open->isEnabled());
    QTest::mouseDClick(list->itemAt(1), Qt::LeftButton);
    QCOMPARE(m_opener->opened().size(), 2);

    clear->click();
    // Clearing takes the failed row as well as the converted one, so both the converter and the
    // list end up empty.
    QCOMPARE(batch->converter()->count(), 0);
    QCOMPARE(list->count(), 0);
    QVERIFY(!clear->isEnabled());
    QVERIFY(!open->isEnabled());
    QVERIFY(QFileInfo::exists(written)); // only the row goes
    // The same drawing can be converted again, into a new file.
    batch->addPaths({dir.path()});
    QCOMPARE(list->count(), 2); // the folder's drawings: fake.cdr, good.cdr
    // The same spy serves again: wait() looks for a further signal, not for the one already
    // recorded.
    QVERIFY(finished.wait(120000));
    // good.pdf from the first run still exists, so the second result gets a number instead of
    // overwriting it. The index is 1 because fake.cdr comes first in the folder's order.
    QCOMPARE(batch->converter()->outputPathAt(1), dir.filePath(QStringLiteral("good (2).pdf")));
}

void ShellWindowsTest::batchFormatChoiceIsTheTablesBatchFormats()
{
    // The choice is filled from the table: every batch format once, the
    // default first, each entry naming its format whatever its place.
    TYBatchConverterWindowController controller;
    controller.showWindow();
    auto *choice = controller.window()->findChild<QComboBox *>(QStringLiteral("formatComboBox"));
    QVERIFY(choice);
    QStringList titles;
    for (int i = 0; i < choice->count(); ++i)
        titles.append(choice->itemText(i));
    // The order counts as well as the texts, since the first entry is the default.
    QCOMPARE(titles, (QStringList{"PDF", "SVG", "PNG (150 dpi)"}));
    // Last to first, so that every choice is a change.
    QList<BatchOutputFormat> formats = batchOutputFormats();
    std::reverse(formats.begin(), formats.end());
    // If the table has the order of the titles above, this walks PNG, SVG, PDF and leaves PDF as
    // the remembered format, which closingTheBatchWindowLetsTheBatchFinish() needs when it looks
    // for .pdf files.
    for (const BatchOutputFormat format : std::as_const(formats)) {
        choice->setCurrentIndex(choice->findText(batchOutputTitle(format)));
        QCOMPARE(controller.converter()->outputFormat(), format);
        // A choice reaches the converter and the preferences at once, without the window being
        // closed.
        QCOMPARE(Preferences::batchFormatName(), ExportFormats::name(format));
    }
}

void ShellWindowsTest::batchRemembersFormatAndFolder()
{
    QTemporaryDir output;
    {
        // The inner block destroys this controller before the second one is made, so the format
        // can reach the second only through the preferences.
        TYBatchConverterWindowController first;
        first.showWindow();
        auto *format = first.window()->findChild<QComboBox *>(QStringLiteral("formatComboBox"));
        QCOMPARE(format->currentText(), QStringLiteral("PDF"));
        format->setCurrentIndex(format->findText(QStringLiteral("SVG")));
        QCOMPARE(first.converter()->outputFormat(), BatchOutputFormat::Svg);
    }
    // Set directly in the preferences, between the two controllers, so this checks the reading of
    // the folder and not the choosing of it.
    Preferences::setBatchOutputFolder(output.path());
    TYBatchConverterWindowController second;
    // Read before showWindow(): the converter has the remembered choices from construction on, and
    // the window's controls are checked after it is shown.
    QCOMPARE(second.converter()->outputFormat(), BatchOutputFormat::Svg);
    QCOMPARE(second.converter()->outputFolder(), output.path());
    second.showWindow();
    QCOMPARE(second.window()->findChild<QComboBox *>(QStringLiteral("formatComboBox"))->currentText(),
             QStringLiteral("SVG"));
    QCOMPARE(second.window()->findChild<QLabel *>(QStringLiteral("outputFolderLabel"))->text(),
             QDir::toNativeSeparators(output.path()));

    // "Beside Drawings" is remembered too.
    second.window()->findChild<QAbstractButton *>(QStringLiteral("besideDrawingsButton"))->click();
    // An empty folder is how "beside each drawing" is stored.
    QCOMPARE(Preferences::batchOutputFolder(), QString());
    // Puts the default back, because later tests convert and expect .pdf files.
    Preferences::setBatchFormatName(QStringLiteral("pdf"));
}

// The batch window closed while its drawings convert: the application keeps
// running until the last one is written, then ends by itself.
void ShellWindowsTest::closingTheBatchWindowLetsTheBatchFinish()
{
    QTemporaryDir dir;
    QStringList drawings;
    for (const char *name : {"one.cdr", "two.cdr", "three.cdr"}) {
        drawings.append(dir.filePath(QLatin1String(name)));
        QVERIFY(test::writeDrawing(drawings.last(), {{60, 40}, {60, 40}}, true));
    }
    // Only the batch window may keep the application running.
    QApplication::closeAllWindows();
    AppDelegate delegate;
    delegate.OnOpenBatchConverter();
    TYBatchConverterWindowController *batch = delegate.batchConverterController();
    // Stays at -1 if the application never announces that it quits, which keeps that case apart
    // from quitting with 0 files finished.
    int finishedAtQuit = -1;
    // The count is taken at the moment of quitting. Read after exec() has returned, it could not
    // show whether the quit had waited for the batch.
    QMetaObject::Connection atQuit = connect(qApp, &QCoreApplication::aboutToQuit, this,
                                             [&] { finishedAtQuit = batch->converter()->finishedCount(); });
    // Runs once exec() is processing events, so the window closes inside the loop that has to
    // survive it. A QVERIFY that fails in here leaves only the lambda; the safety timer then ends
    // the loop.
    QTimer::singleShot(0, this, [&] {
        batch->addPaths(drawings);
        QVERIFY(batch->window()->close());
    });
    // A safety stop, not a measurement: a loop that never quits ends here.
    bool stoppedBySafety = false;
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, this, [&] {
        stoppedBySafety = true;
        QCoreApplication::quit();
    });
    safety.start(240000);
    QApplication::exec();
    // The lambda refers to locals of this function while its context object, the test, lives on,
    // so the connection must not outlast the function.
    disconnect(atQuit);
    QVERIFY(!stoppedBySafety);
    // All three were finished before the quit; an application that ended with its last window
    // would have stopped at a smaller number.
    QCOMPARE(finishedAtQuit, 3);
    for (const char *name : {"one.pdf", "two.pdf", "three.pdf"})
        QVERIFY(QFileInfo::exists(dir.filePath(QLatin1String(name))));
}

// What a later "tessaly FILE" hands over: a drawing already open comes to
// the front as it is (same document, zoom and scroll kept, not read again);
// without files the batch window comes forward.
void ShellWindowsTest::anotherViewersFilesOpenHere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cdr"));
    QVERIFY(test::writeDrawing(path, {{400, 300}}));
    AppDelegate delegate;
    delegate.openFilesFromAnotherViewer({path});
    auto *documents = DocumentController::sharedDocumentController();
    // Checked without waiting: the document is registered by the time the hand-over returns, even
    // though its drawing is still to be loaded.
    QCOMPARE(documentsFor(QUrl::fromLocalFile(path)).size(), 1);
    QPointer<Document> document = documentsFor(QUrl::fromLocalFile(path)).first();
    QTRY_VERIFY_WITH_TIMEOUT(windowFor(document)->webViewContainer()->isDrawingLoaded(), 120000);
    // 0.5 is a position on the slider, not a magnification; the test needs only a zoom clearly
    // away from the default, hence the loose check for more than 1.5.
    windowFor(document)->scaleSliderAction(0.5);
    const double zoom = windowFor(document)->webViewContainer()->magnification();
    QVERIFY(zoom > 1.5);
    QWebEnginePage *page = windowFor(document)->webViewContainer()->page();
    // The page lays its sheets out at the new zoom on its own time; a scroll
    // asked for before that is undone by it, so it is asked for until it
    // holds.
    QTRY_VERIFY_WITH_TIMEOUT((page->runJavaScript(QStringLiteral("window.scrollTo(70, 90)")),
                              page->scrollPosition().y() > 0),
                             10000);
    // Taken from the page instead of assumed to be (70, 90), since the wait above asks only for a
    // vertical position greater than 0.
    const QPointF scrolled = page->scrollPosition();
    // Connected after the first load has finished, so that only changes caused by the second
    // hand-over are counted.
    QSignalSpy stateChanges(document.data(), &Document::stateChanged);

    windowFor(document)->window()->hide(); // as if minimised or behind others
    delegate.openFilesFromAnotherViewer({path});
    QCOMPARE(documentsFor(QUrl::fromLocalFile(path)), QList<Document *>{document.data()});
    // Counts every open document, so a second one under another path would be noticed too.
    QCOMPARE(documents->documents().size(), 1);
    QVERIFY(windowFor(document)->window()->isVisible());
    QCOMPARE(document->state(), Document::State::Shown);
    // Reading again would have changed the state; loading again would have
    // dropped the loaded drawing at once.
    QCOMPARE(stateChanges.size(), 0);
    QVERIFY(windowFor(document)->webViewContainer()->isDrawingLoaded());
    QCOMPARE(windowFor(document)->webViewContainer()->magnification(), zoom);
    QCOMPARE(page->scrollPosition(), scrolled);

    // No batch window has been asked for in this test, so the empty hand-over has to make it as
    // well as show it.
    delegate.openFilesFromAnotherViewer({});
    QVERIFY(delegate.batchConverterController() && delegate.batchConverterController()->window()->isVisible());
}

// Written out instead of QTEST_MAIN because the scheme, the web engine's processes and the scene
// graph are set up before the QApplication exists, and because documents must be gone before it is
// destroyed.
int main(int argc, char *argv[])
{
    // The document windows' web engine needs its scheme before the application.
    DocumentScheme::registerScheme();
    tessaly::WebEngineProcesses::configure();
    tessaly::SceneGraphChoice::configure();
    QApplication app(argc, argv);
    // Nothing the windows remember reaches the user's own settings.
    const tessaly::test::SettingsSandbox settings;
    int status = 0;
    {
        // The inner block ends the test object, with its recorders, before the last documents are
        // closed.
        ShellWindowsTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    DocumentController::sharedDocumentController()->closeAllDocuments();
    // Objects given to deleteLater() wait for an event loop, and none runs any more. Sending those
    // events here deletes them while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

#include "ShellWindowsTest.moc"
