// The batch converter: real drawings in, PDF or SVG files out, one after
// another on its worker, with each record's status reported on the way.
#include "PdfInfo.h"
#include "TestDrawings.h"

#include "worker/ConversionLimits.h"
#include "conversion/TMPManager.h"
#include "shell/BatchConverter.h"
#include "shell/BatchJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace tessaly;

// The output format is a column of the data table below, and addColumn and QFETCH carry values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(tessaly::BatchOutputFormat)

class BatchConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsDrawing_data();
    void convertsDrawing();
    void brokenFileDoesNotStopTheBatch();
    void drawingThatStallsTheReaderIsAnErrorOfItsOwn();
    void existingOutputIsKept();
    void aBatchIsReadByOneWorkerThatLeavesAfterIt();
    void waitingFileIsQueuedOnce();
    void corpusDrawingsToPdf();

private:
    static bool runToEnd(BatchConverter &converter);
};

bool BatchConverterTest::runToEnd(BatchConverter &converter)
{
    // An idle converter has nothing left to announce, so waiting for its signal would only run
    // into the timeout. Otherwise the wait runs the event loop that the batch needs to advance,
    // for two minutes at most, and false means that the batch did not end in time. Creating the
    // spy after addRecords is early enough, because no record finishes before the event loop runs.
    if (converter.isIdle())
        return true;
    QSignalSpy finished(&converter, &BatchConverter::allFinished);
    return finished.wait(120000);
}

namespace {

// The worker processes this test program has started and not yet reaped.
QSet<qint64> childWorkers()
{
    QSet<qint64> found;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : processes) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process may end between the listing and this line, and /proc also holds directories
        // that are no process; both are passed over.
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID ...": the name may hold spaces, not ')'.
        const QByteArray fields = stat.readAll();
        // Searching from the last ')' keeps spaces in the name from shifting the fields. For "4242
        // (my tool) S 1000 ..." the text two places after the bracket is "S 1000 ...", so index 0
        // is the state and index 1 the parent's PID, here 1000.
        const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (afterName.size() > 1 && afterName.at(1).toLongLong() == ::getpid()
            && command.readAll().contains("tessaly-convert-worker"))
            found.insert(entry.toLongLong());
    }
    return found;
}

QSet<QString> existingTemporaryBitmaps()
{
    QSet<QString> existing;
    for (const QString &url : TMPManager::instance()->savedFileURLs()) {
        const QString path = QUrl(url).toLocalFile();
        // The manager's list may name files that have since been removed, so only paths that exist
        // now count. A caller compares two such sets, before and after, which leaves out bitmaps
        // that were there already.
        if (QFileInfo::exists(path))
            existing.insert(path);
    }
    return existing;
}

} // namespace

void BatchConverterTest::convertsDrawing_data()
{
    // The column names must match the QFETCH names in convertsDrawing, and each row gives its
    // values in this order.
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::addColumn<bool>("withBitmap");
    QTest::addColumn<BatchOutputFormat>("format");
    QTest::addColumn<bool>("intoFolder");

    QTest::newRow("one page to PDF beside the drawing")
        << QList<QSizeF>{{210, 297}} << false << BatchOutputFormat::Pdf << false;
    QTest::newRow("pages of different sizes to PDF")
        << QList<QSizeF>{{100, 50}, {200, 300}, {90, 90}} << false << BatchOutputFormat::Pdf << true;
    QTest::newRow("bitmap to PDF") << QList<QSizeF>{{120, 80}} << true << BatchOutputFormat::Pdf << true;
    QTest::newRow("two pages to SVG") << QList<QSizeF>{{100, 50}, {60, 60}} << false << BatchOutputFormat::Svg << false;
    QTest::newRow("bitmap to SVG in a folder") << QList<QSizeF>{{120, 80}} << true << BatchOutputFormat::Svg << true;
    // A PNG row needs at least two pages: the PNG branch of convertsDrawing looks for numbered
    // files, while a single page is expected to go without a number.
    QTest::newRow("two pages to PNG") << QList<QSizeF>{{100, 50}, {60, 60}} << true << BatchOutputFormat::Png << true;
}

