// Nothing replaced unasked: before Save as SVG / PDF or Export as PNG
// writes over any file (a page, a bitmap, whatever name it derives), the
// user is asked once with the names; the save panel says what one name
// becomes and offers every page, the current one or a list, and the files
// keep the drawing's page numbers.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "platform/FileDialogSavePanel.h"

#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Runs the event loop until the spy holds a signal, and returns false after ConversionTimeoutMs.
// The spy has to exist before the export starts, since a signal sent earlier is not recorded.
bool waitForExport(QSignalSpy &finished)
{
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, ConversionTimeoutMs);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare the
// folder's file list first to learn whether the file is there.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order of the paths, so comparing the result also checks the order in which a question
// lists its files.
QStringList names(const QStringList &paths)
{
    QStringList list;
    for (const QString &path : paths)
        list.append(QFileInfo(path).fileName());
    return list;
}

// Sorted by name and without subfolders, so a list compared with it must be in name order too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Three pages, one bitmap on the first.
const DrawingRecipe ThreePages{{QSizeF(100, 100), QSizeF(120, 100), QSizeF(140, 100)}, 1};

} // namespace

// Qt Test runs a slot once for each row of the slot that has the same name plus _data; the two
// slots without one run once.
class ReplaceTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFileThatExistsIsAskedAboutOnce_data();
    void everyFileThatExistsIsAskedAboutOnce();
    void thePanelSaysWhatTheNameBecomes_data();
    void thePanelSaysWhatTheNameBecomes();
    void aPageBeyondTheDrawingIsReported();
    void theQuestionNamesTheFiles();
};

// "existing" is put in the target folder beforehand, "replace" is the scripted reply, and "asked"
// is the list the single question must carry, empty when no question may come. A row with
// "replace" false needs "existing" in name order, because it is compared directly with the folder
// listing.
void ReplaceTest::everyFileThatExistsIsAskedAboutOnce_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("nothing there: no question") << QStringList{} << true << QStringList{};
    // Three pages become plan-1.svg to plan-3.svg, so the chosen plan.svg is never an output and
    // its presence is no reason to ask.
    QTest::newRow("the name chosen, not written: no question") << QStringList{"plan.svg"} << true << QStringList{};
    QTest::newRow("a page file, replaced") << QStringList{"plan-1.svg"} << true << QStringList{"plan-1.svg"};
    QTest::newRow("a page file, kept") << QStringList{"plan-1.svg"} << false << QStringList{"plan-1.svg"};
    QTest::newRow("a page and a bitmap, one question")
        << QStringList{"plan-image-1.png", "plan-3.svg"} << true << QStringList{"plan-3.svg", "plan-image-1.png"};
}

void ReplaceTest::everyFileThatExistsIsAskedAboutOnce()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QStringList, asked);
    Seams seams;
    QTemporaryDir folder;
    // The export gets a folder of its own, otherwise plan.cdr would turn up in the file lists
    // compared below.
    QTemporaryDir target;
    const QString path = folder.filePath(QStringLiteral("plan.cdr"));
    QVERIFY(writeDrawing(path, ThreePages));
    // The bytes "older" mark a file as untouched; after the export they tell a kept file from a
    // replaced one.
    for (const QString &name : existing)
        QVERIFY(writeBytes(target.filePath(name), "older"));
    Document *document = openShown(path);
    QVERIFY(document);

    seams.savePanel.setAnswer(target.filePath(QStringLiteral("plan.svg")));
    seams.savePanel.setReplaceAnswer(replace);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    windowFor(document)->exports()->saveAsSVG();
    // A refused replacement also ends in exportFinished, with false as its second argument, so
    // this wait serves both outcomes.
    QVERIFY(waitForExport(finished));

    // Two files in the way still make one question, not two.
    QCOMPARE(seams.savePanel.replaceQuestions().size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QCOMPARE(names(seams.savePanel.replaceQuestions().first()), asked);
    // Answering no is a choice and not a failure, so it must raise no alert either.
    QVERIFY(seams.alerts.alerts().isEmpty());
    // With plan-1.svg there and the reply false this is false; with nothing asked about it is true
    // whatever the reply.
    const bool written = replace || asked.isEmpty();
    QCOMPARE(finished.first().at(1).toBool(), written);
    if (written) {
        QStringList expected{"plan-1.svg", "plan-2.svg", "plan-3.svg", "plan-image-1.png"};
        // The bystander plan.svg stays in the folder beside the four files of the export.
        if (existing.contains(QStringLiteral("plan.svg")))
            expected.append(QStringLiteral("plan.svg"));
        expected.sort();
        QCOMPARE(filesIn(target.path()), expected);
        for (const QString &name : existing) {
            if (name == QStringLiteral("plan.svg"))
                QCOMPARE(contents(target.filePath(name)), QByteArray("older")); // not one of the export's
            else
                QVERIFY(contents(target.filePath(name)) != "older");
        }
    } else {
        // Kept: nothing written at all, the old files as they were.
        QCOMPARE(filesIn(target.path()), existing);
        for (const QString &name : existing)
            QCOMPARE(contents(target.filePath(name)), QByteArray("older"));
    }
}

