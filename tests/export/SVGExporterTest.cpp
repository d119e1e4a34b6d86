/*
 * Checks how a drawing's temporary bitmaps are recorded, deleted and exported next to an SVG. One
 * group of slots saves bitmaps through a recorder and compares its list with the saved URLs. The
 * other builds a BitmapFixture, which redirects the temporary folder while it saves one foreign
 * and two own bitmaps, then hands their URLs to SVGExporter. Input and expected text come from one
 * template: fill() puts in file URLs for the exporter and bare file names for the comparison, so a
 * reference missed or wrongly changed shows up as a difference.
 */
#include "conversion/BitmapRecorder.h"
#include "export/SVGExporter.h"
#include "conversion/TMPManager.h"

#include "tests/support/TemporaryDirectoryOverride.h"
#include "tests/support/TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using tessaly::BitmapRecorder;
using tessaly::SVGExporter;
using tessaly::TMPManager;

namespace {

using tessaly::test::TemporaryDirectoryOverride;

// Without a second argument the bitmap goes straight into the process-wide store; passing a
// recorder sends the save through it, so that its files() lists the URL.
QUrl saveBitmap(const QByteArray &bytes, tessaly::BitmapStore &store = *TMPManager::instance())
{
    return QUrl(
        store.saveBitmap(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())));
}

// The marker text keeps a missing or locked file from comparing equal to an expected empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString fileNameOf(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

// Fills "@0", "@1", ... with one text per bitmap and "@F" with the URL of a
// bitmap that belongs to some other drawing.
QByteArray fill(QByteArray text, const QList<QByteArray> &perBitmap, const QByteArray &foreign)
{
    // Plain text replacement: "@1" would also match the start of "@10", so a template can number
    // its bitmaps up to "@9".
    for (qsizetype index = 0; index < perBitmap.size(); ++index)
        text.replace("@" + QByteArray::number(index), perBitmap[index]);
    return text.replace("@F", foreign);
}

// Bitmaps as a conversion leaves them: files in a temporary folder whose
// path needs escaping in a URL.
struct BitmapFixture
{
    BitmapFixture()
        : folder(root.filePath(QStringLiteral("temp files")))
    {
        // The folder has to exist before the first save goes into it. The override ends with the
        // constructor, but the bitmaps stay reachable through their absolute URLs.
        QDir().mkpath(folder);
        TemporaryDirectoryOverride tempDir(folder);
        // Saved without the recorder, so it lies beside the own bitmaps yet is missing from the
        // recorded list.
        foreign = saveBitmap("another drawing's bitmap");
        BitmapRecorder recorder;
        // A braced list is evaluated from left to right, so own[0] holds "first bitmap" and own[1]
        // "second bitmap"; the content checks rely on that order.
        own = {saveBitmap("first bitmap", recorder), saveBitmap("second bitmap", recorder)};
        recorded = recorder.files();
        // The store's own folder in it, where the bitmaps are.
        folder = QFileInfo(own[0].toLocalFile()).absolutePath();
    }
    ~BitmapFixture()
    {
        // Runs while root still exists, as members are destroyed after this body. One of the own
        // files may already be gone, since a test case deletes it.
        BitmapRecorder::removeFiles(own);
        BitmapRecorder::removeFiles({foreign});
    }

    QList<QByteArray> ownURLTexts() const { return {SVGExporter::urlText(own[0]), SVGExporter::urlText(own[1])}; }
    QList<QByteArray> ownFileNames() const
    {
        return {QFile::encodeName(fileNameOf(own[0])), QFile::encodeName(fileNameOf(own[1]))};
    }

    // Must stay declared before folder, whose initialiser calls root.filePath(): members are
    // initialised in the order of their declaration.
    QTemporaryDir root;
    QString folder;
    QUrl foreign;
    QList<QUrl> own;
    QList<QUrl> recorded;
};

// The first bitmap is used twice and the second once inside a pattern, so the export has to
// rewrite repeated references while the folder still gets a single file per bitmap.
const QByteArray pageText =
    "<svg:svg><svg:image xlink:href=\"@0\"/><svg:pattern><svg:image xlink:href=\"@1\"/>"
    "</svg:pattern><svg:image xlink:href=\"@0\"/></svg:svg>\n";

} // namespace