void BatchConverterTest::convertsDrawing()
{
    QFETCH(QList<QSizeF>, pagesMm);
    QFETCH(bool, withBitmap);
    QFETCH(BatchOutputFormat, format);
    QFETCH(bool, intoFolder);
    // Only the PDF rows need pdfinfo to read the page sizes back; the SVG and PNG rows run without
    // it.
    if (format == BatchOutputFormat::Pdf && test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space in the name is deliberate input for the SVG branch, where a reference to a picture
    // beside the file has to be percent-encoded.
    const QString drawing = dir.filePath(QStringLiteral("my drawing.cdr"));
    QVERIFY(test::writeDrawing(drawing, pagesMm, withBitmap));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const QString folder = intoFolder ? dir.filePath(QStringLiteral("out")) : dir.path();
    // Taken before the converter starts, so that the last check compares against what was there
    // already and not against an empty set.
    const QSet<QString> bitmapsBefore = existingTemporaryBitmaps();

    BatchConverter converter;
    converter.setOutputFormat(format);
    converter.setOutputFolder(intoFolder ? folder : QString());
    QList<int> statuses;
    // Connected before addRecords, because adding already moves the first record to the creating
    // status, as waitingFileIsQueuedOnce shows. A later connection could miss that status, and the
    // exact list compared below would come up short.
    connect(&converter, &BatchConverter::recordChanged, this,
            [&](int index) { statuses.append(batchRecordStatus(converter.recordAt(index))); });
    QCOMPARE(converter.addRecords({makeBatchRecord(drawing)}), 1);
    QVERIFY(runToEnd(converter));

    QCOMPARE(statuses, (QList<int>{BatchStatusCreating, BatchStatusDone}));
    QVERIFY2(converter.errorTextAt(0).isEmpty(), qPrintable(converter.errorTextAt(0)));
    const QString output = converter.outputPathAt(0);
    QCOMPARE(QFileInfo(output).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // SVG and PNG write a file per page; the record shows the first.
    const bool filePerPage = format != BatchOutputFormat::Pdf && pagesMm.size() > 1;
    // Two pages to SVG give "my drawing-1.svg", three pages to PDF give "my drawing.pdf", and a
    // single page to SVG gives "my drawing.svg".
    QCOMPARE(QFileInfo(output).fileName(),
             QStringLiteral("my drawing") + (filePerPage ? QStringLiteral("-1.") : QStringLiteral("."))
                 + batchOutputSuffix(format));
    QVERIFY(QFileInfo(output).size() > 0);

    if (format == BatchOutputFormat::Pdf) {
        const std::optional<QList<QSizeF>> sizes = test::pdfPageSizes(output);
        QVERIFY(sizes.has_value());
        QCOMPARE(sizes->size(), pagesMm.size());
        for (int i = 0; i < pagesMm.size(); ++i) {
            // Sizes are compared in points with a tolerance of half a point, about 0.18 mm, since
            // the conversion from millimetres is rarely exact: 100 mm is 283.46 pt.
            QVERIFY(qAbs(sizes->at(i).width() - test::millimetresToPoints(pagesMm.at(i).width())) < 0.5);
            QVERIFY(qAbs(sizes->at(i).height() - test::millimetresToPoints(pagesMm.at(i).height())) < 0.5);
        }
    } else if (format == BatchOutputFormat::Svg) {
        QStringList pageFiles;
        for (int page = 1; page <= pagesMm.size(); ++page)
            pageFiles.append(filePerPage ? QStringLiteral("my drawing-%1.svg").arg(page)
                                         : QStringLiteral("my drawing.svg"));
        // The whole listing is compared, so a surplus SVG file fails as well. It is sorted by name
        // and the expected list by page number; the two agree only below ten pages, since "-10"
        // sorts before "-2".
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name), pageFiles);
        QFile svg(output);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        // One opening tag means that the file holds its own page alone. The next check makes sure
        // that no picture is referenced by a local file URL, which would break once the temporary
        // bitmaps are removed.
        QCOMPARE(text.count("<svg "), 1);
        QVERIFY(!text.contains("file://"));
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
        QCOMPARE(copies, withBitmap ? QStringList{QStringLiteral("my drawing-image-1.png")} : QStringList());
        // The text must name the copy in its encoded form: "my drawing-image-1.png" appears as
        // "my%20drawing-image-1.png".
        for (const QString &copy : copies)
            QVERIFY(text.contains(QUrl::toPercentEncoding(copy)));
    } else {
        // One picture per page at 150 dpi.
        for (int page = 0; page < pagesMm.size(); ++page) {
            const QString picture = QDir(folder).filePath(QStringLiteral("my drawing-%1.png").arg(page + 1));
            QFile file(picture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk
            // type, then 4 each for width and height.
            const QByteArray header = file.read(24);
            QVERIFY(header.startsWith("\x89PNG"));
            // The header's width and height, big-endian at bytes 16 and 20.
            const auto side = [&header](int at) {
                // The casts to uchar matter where char is signed: a byte of 0x80 or more would
                // otherwise be widened to a negative number and spoil the higher bits. The bytes
                // 00 00 02 4F give 2 * 256 + 79 = 591.
                return (uchar(header[at]) << 24) | (uchar(header[at + 1]) << 16) | (uchar(header[at + 2]) << 8)
                    | uchar(header[at + 3]);
            };
            // For the 100 x 50 mm page, 100 / 25.4 * 150 is 590.55 and rounds to 591 pixels, and
            // 50 mm gives 295.28, so 295.
            QCOMPARE(side(16), qRound(pagesMm.at(page).width() / 25.4 * 150));
            QCOMPARE(side(20), qRound(pagesMm.at(page).height() / 25.4 * 150));
        }
    }
    // The conversion's temporary bitmaps are gone once the file is written.
    QCOMPARE(existingTemporaryBitmaps(), bitmapsBefore);
}

void BatchConverterTest::brokenFileDoesNotStopTheBatch()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.cdr"));
    const QString broken = dir.filePath(QStringLiteral("broken.cdr"));
    const QString missing = dir.filePath(QStringLiteral("missing.cdr"));
    const QString last = dir.filePath(QStringLiteral("last.cdr"));
    QVERIFY(test::writeDrawing(first, {{100, 100}}));
    // The length is passed explicitly because the bytes contain zeros; taken as a C string, the
    // data would end after the fifth byte.
    QVERIFY(test::writeBytes(broken, QByteArray("RIFF\x10\0\0\0CDRCjunkjunk", 20)));
    QVERIFY(test::writeDrawing(last, {{50, 50}}));

    BatchConverter converter;
    QSignalSpy progress(&converter, &BatchConverter::progressChanged);
    QCOMPARE(converter.addRecords(
                 {makeBatchRecord(first), makeBatchRecord(broken), makeBatchRecord(missing), makeBatchRecord(last)}),
             4);
    QVERIFY(runToEnd(converter));

    const QList<int> expected{BatchStatusDone, BatchStatusError, BatchStatusError, BatchStatusDone};
    // For each record, status, error text and output path must agree: a failed one has a text and
    // no path, a finished one has a path and no text. The good drawing at the end shows that the
    // batch went on past both failures.
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(batchRecordStatus(converter.recordAt(i)), expected.at(i));
        QCOMPARE(converter.errorTextAt(i).isEmpty(), expected.at(i) == BatchStatusDone);
        QCOMPARE(converter.outputPathAt(i).isEmpty(), expected.at(i) == BatchStatusError);
    }
    QCOMPARE(converter.failedCount(), 2);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("broken.pdf"))));
    QVERIFY(!progress.isEmpty());
    // Both numbers of the last progress report are 4, so the two failed records count towards
    // progress like the converted ones.
    QCOMPARE(progress.last().at(0).toInt(), 4);
    QCOMPARE(progress.last().at(1).toInt(), 4);
}