// An empty "pages" means every page. "note" is the panel's text about the names, and "files" is
// what must lie in the folder afterwards, in name order.
void ReplaceTest::thePanelSaysWhatTheNameBecomes_data()
{
    QTest::addColumn<int>("format"); // 0 svg, 1 png, 2 pdf
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("files");
    // The note counts page files only: it says 3 while the bitmap makes four files on disk.
    QTest::newRow("svg, every page") << 0 << "" << QString::fromUtf8("Writes plan-1.svg \u2026 plan-3.svg (3 files)")
                                     << QStringList{"plan-1.svg", "plan-2.svg", "plan-3.svg", "plan-image-1.png"};
    // The drawing's bitmap is on page 1, so exporting page 2 alone leaves it out.
    QTest::newRow("svg, page 2: its number, no bitmap") << 0 << "2"
                                                        << "Writes plan-2.svg" << QStringList{"plan-2.svg"};
    // The numbers are those of the drawing, 2 and 3, and do not start again at 1.
    QTest::newRow("png, 2-3") << 1 << "2-3" << QString::fromUtf8("Writes plan-2.png \u2026 plan-3.png (2 files)")
                              << QStringList{"plan-2.png", "plan-3.png"};
    // Both pages go into one PDF under the chosen name, so there is nothing to announce.
    QTest::newRow("pdf, the name itself") << 2 << "1,3"
                                          << "" << QStringList{"plan.pdf"};
}

void ReplaceTest::thePanelSaysWhatTheNameBecomes()
{
    QFETCH(int, format);
    QFETCH(QString, pages);
    QFETCH(QString, note);
    QFETCH(QStringList, files);
    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir target;
    const QString path = folder.filePath(QStringLiteral("plan.cdr"));
    QVERIFY(writeDrawing(path, ThreePages));
    Document *document = openShown(path);
    QVERIFY(document);

    const QString suffix = QStringList{"svg", "png", "pdf"}.at(format);
    seams.savePanel.setAnswer(target.filePath(QStringLiteral("plan.") + suffix));
    seams.savePanel.setPagesAnswer(pages);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    if (format == 0) {
        windowFor(document)->exports()->saveAsSVG();
    } else if (format == 2) {
        windowFor(document)->exports()->saveAsPDF();
    } else {
        windowFor(document)->exports()->exportAsPNG();
        // PNG has a dialog of its own, which may appear only after the command has returned; it is
        // accepted with the settings it opens with.
        QTRY_VERIFY(windowFor(document)->window()->findChild<QDialog *>(QStringLiteral("pngExportDialog")));
        windowFor(document)->window()->findChild<QDialog *>(QStringLiteral("pngExportDialog"))->accept();
    }
    QVERIFY(waitForExport(finished));
    // value(0) gives an empty alert when none was raised, where first() would need one.
    QVERIFY2(finished.first().at(1).toBool(), qPrintable(seams.alerts.alerts().value(0).informative));
    const ScriptedSavePanel::Request request = seams.savePanel.requests().last();
    // The panel is told the size of the whole drawing, even when fewer pages are then chosen.
    QCOMPARE(request.pageCount, 3);
    QCOMPARE(request.currentPage, 1);
    QCOMPARE(request.filesNote, note);
    QCOMPARE(filesIn(target.path()), files);
}