class SVGExporterTest : public QObject
{
    Q_OBJECT
private slots:
    void recordsOnlyWhatItSaved();
    void removesRecordedFiles();
    void makesOwnReferencesRelative_data();
    void makesOwnReferencesRelative();
    void exportsTextAndOwnBitmaps_data();
    void exportsTextAndOwnBitmaps();
};

// Conversions on other threads, and saves straight into the process-wide
// store, never reach a recorder: it lists only what went through it.
void SVGExporterTest::recordsOnlyWhatItSaved()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Declared after the folder and so destroyed before it: the override is lifted while its
    // directory still exists.
    TemporaryDirectoryOverride tempDir(folder.path());

    QList<QUrl> workerRecorded;
    QUrl savedByWorker;
    QUrl savedHere;
    {
        BitmapRecorder recorder;
        // The thread writes to this function's locals by reference. They are read after wait() has
        // returned, so no lock is needed.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            BitmapRecorder workerRecorder;
            savedByWorker = saveBitmap("worker", workerRecorder);
            workerRecorded = workerRecorder.files();
        }));
        savedHere = saveBitmap("here", recorder);
        worker->start();
        QVERIFY(worker->wait());
        const QUrl savedElsewhere = saveBitmap("straight into the store");

        QCOMPARE(recorder.files(), QList<QUrl>{savedHere});
        // No recorder lists this file, so it is removed by hand.
        QVERIFY(QFile::remove(savedElsewhere.toLocalFile()));
    }
    // Both recorders have been destroyed by now. The removals below succeed only if the files are
    // still there, so a recorder going out of scope must not delete them.
    QCOMPARE(workerRecorded, QList<QUrl>{savedByWorker});
    QVERIFY(savedHere != savedByWorker);
    QVERIFY(QFile::remove(savedHere.toLocalFile()));
    QVERIFY(QFile::remove(savedByWorker.toLocalFile()));
}

void SVGExporterTest::removesRecordedFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TemporaryDirectoryOverride tempDir(folder.path());
    BitmapRecorder recorder;
    const QUrl kept = saveBitmap("one", recorder);
    const QUrl alreadyGone = saveBitmap("two", recorder);
    QVERIFY(QFile::remove(alreadyGone.toLocalFile()));

    // One of the two files is already gone, and the result must still be 0: a missing file is no
    // failure.
    QCOMPARE(recorder.removeRecordedFiles(), 0);

    QVERIFY(!QFileInfo::exists(kept.toLocalFile()));
    QVERIFY(recorder.files().isEmpty());
    QCOMPARE(tessaly::test::temporaryLeftovers(folder.path()), QStringList());
}

void SVGExporterTest::makesOwnReferencesRelative_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("no reference") << QByteArray("<svg:svg><svg:rect/></svg:svg>");
    QTest::newRow("image and pattern references") << pageText;
    QTest::newRow("reference at the very start and end") << QByteArray("@0 and @1");
    QTest::newRow("another drawing's bitmap stays") << QByteArray("<svg:image xlink:href=\"@F\"/>@0");
    QTest::newRow("other file URLs stay") << QByteArray("<a href=\"file:///etc/hosts\"/>file://@1file://");
    QTest::newRow("cut-off reference stays") << QByteArray("@0 file:///tm");
}

void SVGExporterTest::makesOwnReferencesRelative()
{
    QFETCH(QByteArray, text);
    BitmapFixture bitmaps;
    const QByteArray foreignURL = SVGExporter::urlText(bitmaps.foreign);
    // The space in "temp files" must show up as %20, or the rows would not exercise escaped URLs.
    QVERIFY(bitmaps.ownURLTexts()[0].contains("%20"));

    const QByteArray relative =
        SVGExporter::withRelativeBitmapReferences(fill(text, bitmaps.ownURLTexts(), foreignURL), bitmaps.own);

    QCOMPARE(relative, fill(text, bitmaps.ownFileNames(), foreignURL));
}