void BatchConverterTest::drawingThatStallsTheReaderIsAnErrorOfItsOwn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stalling = dir.filePath(QStringLiteral("stalling.cdr"));
    const QString next = dir.filePath(QStringLiteral("next.cdr"));
    // The reader walks the zeros record by record; sparse, so they take no disk.
    QVERIFY(test::writeDrawing(stalling, {{100, 100}}));
    QFile padded(stalling);
    // The cast comes before the shift because 8 << 30 does not fit into an int. The file grows by
    // 8589934592 bytes.
    QVERIFY(padded.open(QIODevice::ReadWrite) && padded.resize(padded.size() + (qint64(8) << 30)));
    padded.close();
    QVERIFY(test::writeDrawing(next, {{50, 50}}));

    // The limit is set through a free function, not on a converter, so it would outlast this test.
    // It covers both drawings: the small one has to finish within the same two seconds.
    setBatchConversionWallClockLimit(2000);
    // A failing QCOMPARE or QVERIFY returns from the function at once, so the limit is put back by
    // a destructor and not by a last statement. It goes back to the default of ConversionLimits,
    // which later tests rely on.
    struct RestoreLimit
    {
        ~RestoreLimit() { setBatchConversionWallClockLimit(ConversionLimits().wallClockMilliseconds); }
    } restoreLimit;
    BatchConverter converter;
    QCOMPARE(converter.addRecords({makeBatchRecord(stalling), makeBatchRecord(next)}), 2);
    QVERIFY(runToEnd(converter));

    QCOMPARE(batchRecordStatus(converter.recordAt(0)), int(BatchStatusError));
    // The text states the limit in seconds, so it has to change together with the 2000 ms set
    // above.
    QCOMPARE(converter.errorTextAt(0), QStringLiteral("The drawing took too long to read: more than 2 s"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("stalling.pdf"))));
    QCOMPARE(batchRecordStatus(converter.recordAt(1)), int(BatchStatusDone));
    QVERIFY(QFileInfo::exists(converter.outputPathAt(1)));
    QCOMPARE(converter.failedCount(), 1);
}