void ReplaceTest::aPageBeyondTheDrawingIsReported()
{
    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir target;
    const QString path = folder.filePath(QStringLiteral("plan.cdr"));
    QVERIFY(writeDrawing(path, ThreePages));
    Document *document = openShown(path);
    QVERIFY(document);
    // "2-5" starts inside the drawing but ends past page 3, and "3-1" has valid pages in the wrong
    // order. Both must be refused as a whole, so not even page 2 is written.
    for (const QString &pages : {QStringLiteral("2-5"), QStringLiteral("3-1")}) {
        // Both passes share one presenter, and each expects exactly one alert.
        seams.alerts.clear();
        seams.savePanel.setAnswer(target.filePath(QStringLiteral("plan.svg")));
        seams.savePanel.setPagesAnswer(pages);
        // A new spy for each pass, because the signal of the first would end the second wait at
        // once.
        QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
        windowFor(document)->exports()->saveAsSVG();
        QVERIFY(waitForExport(finished));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(seams.alerts.alerts().size(), 1);
        const QString said = seams.alerts.alerts().first().informative;
        QVERIFY2(said.contains(pages == QStringLiteral("2-5") ? QStringLiteral("The drawing has 3 pages, not page 5")
                                                              : QStringLiteral("\"3-1\" runs backwards")),
                 qPrintable(said));
        QVERIFY(filesIn(target.path()).isEmpty());
    }
}

void ReplaceTest::theQuestionNamesTheFiles()
{
    const QStringList one{"/d/plan-2.svg"};
    QCOMPARE(SavePanel::replaceMessage(one),
             QStringLiteral("\"plan-2.svg\" already exists. Do you want to replace it?"));
    QCOMPARE(SavePanel::replaceInformative(one), QStringLiteral("It is in /d. Replacing it overwrites its contents."));
    // Ten paths exceed the eight names the text spells out, which leaves "and 2 more", so
    // plan-9.svg must not appear.
    QStringList many;
    for (int page = 1; page <= 10; ++page)
        many.append(QStringLiteral("/d/plan-%1.svg").arg(page));
    QCOMPARE(SavePanel::replaceMessage(many), QStringLiteral("10 files already exist. Do you want to replace them?"));
    const QString informative = SavePanel::replaceInformative(many);
    QVERIFY2(informative.startsWith(QStringLiteral("In /d:\nplan-1.svg\nplan-2.svg\n")), qPrintable(informative));
    QVERIFY2(informative.contains(QStringLiteral("plan-8.svg\nand 2 more\n")), qPrintable(informative));
    QVERIFY(!informative.contains(QStringLiteral("plan-9.svg")));

    // The file dialogs' panel asks through AlertPresenter: Replace or Cancel.
    RecordingAlertPresenter alerts;
    // The shared presenter points to a local object here, so it must be unset before that object
    // goes.
    AlertPresenter::setShared(&alerts);
    FileDialogSavePanel panel;
    // The answer is the index of a button: 0 is Replace and 1 is Cancel.
    alerts.setAnswer(0);
    QVERIFY(panel.confirmReplacing(nullptr, one));
    alerts.setAnswer(1);
    QVERIFY(!panel.confirmReplacing(nullptr, one));
    AlertPresenter::setShared(nullptr);
    QCOMPARE(alerts.alerts().size(), 2);
    QCOMPARE(alerts.alerts().first().buttons, (QStringList{"Replace", "Cancel"}));
    QCOMPARE(alerts.alerts().first().message, SavePanel::replaceMessage(one));
}

TESSALY_DOCUMENT_TEST_GROUP("replacing", ReplaceTest)

#include "ReplaceTest.moc"