void SVGExporterTest::exportsTextAndOwnBitmaps_data()
{
    QTest::addColumn<QString>("situation");

    QTest::newRow("fresh folder") << QStringLiteral("fresh");
    QTest::newRow("saved twice into one folder") << QStringLiteral("twice");
    QTest::newRow("into the temporary folder itself") << QStringLiteral("temporary folder");
    QTest::newRow("a bitmap already deleted") << QStringLiteral("bitmap deleted");
    QTest::newRow("folder missing") << QStringLiteral("folder missing");
}

void SVGExporterTest::exportsTextAndOwnBitmaps()
{
    QFETCH(QString, situation);
    BitmapFixture bitmaps;
    QCOMPARE(bitmaps.recorded, bitmaps.own);
    QTemporaryDir destinationRoot;
    QVERIFY(destinationRoot.isValid());
    QString destination = destinationRoot.path();
    // Source and destination are then the same files, which the export has to leave alone.
    if (situation == QStringLiteral("temporary folder"))
        destination = bitmaps.folder;
    if (situation == QStringLiteral("folder missing"))
        destination = destinationRoot.filePath(QStringLiteral("missing"));
    // The second bitmap is the one deleted, so a copy of the first may already have been made when
    // the export fails.
    if (situation == QStringLiteral("bitmap deleted"))
        QVERIFY(QFile::remove(bitmaps.own[1].toLocalFile()));
    const QString svgPath = QDir(destination).filePath(QStringLiteral("drawing.svg"));
    const QByteArray xhtml = fill(pageText, bitmaps.ownURLTexts(), QByteArray());

    // Leaves a drawing.svg with other text and the same bitmap names in the folder; the second
    // export must cope with both.
    if (situation == QStringLiteral("twice"))
        QVERIFY(SVGExporter::exportDrawing("an earlier save", bitmaps.recorded, svgPath).succeeded());
    const SVGExporter::Result result = SVGExporter::exportDrawing(xhtml, bitmaps.recorded, svgPath);

    if (situation == QStringLiteral("folder missing")) {
        QVERIFY(!result.svgWritten);
        QVERIFY(!result.succeeded());
        QCOMPARE(result.problems.size(), 1);
        QCOMPARE(result.problems.last().path, svgPath);
        QVERIFY(result.problems.last().reason.contains(destination));
        QVERIFY(!QFileInfo::exists(destination));
        return;
    }
    // A bitmap that cannot be copied fails the whole export, which takes
    // back the copies it had made and writes no SVG file.
    if (situation == QStringLiteral("bitmap deleted")) {
        QVERIFY(!result.svgWritten);
        QCOMPARE(result.problems.size(), 1);
        QCOMPARE(result.problems.first().path, bitmaps.own[1].toLocalFile());
        QVERIFY(result.problems.first().reason.contains(bitmaps.own[1].toLocalFile()));
        // Hidden files are listed too, so a half-written dot file would be noticed.
        QCOMPARE(QDir(destination).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }

    QVERIFY(result.svgWritten);
    QCOMPARE(readFile(svgPath), fill(pageText, bitmaps.ownFileNames(), QByteArray()));
    QCOMPARE(readFile(QDir(destination).filePath(fileNameOf(bitmaps.own[0]))), QByteArray("first bitmap"));
    QStringList expectedFiles = {QStringLiteral("drawing.svg"), fileNameOf(bitmaps.own[0])};
    QVERIFY(result.succeeded());
    QCOMPARE(result.svgPath, svgPath);
    QCOMPARE(readFile(QDir(destination).filePath(fileNameOf(bitmaps.own[1]))), QByteArray("second bitmap"));
    expectedFiles.append(fileNameOf(bitmaps.own[1]));
    // The foreign bitmap was in this folder before the export and must survive it.
    if (situation == QStringLiteral("temporary folder"))
        expectedFiles.append(fileNameOf(bitmaps.foreign));
    // Bitmaps already lying in the destination are reported here; for other destinations the list
    // stays empty.
    QCOMPARE(result.keptInPlace, situation == QStringLiteral("temporary folder") ? bitmaps.own : QList<QUrl>{});
    expectedFiles.sort();
    QCOMPARE(QDir(destination).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
}

QTEST_GUILESS_MAIN(SVGExporterTest)
#include "SVGExporterTest.moc"