void BatchConverterTest::existingOutputIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString drawing = dir.filePath(QStringLiteral("logo.cdr"));
    QVERIFY(test::writeDrawing(drawing, {{80, 40}}));
    const QByteArray earlier("an earlier file, not ours to replace");
    QVERIFY(test::writeBytes(dir.filePath(QStringLiteral("logo.pdf")), earlier));
    // With both the plain name and the first numbered one taken, the converter has to go on
    // counting until a name is free, which is "logo (3).pdf".
    QVERIFY(test::writeBytes(dir.filePath(QStringLiteral("logo (2).pdf")), earlier));

    BatchConverter converter;
    converter.addRecords({makeBatchRecord(drawing)});
    QVERIFY(runToEnd(converter));

    QCOMPARE(batchRecordStatus(converter.recordAt(0)), int(BatchStatusDone));
    QCOMPARE(converter.outputPathAt(0), dir.filePath(QStringLiteral("logo (3).pdf")));
    for (const QString &name : {QStringLiteral("logo.pdf"), QStringLiteral("logo (2).pdf")}) {
        QFile kept(dir.filePath(name));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
    }
}

// Three PDFs, each read and painted, the last two handed over one at a time
// once the batch before was done, as `--convert-to` does: one worker
// process does all of it, and none is left a while after the batch is over.
void BatchConverterTest::aBatchIsReadByOneWorkerThatLeavesAfterIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<BatchRecord> records;
    for (const QString &name : {QStringLiteral("a.cdr"), QStringLiteral("b.cdr"), QStringLiteral("c.cdr")}) {
        QVERIFY(test::writeDrawing(dir.filePath(name), {{60, 40}}));
        records.append(makeBatchRecord(dir.filePath(name)));
    }
    // The count below takes in every worker of this process, so one still running from an earlier
    // test would be mistaken for a second worker of this batch.
    QCOMPARE(childWorkers(), QSet<qint64>());

    BatchConverter converter;
    QSet<qint64> workersAtEachDrawing;
    connect(&converter, &BatchConverter::recordChanged, this, [&](int index) {
        // The worker waits, idle, for the next drawing when one is done.
        if (batchRecordStatus(converter.recordAt(index)) == BatchStatusDone)
            workersAtEachDrawing += childWorkers();
    });
    QCOMPARE(converter.addRecords(records.mid(0, 1)), 1);
    QVERIFY(runToEnd(converter));
    // Each record is added only after the converter has become idle again, so this exercises the
    // worker's survival between batches and not just within one queue.
    for (const BatchRecord &record : records.mid(1)) {
        QCOMPARE(converter.addRecords({record}), 1);
        QVERIFY(runToEnd(converter));
    }

    QCOMPARE(converter.doneCount(), 3);
    // The set gathers process IDs, so the same worker seen after all three drawings leaves one
    // entry. A worker started anew for a later drawing would add a second, and a worker gone
    // before its drawing was reported done could leave the set empty.
    QCOMPARE(workersAtEachDrawing.size(), 1);
    // The converter is still in scope here, so the worker has to leave on its own and not because
    // its owner is destroyed. The macro keeps the event loop running while it polls, for up to 30
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(childWorkers(), QSet<qint64>(), 30000);
}

void BatchConverterTest::waitingFileIsQueuedOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.cdr"));
    const QString b = dir.filePath(QStringLiteral("b.cdr"));
    QVERIFY(test::writeDrawing(a, {{30, 30}}));
    QVERIFY(test::writeDrawing(b, {{30, 30}}));

    BatchConverter converter;
    // The return value counts the records accepted: of the three, the second b is dropped because
    // b is already waiting. Nothing up to runToEnd may run the event loop, or b could leave the
    // waiting status and the checks would depend on timing.
    QCOMPARE(converter.addRecords({makeBatchRecord(a), makeBatchRecord(b), makeBatchRecord(b)}), 2);
    // a is being created and b waits: nothing finishes before the event loop runs.
    QCOMPARE(batchRecordStatus(converter.recordAt(0)), int(BatchStatusCreating));
    QCOMPARE(batchRecordStatus(converter.recordAt(1)), int(BatchStatusWaiting));
    QCOMPARE(converter.addRecords({makeBatchRecord(b)}), 0);
    QCOMPARE(converter.count(), 2);
    QVERIFY(runToEnd(converter));

    // Once done, the same file may be converted again, under a new name.
    QCOMPARE(converter.addRecords({makeBatchRecord(b)}), 1);
    QVERIFY(runToEnd(converter));
    // Finished records stay in the list, so the repeated file becomes a third record at index 2.
    // Its name gets a number because b.pdf exists from the first round.
    QCOMPARE(converter.count(), 3);
    QCOMPARE(QFileInfo(converter.outputPathAt(2)).fileName(), QStringLiteral("b (2).pdf"));
}

void BatchConverterTest::corpusDrawingsToPdf()
{
    const QDir corpus(QStringLiteral(TESSALY_CORPUS_DIR));
    QFile manifest(corpus.filePath(QStringLiteral("MANIFEST.tsv")));
    if (!manifest.open(QIODevice::ReadOnly))
        QSKIP("the public drawing corpus is not available");
    if (test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");

    // The smallest few multi-page drawings that libcdr reads.
    const QList<QByteArray> header = manifest.readLine().trimmed().split('\t');
    // Columns are found by their heading, so their order in the manifest may change; a missing
    // heading gives -1 and fails the check below.
    const int fileColumn = int(header.indexOf("file"));
    const int parsedColumn = int(header.indexOf("libcdr_parse_ok"));
    const int pagesColumn = int(header.indexOf("pages"));
    const int sizeColumn = int(header.indexOf("size_bytes"));
    QVERIFY(fileColumn >= 0 && parsedColumn >= 0 && pagesColumn >= 0 && sizeColumn >= 0);
    struct Case
    {
        QString file;
        int pages;
        qint64 size;
    };
    QList<Case> cases;
    while (!manifest.atEnd()) {
        const QList<QByteArray> row = manifest.readLine().trimmed().split('\t');
        // Rows that are too short, not marked as parsed or of fewer than two pages are left out. A
        // page count that is no number reads as 0 and drops out the same way.
        if (row.size() <= pagesColumn || row.at(parsedColumn) != "1" || row.at(pagesColumn).toInt() < 2)
            continue;
        cases.append(
            {QString::fromUtf8(row.at(fileColumn)), row.at(pagesColumn).toInt(), row.at(sizeColumn).toLongLong()});
    }
    std::sort(cases.begin(), cases.end(), [](const Case &l, const Case &r) { return l.size < r.size; });
    // One more than is checked: a drawing whose page reads blank while
    // CorelDRAW's own picture of it shows a drawing is refused, not
    // converted (FileConverter).
    cases = cases.mid(0, 4);
    if (cases.isEmpty())
        QSKIP("the corpus has no multi-page drawing");

    QTemporaryDir out;
    QVERIFY(out.isValid());
    BatchConverter converter;
    // All PDFs go into the temporary folder, so that none is written beside the drawings of the
    // corpus.
    converter.setOutputFolder(out.path());
    QList<BatchRecord> records;
    for (const Case &each : cases)
        records.append(makeBatchRecord(corpus.filePath(each.file)));
    QCOMPARE(converter.addRecords(records), int(cases.size()));
    QVERIFY(runToEnd(converter));
    int converted = 0;
    for (int i = 0; i < cases.size(); ++i) {
        // This refusal is an accepted outcome, but it must still be reported as an error without
        // an output path. An error with a different text falls through to the check for the done
        // status and fails the test.
        if (converter.errorTextAt(i).contains(QStringLiteral("cannot read in full"))) {
            QCOMPARE(batchRecordStatus(converter.recordAt(i)), int(BatchStatusError));
            QVERIFY(converter.outputPathAt(i).isEmpty());
            continue;
        }
        QVERIFY2(batchRecordStatus(converter.recordAt(i)) == BatchStatusDone, qPrintable(cases.at(i).file));
        const std::optional<QList<QSizeF>> sizes = test::pdfPageSizes(converter.outputPathAt(i));
        QVERIFY(sizes.has_value());
        QCOMPARE(int(sizes->size()), cases.at(i).pages);
        ++converted;
    }
    // With four drawings three must convert, so one refusal is allowed. With three or fewer, the
    // minimum equals their number and none may be refused.
    QVERIFY2(converted >= std::min<int>(3, int(cases.size())), qPrintable(QString::number(converted)));
}

QTEST_GUILESS_MAIN(BatchConverterTest)
#include "BatchConverterTest.moc"
