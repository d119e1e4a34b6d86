// Many drawings at once (ArchiveConversion over ConversionPool and
// ConversionWorker): every drawing is reported in the order given whatever
// order they finish in, a drawing that crashes its worker or meets a limit
// fails alone with the error that names the cause, workers serve many
// drawings and are replaced after a failure, existing outputs are skipped,
// and the manifest holds one line per drawing. The stand-in worker
// (FakeWorker.cpp) fails on demand; the real one reads drawings of our
// own writer.

#include "worker/ProcessLimits.h"
#include "export/ArchiveConversion.h"
#include "conversion/LocalFileName.h"
#include "export/RunManifest.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/reliability/ReliabilityTestSupport.h"
#include "tests/shell/TestDrawings.h"
#include "tests/support/TemporaryDirectoryOverride.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::reliability;
using Status = ArchiveConversion::Status;

namespace {

// 256 << 20 is 268435456 bytes. The texts in expectedError() spell out 256 MB, so the two have to
// change together.
constexpr qint64 MemoryLimit = qint64(256) << 20;

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison in the caller.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The error the stand-in's way of failing must come to, under MemoryLimit
// and a time limit of `seconds`.
QString expectedError(const QString &mode, int seconds)
{
    // A refusal is a regular answer from a healthy worker, so the error names the file format and
    // no limit.
    if (mode == QLatin1String("refuse"))
        return QStringLiteral("Unsupported file format!");
    if (mode == QLatin1String("hang"))
        return QStringLiteral("The drawing took too long to read: more than %1 s").arg(seconds);
    if (mode == QLatin1String("toolarge"))
        return QStringLiteral("The drawing is too large to read: it needed more than 256 MB of memory");
    // The failing modes not named above end here: abort, segfault, exit, allocate, garbage and
    // cut. A worker that dies cannot say whether memory was the cause, so the text names both
    // causes, except where the address space is shadowed.
    return ProcessLimits::addressSpaceIsShadowed()
        ? QStringLiteral("Reading the drawing stopped: the reader crashed")
        : QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of memory (the limit is 256 MB)");
}

// Only a run with a hanging worker needs the time limit to run out; the
// others get plenty, so a loaded machine does not turn a crash or a memory
// limit into a timeout.
ConversionLimits limitsFor(const QStringList &modes)
{
    return ConversionLimits{modes.contains(QStringLiteral("hang")) ? 3000 : 120000, MemoryLimit};
}

// A mode not listed here is expected to fail, so a new mode that converts has to be added.
bool succeeds(const QString &mode)
{
    return mode == QLatin1String("good") || mode == QLatin1String("slow");
}

// The id of the worker process named in a stand-in's output, 0 if none.
qint64 workerIdIn(const QString &svgPath)
{
    static const QRegularExpression worker(QStringLiteral("<!-- worker ([0-9]+) -->"));
    // Without a match captured(1) is a null string, which toLongLong() turns into 0. A missing
    // file takes the same path, since readAll() gives an empty string for it.
    return worker.match(readAll(svgPath)).captured(1).toLongLong();
}

// What convert() gathers from one run. The reported list keeps the order in which the callback was
// called, which is what the order checks compare with the input.
struct Run
{
    QList<ArchiveConversion::DrawingResult> reported;
    ArchiveConversion::Summary summary;
    int workerStarts = 0;
};

} // namespace

class ArchiveConversionTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportsInOrderAndFailsAlone_data();
    void reportsInOrderAndFailsAlone();
    void realDrawingsPastLimitsFailAlone_data();
    void realDrawingsPastLimitsFailAlone();
    void workersServeManyDrawings_data();
    void workersServeManyDrawings();
    void startsTheLargestFirst_data();
    void startsTheLargestFirst();
    void startsAZipDrawingByItsContents();
    void realWorkerServesManyDrawings();
    void skipsExistingOutputsAndKeepsAManifest();
    void manifestRefusesALink();
    void outputFolderSwappedForALinkIsNotFollowed();
    void manifestRefusesWhatIsNotAFileAtOnce_data();
    void manifestRefusesWhatIsNotAFileAtOnce();
    void manifestStaysJsonLines_data();
    void manifestStaysJsonLines();
    void manifestKeepsNamesThatAreNotUtf8_data();
    void manifestKeepsNamesThatAreNotUtf8();

private:
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    // "in/<mode>-<n>.cdr" for each mode: the stand-in reads the mode from the name.
    QStringList drawingsFor(const QStringList &modes) const;
    Run convert(const QStringList &drawings, ArchiveConversion::Options options) const;

    // The override points into the root folder, so it is declared second and destroyed first.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<test::TemporaryDirectoryOverride> m_temporary;
};

void ArchiveConversionTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const char *folder : {"in", "out", "tmp"})
        QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
    // Set up before any worker starts, so that bitmaps land in a folder of this test's own, where
    // cleanup() can look for leftovers.
    m_temporary = std::make_unique<test::TemporaryDirectoryOverride>(path(QStringLiteral("tmp")));
}

void ArchiveConversionTest::cleanup()
{
    // Whatever failed, no bitmap of any drawing stays behind.
    QCOMPARE(bitmapFilesIn(path(QStringLiteral("tmp"))), QStringList());
    // The check above has to come first, because resetting the root deletes the folder along with
    // any leftover in it. The override then goes before the folder it names.
    m_temporary.reset();
    m_root.reset();
}

QStringList ArchiveConversionTest::drawingsFor(const QStringList &modes) const
{
    QStringList drawings;
    // The index keeps names apart when a mode repeats: good, abort, good becomes in/good-0.cdr,
    // in/abort-1.cdr and in/good-2.cdr. These are paths only; no file is written here.
    for (int index = 0; index < modes.size(); ++index)
        drawings.append(path(QStringLiteral("in/%1-%2.cdr").arg(modes[index]).arg(index)));
    return drawings;
}

Run ArchiveConversionTest::convert(const QStringList &drawings, ArchiveConversion::Options options) const
{
    // The options are a copy, so setting the folder does not change the caller's, which one test
    // passes in twice.
    options.outputFolder = path(QStringLiteral("out"));
    Run run;
    ArchiveConversion archive(options);
    run.summary = archive.run(
        drawings, [&run](const ArchiveConversion::DrawingResult &drawing) { run.reported.append(drawing); });
    // The count belongs to the archive object and is taken once the run is over, before that
    // object goes.
    run.workerStarts = archive.workerStarts();
    return run;
}

void ArchiveConversionTest::reportsInOrderAndFailsAlone_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<int>("jobs");

    // A slow first drawing finishes last: its line still comes first.
    QTest::newRow("slow first, two jobs") << QStringList{"slow", "good", "good", "refuse", "good"} << 2;
    QTest::newRow("crashes between good drawings, one job")
        << QStringList{"good", "abort", "good", "segfault", "good"} << 1;
    // Seven drawings over three jobs: failures happen while other workers are busy, and neither
    // their results nor the order may suffer.
    QTest::newRow("crashes between good drawings, three jobs")
        << QStringList{"good", "abort", "slow", "segfault", "good", "exit", "good"} << 3;
    QTest::newRow("time limit") << QStringList{"good", "hang", "good", "good"} << 2;
    // Here the expected error states outright that the drawing needed too much memory, whereas the
    // "allocate" row below expects the text that leaves crash or memory open.
    QTest::newRow("memory limit, reported") << QStringList{"good", "toolarge", "good", "toolarge", "good"} << 2;
    QTest::newRow("memory limit, killed") << QStringList{"good", "allocate", "good"} << 1;
    // Output that makes no sense is expected to give the same error as a crash.
    QTest::newRow("nonsense from the worker") << QStringList{"garbage", "good", "cut", "good"} << 2;
    // With eight jobs for two drawings most jobs have nothing to do, and the run must still end
    // and report both.
    QTest::newRow("more jobs than drawings") << QStringList{"slow", "refuse"} << 8;
}

void ArchiveConversionTest::reportsInOrderAndFailsAlone()
{
    QFETCH(QStringList, modes);
    QFETCH(int, jobs);
    const QStringList drawings = drawingsFor(modes);
    ArchiveConversion::Options options;
    options.jobs = jobs;
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    options.worker.limits = limitsFor(modes);

    const Run run = convert(drawings, options);

    // Comes before the loop, which indexes the reported list by drawing number.
    QCOMPARE(run.reported.size(), drawings.size());
    int converted = 0;
    for (int index = 0; index < drawings.size(); ++index) {
        const ArchiveConversion::DrawingResult &drawing = run.reported[index];
        const QString svg = path(QStringLiteral("out/%1-%2.svg").arg(modes[index]).arg(index));
        QCOMPARE(drawing.drawing, drawings[index]);
        if (succeeds(modes[index])) {
            ++converted;
            QCOMPARE(drawing.status, Status::Converted);
            QCOMPARE(drawing.result.outputPath, svg);
            QCOMPARE(drawing.result.pageCount, 1);
            // A worker id in the output proves that the fake worker wrote this file.
            QVERIFY2(workerIdIn(svg) > 0, qPrintable(svg));
        } else {
            QCOMPARE(drawing.status, Status::Failed);
            // The 3 is the time limit in seconds and matters to the "hang" mode alone.
            QCOMPARE(drawing.result.error, expectedError(modes[index], 3));
            // A failed drawing must not leave an output, not even a partial one.
            QVERIFY(!QFile::exists(svg));
        }
    }
    // For slow, good, good, refuse, good the loop counted 4, so the summary has to say 4 converted
    // and 1 failed.
    QCOMPARE(run.summary.converted, converted);
    QCOMPARE(run.summary.failed, int(drawings.size()) - converted);
    QCOMPARE(run.summary.skipped, 0);
    QVERIFY(!run.summary.cancelled);
}

// The real worker, two at a time, on drawings of our own writer, one that is
// not a drawing and one past a limit: one that reads for minutes under a
// short time limit, or one that needs more memory than allowed (with time
// to spare, so a loaded machine does not make it a timeout). The good
// ones convert, each bad one fails with its cause.
void ArchiveConversionTest::realDrawingsPastLimitsFailAlone_data()
{
    QTest::addColumn<bool>("timeLimit");
    QTest::addColumn<QStringList>("errors"); // any one of them
    QTest::newRow("time") << true << QStringList{QStringLiteral("The drawing took too long to read: more than 3 s")};
    // The memory row is added only where the address space is not shadowed. expectedError() makes
    // the same distinction for its crash text.
    if (!ProcessLimits::addressSpaceIsShadowed()) {
        // Running out of memory can end in a report from the worker or in its death, so either
        // text is accepted.
        QTest::newRow("memory") << false
                                << QStringList{
                                       QStringLiteral("The drawing is too large to read: it needed more than 200 MB "
                                                      "of memory"),
                                       QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of "
                                                      "memory (the limit is 200 MB)")};
    }
}

void ArchiveConversionTest::realDrawingsPastLimitsFailAlone()
{
    QFETCH(bool, timeLimit);
    QFETCH(QStringList, errors);
    const QString first = path(QStringLiteral("in/first.cdr"));
    const QString second = path(QStringLiteral("in/second.cdr"));
    const QString third = path(QStringLiteral("in/third.cdr"));
    const QString notADrawing = path(QStringLiteral("in/notes.cdr"));
    const QString pastLimit = path(QStringLiteral("in/past-limit.cdr"));
    QVERIFY(test::writeDrawing(first, {QSizeF(100, 80)}, true));
    QVERIFY(test::writeDrawing(second, {QSizeF(100, 80), QSizeF(50, 50)}));
    QVERIFY(test::writeDrawing(third, {QSizeF(60, 60)}, true));
    QVERIFY(writeFile(notADrawing, "plain text\n"));
    if (timeLimit) {
        // A drawing followed by zeros the reader walks for minutes; sparse.
        QVERIFY(test::writeDrawing(pastLimit, {QSizeF(100, 80)}));
        QFile stalling(pastLimit);
        QVERIFY(stalling.open(QIODevice::ReadWrite) && stalling.resize(stalling.size() + (qint64(8) << 30)));
    } else {
        QVERIFY(writeFile(pastLimit, nestedGroupsBytes(6000)));
    }

    ArchiveConversion::Options options;
    options.jobs = 2;
    options.worker.program = QStringLiteral(TESSALY_WORKER_PATH);
    options.worker.limits = ConversionLimits{timeLimit ? 3000 : 120000, qint64(200) << 20};
    const QStringList drawings{first, pastLimit, second, notADrawing, third};
    const Run run = convert(drawings, options);

    QCOMPARE(run.reported.size(), drawings.size());
    for (int index = 0; index < drawings.size(); ++index)
        QCOMPARE(run.reported[index].drawing, drawings[index]);
    const QList<int> pages{1, 0, 2, 0, 1};
    for (int index : {0, 2, 4}) {
        QCOMPARE(run.reported[index].status, Status::Converted);
        QCOMPARE(run.reported[index].result.pageCount, pages[index]);
        QVERIFY(readAll(run.reported[index].result.outputPath).startsWith(QStringLiteral("<?xml")));
    }
    QCOMPARE(run.reported[1].status, Status::Failed);
    QVERIFY2(errors.contains(run.reported[1].result.error), qPrintable(run.reported[1].result.error));
    QCOMPARE(run.reported[3].status, Status::Failed);
    QCOMPARE(run.reported[3].result.error, QStringLiteral("Unsupported file format!"));
    QCOMPARE(run.summary.converted, 3);
    QCOMPARE(run.summary.failed, 2);
}

void ArchiveConversionTest::workersServeManyDrawings_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<int>("drawingsPerWorker");
    // Which worker read each drawing, by order of appearance; -1 for a failed one.
    QTest::addColumn<QList<int>>("workers");
    QTest::addColumn<int>("starts");

    QTest::newRow("one worker for all") << QStringList{"good", "good", "good", "good", "good"} << 100
                                        << QList<int>{0, 0, 0, 0, 0} << 1;
    // Five drawings at two per worker need three workers, and the last of them reads one drawing.
    QTest::newRow("a new worker every two drawings")
        << QStringList{"good", "good", "good", "good", "good"} << 2 << QList<int>{0, 0, 1, 1, 2} << 3;
    // The worker answered properly, so a refusal is no reason to replace it: one start serves all
    // three drawings.
    QTest::newRow("a refused drawing keeps the worker")
        << QStringList{"good", "refuse", "good"} << 100 << QList<int>{0, -1, 0} << 1;
    QTest::newRow("a new worker after a crash")
        << QStringList{"good", "abort", "good", "good"} << 100 << QList<int>{0, -1, 1, 1} << 2;
    QTest::newRow("a new worker after the time limit")
        << QStringList{"good", "hang", "good"} << 100 << QList<int>{0, -1, 1} << 2;
    // Both kinds of memory failure cost the worker, including the one reported in an orderly way,
    // so two failures make three starts.
    QTest::newRow("a new worker after memory ran out")
        << QStringList{"good", "toolarge", "good", "allocate", "good"} << 100 << QList<int>{0, -1, 1, -1, 2} << 3;
    QTest::newRow("a new worker after nonsense")
        << QStringList{"good", "garbage", "good"} << 100 << QList<int>{0, -1, 1} << 2;
}

void ArchiveConversionTest::workersServeManyDrawings()
{
    QFETCH(QStringList, modes);
    QFETCH(int, drawingsPerWorker);
    QFETCH(QList<int>, workers);
    QFETCH(int, starts);
    ArchiveConversion::Options options;
    // With a single job the drawings are read one after another. More jobs would make the number
    // of starts and the worker of each drawing depend on timing.
    options.jobs = 1;
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    options.worker.limits = limitsFor(modes);
    options.worker.drawingsPerWorker = drawingsPerWorker;

    const Run run = convert(drawingsFor(modes), options);

    // Checked apart from the outputs, because a worker that converted nothing leaves its id in no
    // file.
    QCOMPARE(run.workerStarts, starts);
    // Holds the process ids in order of first appearance, and the position is the worker's number.
    // Ids such as 4012, 4012, 4077 become 0, 0, 1.
    QList<qint64> seen;
    QList<int> readBy;
    for (const ArchiveConversion::DrawingResult &drawing : run.reported) {
        if (drawing.status != Status::Converted) {
            // A failed drawing has no output to read an id from. Its -1 keeps the list aligned
            // with the drawings and uses up no worker number.
            readBy.append(-1);
            continue;
        }
        const qint64 worker = workerIdIn(drawing.result.outputPath);
        QVERIFY(worker > 0);
        if (!seen.contains(worker))
            seen.append(worker);
        readBy.append(int(seen.indexOf(worker)));
    }
    QCOMPARE(readBy, workers);
}

// With several jobs the largest files start first, skipped drawings before
// them, and a drawing that writes the same file as an earlier one only once
// that one has started; the lines stay in input order. What is checked is
// the pool's order of starting, not how long the run took, so the verdict
// does not depend on the machine; the stand-in's "slow" drawings (1.5 s
// each) are the ones a run in input order would end waiting for.
void ArchiveConversionTest::startsTheLargestFirst_data()
{
    QTest::addColumn<QStringList>("names");    // under in/; the stand-in's mode is the name up to "-"
    QTest::addColumn<QList<int>>("sizes");     // bytes of each drawing's file
    QTest::addColumn<QStringList>("existing"); // outputs there before the run (under out/), skipped
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QString>("statuses"); // c converted, f failed, s skipped, in input order

    QTest::newRow("largest first, two jobs")
        << QStringList{"good-0.cdr", "good-1.cdr", "good-2.cdr", "good-3.cdr", "good-4.cdr"}
        << QList<int>{100, 5000, 300, 4000, 200} << QStringList() << 2 << QList<int>{1, 3, 2, 4, 0} << "ccccc";
    QTest::newRow("the long drawings last in input order, two jobs")
        << QStringList{"good-0.cdr", "good-1.cdr", "good-2.cdr", "slow-3.cdr", "slow-4.cdr"}
        << QList<int>{10, 20, 30, 3000, 2000} << QStringList() << 2 << QList<int>{3, 4, 2, 1, 0} << "ccccc";
    QTest::newRow("equal sizes in input order, three jobs")
        << QStringList{"good-0.cdr", "good-1.cdr", "refuse-2.cdr", "good-3.cdr"} << QList<int>{700, 700, 900, 700}
        << QStringList() << 3 << QList<int>{2, 0, 1, 3} << "ccfc";
    QTest::newRow("skipped ones before all, two jobs")
        << QStringList{"good-0.cdr", "good-1.cdr", "good-2.cdr"} << QList<int>{100, 5000, 300}
        << QStringList{"good-2.svg"} << 2 << QList<int>{2, 1, 0} << "ccs";
    // in/b/good-0.cdr writes out/good-0.svg after in/good-0.cdr, as it would
    // with one job (and is refused the name), however large it is.
    QTest::newRow("one output name, two jobs")
        << QStringList{"good-0.cdr", "b/good-0.cdr", "good-2.cdr"} << QList<int>{100, 9000, 300} << QStringList() << 2
        << QList<int>{2, 0, 1} << "cfc";
    QTest::newRow("one job: input order")
        << QStringList{"good-0.cdr", "good-1.cdr", "good-2.cdr"} << QList<int>{100, 5000, 300} << QStringList() << 1
        << QList<int>{0, 1, 2} << "ccc";
}

void ArchiveConversionTest::startsTheLargestFirst()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, existing);
    QFETCH(int, jobs);
    QFETCH(QList<int>, starts);
    QFETCH(QString, statuses);
    QStringList drawings;
    for (int index = 0; index < names.size(); ++index) {
        drawings.append(path(QStringLiteral("in/") + names[index]));
        QVERIFY(QDir().mkpath(QFileInfo(drawings.last()).absolutePath()));
        QVERIFY(writeFile(drawings.last(), QByteArray(sizes[index], 'x')));
    }
    for (const QString &output : existing)
        QVERIFY(writeFile(path(QStringLiteral("out/") + output), "earlier result"));
    ArchiveConversion::Options options;
    options.jobs = jobs;
    options.skipExisting = !existing.isEmpty();
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    options.outputFolder = path(QStringLiteral("out"));
    ArchiveConversion archive(options);
    QList<ArchiveConversion::DrawingResult> reported;
    archive.run(drawings, [&reported](const ArchiveConversion::DrawingResult &drawing) { reported.append(drawing); });

    QCOMPARE(archive.lastStarts(), starts);
    QCOMPARE(reported.size(), drawings.size());
    const QHash<QChar, Status> status{{u'c', Status::Converted}, {u'f', Status::Failed}, {u's', Status::Skipped}};
    for (int index = 0; index < drawings.size(); ++index) {
        QCOMPARE(reported[index].drawing, drawings[index]);
        QCOMPARE(reported[index].status, status.value(statuses[index]));
    }
}

// A zip-based drawing weighs its contents inflated: a small file holding a
// megabyte starts before a larger file of plain bytes.
void ArchiveConversionTest::startsAZipDrawingByItsContents()
{
    const QString plain = path(QStringLiteral("in/good-0.cdr"));
    const QString zip = path(QStringLiteral("in/good-1.cdr"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("in"))));
    QVERIFY(writeFile(plain, QByteArray(50000, 'x')));
    QVERIFY(writeFile(
        zip, cdrgen::ZipWriter::toBytes({{QStringLiteral("content/riffData.cdr"), QByteArray(1 << 20, 'r'), true}})));
    QVERIFY(QFileInfo(zip).size() < QFileInfo(plain).size());
    ArchiveConversion::Options options;
    options.jobs = 2;
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    options.outputFolder = path(QStringLiteral("out"));
    ArchiveConversion archive(options);
    archive.run({plain, zip}, [](const ArchiveConversion::DrawingResult &) {});
    QCOMPARE(archive.lastStarts(), (QList<int>{1, 0}));
}

// The real worker in its serving mode: one process reads every drawing.
void ArchiveConversionTest::realWorkerServesManyDrawings()
{
    QStringList drawings;
    for (int index = 0; index < 4; ++index) {
        drawings.append(path(QStringLiteral("in/d%1.cdr").arg(index)));
        // Drawing number index gets index + 1 pages, and the even ones get a bitmap. Results
        // swapped between drawings would therefore show in the page count or the image names.
        QVERIFY(test::writeDrawing(drawings.last(), QList<QSizeF>(index + 1, QSizeF(80, 60)), index % 2 == 0));
    }
    ArchiveConversion::Options options;
    options.jobs = 1;
    options.worker.program = QStringLiteral(TESSALY_WORKER_PATH);

    const Run run = convert(drawings, options);

    // Neither limits nor drawings per worker are set here, so the defaults have to let one process
    // read four drawings.
    QCOMPARE(run.workerStarts, 1);
    QCOMPARE(run.summary.converted, 4);
    for (int index = 0; index < 4; ++index) {
        QCOMPARE(run.reported[index].result.pageCount, index + 1);
        // Each drawing's own bitmap went with it, none of another's.
        const QString svg = readAll(run.reported[index].result.outputPath);
        // The first check ties an image to its own drawing by name. The second, on the odd
        // drawings, rules out an image of any name.
        QCOMPARE(svg.contains(QStringLiteral("d%1-image-1.png").arg(index)), index % 2 == 0);
        QCOMPARE(svg.contains(QStringLiteral("-image-")), index % 2 == 0);
    }
    // Looks at the files themselves, beyond the names in the SVG. QDir sorts by name by default,
    // so d0 comes before d2.
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList({QStringLiteral("*-image-*.png")}),
             (QStringList{QStringLiteral("d0-image-1.png"), QStringLiteral("d2-image-1.png")}));
}

void ArchiveConversionTest::skipsExistingOutputsAndKeepsAManifest()
{
    const QStringList drawings = drawingsFor({"good", "good", "refuse", "good"});
    // An earlier run's output, and a link where another output would go:
    // only a file counts as done.
    QVERIFY(writeFile(path(QStringLiteral("out/good-1.svg")), "earlier result"));
    // The target does not exist, so the link dangles. It must neither count as a finished output
    // nor be written through.
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere.svg")), path(QStringLiteral("out/good-3.svg"))));
    const QString manifestPath = path(QStringLiteral("run.jsonl"));
    ArchiveConversion::Options options;
    options.jobs = 2;
    options.skipExisting = true;
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);

    QList<QList<QJsonObject>> manifests;
    // First round: good-0 converts, good-1 is skipped, refuse-2 fails and good-3 fails on the
    // link. The link is then removed, so in the second round good-0 and good-1 are skipped,
    // refuse-2 fails again and good-3 converts.
    for (int round = 0; round < 2; ++round) {
        RunManifest manifest;
        QVERIFY2(manifest.open(manifestPath), qPrintable(manifest.errorString()));
        // Set anew in each round, because the manifest lives for one pass of the loop and the old
        // pointer is dead afterwards.
        options.manifest = &manifest;
        const Run run = convert(drawings, options);
        QCOMPARE(run.summary.skipped, round == 0 ? 1 : 2);
        QCOMPARE(run.summary.failed, round == 0 ? 2 : 1); // the link is refused the first time
        QCOMPARE(run.reported[1].status, Status::Skipped);
        QCOMPARE(run.reported[1].result.outputPath, path(QStringLiteral("out/good-1.svg")));
        QCOMPARE(readAll(path(QStringLiteral("out/good-1.svg"))), QStringLiteral("earlier result"));
        QCOMPARE(run.reported[0].status, round == 0 ? Status::Converted : Status::Skipped);

        QList<QJsonObject> lines;
        // The manifest is still open at this point, so its lines must have reached the file by the
        // time the run returns.
        const QStringList text = readAll(manifestPath).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : text) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            // Text that does not parse gives a null document, which is no object, so this catches
            // broken lines as well as JSON of another kind.
            QVERIFY2(document.isObject(), qPrintable(line));
            lines.append(document.object());
        }
        // Appended: the first run's lines are still there.
        QCOMPARE(lines.size(), 4 * (round + 1));
        // Keeps the lines of this round: in the second one the file has 8 lines, and the last 4
        // are taken.
        manifests.append(lines.mid(4 * round));
        // Removes the link itself and not its target, which clears the way for good-3 in the
        // second round.
        QFile::remove(path(QStringLiteral("out/good-3.svg")));
    }

    // Lines come in the order drawings finish; find each by its input.
    for (int round = 0; round < 2; ++round) {
        const QList<QJsonObject> &lines = manifests[round];
        for (int index = 0; index < drawings.size(); ++index) {
            QJsonObject line;
            for (const QJsonObject &candidate : lines)
                if (candidate.value(QStringLiteral("input")).toString() == drawings[index])
                    line = candidate;
            // Each round has four lines and four different inputs, so finding a line for each
            // input also proves that none has two.
            QVERIFY2(!line.isEmpty(), qPrintable(drawings[index]));
            // QJsonObject gives its keys in alphabetical order, so the expected list is sorted and
            // says nothing about the order in the file.
            QCOMPARE(line.keys(), (QStringList{"error", "input", "milliseconds", "outputs", "pages", "status"}));
            const QString output = path(QStringLiteral("out/good-%1.svg").arg(index));
            QString status = QStringLiteral("converted");
            if (index == 2)
                status = QStringLiteral("failed");
            else if (index == 1 || (round == 1 && index == 0))
                status = QStringLiteral("skipped");
            else if (round == 0 && index == 3)
                status = QStringLiteral("failed");
            QCOMPARE(line.value(QStringLiteral("status")).toString(), status);
            QVERIFY(line.value(QStringLiteral("milliseconds")).toDouble() >= 0);
            if (status == QLatin1String("failed")) {
                QVERIFY(line.value(QStringLiteral("outputs")).toArray().isEmpty());
                QVERIFY(!line.value(QStringLiteral("error")).toString().isEmpty());
                QCOMPARE(line.value(QStringLiteral("pages")).toInt(), 0);
            } else {
                // A skipped drawing names its existing output just as a converted one does, but
                // reports 0 pages because it was not read.
                QCOMPARE(line.value(QStringLiteral("outputs")).toArray().toVariantList(), QVariantList{output});
                QCOMPARE(line.value(QStringLiteral("error")).toString(), QString());
                QCOMPARE(line.value(QStringLiteral("pages")).toInt(), status == QLatin1String("converted") ? 1 : 0);
            }
        }
    }
    // Converted and skipped lines were just shown to have an empty error, and a refused drawing
    // names its format, so this text comes from the link that stood in the way of good-3.
    QVERIFY(readAll(path(QStringLiteral("run.jsonl"))).contains(QStringLiteral("already exists")));
}

void ArchiveConversionTest::manifestRefusesALink()
{
    const QString target = path(QStringLiteral("target.jsonl"));
    // The target has content of its own, so opening it through the link and truncating or
    // extending it would show in the comparison below.
    QVERIFY(writeFile(target, "kept\n"));
    QVERIFY(QFile::link(target, path(QStringLiteral("link.jsonl"))));
    RunManifest manifest;
    QVERIFY(!manifest.open(path(QStringLiteral("link.jsonl"))));
    QCOMPARE(manifest.errorString(),
             QStringLiteral("cannot open the manifest %1: it is a symbolic link, which is not followed")
                 .arg(path(QStringLiteral("link.jsonl"))));
    // Refusing is not enough: the target must also be unchanged.
    QCOMPARE(readAll(target), QStringLiteral("kept\n"));

    RunManifest inMissingFolder;
    // Opening a manifest does not create missing folders. The error ends with the system's own
    // wording, so only the end of the text is compared.
    QVERIFY(!inMissingFolder.open(path(QStringLiteral("absent/run.jsonl"))));
    QVERIFY(inMissingFolder.errorString().endsWith(QStringLiteral("No such file or directory")));
}

// The output folder is replaced by a link to another folder once the first
// drawing is done: the run goes on into the folder it opened, now moved,
// and writes nothing through the link.
void ArchiveConversionTest::outputFolderSwappedForALinkIsNotFollowed()
{
    const QStringList drawings = drawingsFor({"good", "good", "good"});
    const QString out = path(QStringLiteral("out"));
    const QString moved = path(QStringLiteral("moved"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    ArchiveConversion::Options options;
    options.jobs = 1;
    options.outputFolder = out;
    options.worker.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    ArchiveConversion archive(options);
    QList<Status> statuses;
    bool swapped = false;
    archive.run(drawings, [&](const ArchiveConversion::DrawingResult &drawing) {
        statuses.append(drawing.status);
        if (!swapped) {
            swapped = QDir().rename(out, moved) && QFile::link(elsewhere, out);
        }
    });

    QVERIFY(swapped);
    QCOMPARE(statuses, (QList<Status>{Status::Converted, Status::Converted, Status::Converted}));
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(elsewhere).entryList(everything), QStringList());
    QCOMPARE(QDir(moved).entryList(everything, QDir::Name),
             (QStringList{QStringLiteral("good-0.svg"), QStringLiteral("good-1.svg"), QStringLiteral("good-2.svg")}));
}

// A named pipe used to block the open for good; nothing that is not a
// regular file is opened at all.
void ArchiveConversionTest::manifestRefusesWhatIsNotAFileAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("it is a named pipe, not a regular file");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("it is a folder, not a regular file");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("it is a device, not a regular file");
}

void ArchiveConversionTest::manifestRefusesWhatIsNotAFileAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString manifestPath = path(QStringLiteral("run.jsonl"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(manifestPath).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(manifestPath));
    else
        manifestPath = QStringLiteral("/dev/null");

    RunManifest manifest;
    QVERIFY(!manifest.open(manifestPath));
    QCOMPARE(manifest.errorString(), QStringLiteral("cannot open the manifest %1: %2").arg(manifestPath, reason));
}

// Every line whole or not there at all: a write the disk cannot take is
// taken back, and a line cut by an earlier failure is dropped before a run
// appends to the file; someone else's text without its newline is kept.
void ArchiveConversionTest::manifestStaysJsonLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("failingWrite");

    const QByteArray line = "{\"error\":\"\",\"input\":\"a.cdr\",\"milliseconds\":1,\"outputs\":[],\"pages\":0,"
                            "\"status\":\"skipped\"}\n";
    QTest::newRow("write past the file size limit") << line << line << true;
    QTest::newRow("empty file, failing write") << QByteArray() << QByteArray() << true;
    QTest::newRow("cut line of ours") << line + "{\"error\":\"\",\"inp" << line << false;
    QTest::newRow("only a cut line") << QByteArray("{\"err") << QByteArray() << false;
    QTest::newRow("someone's text without a newline") << line + "notes" << line + "notes\n" << false;
    QTest::newRow("whole lines") << line + line << line + line << false;
}

void ArchiveConversionTest::manifestStaysJsonLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, kept);
    QFETCH(bool, failingWrite);
    const QString manifestPath = path(QStringLiteral("run.jsonl"));
    QVERIFY(writeFile(manifestPath, before));
    RunManifest::Entry entry;
    entry.input = QStringLiteral("in/b.cdr");
    entry.status = QStringLiteral("failed");
    entry.error = QStringLiteral("Unsupported file format!");

    {
        RunManifest manifest;
        QVERIFY2(manifest.open(manifestPath), qPrintable(manifest.errorString()));
        if (failingWrite) {
            // The file may grow by a few bytes only: the line is cut short.
            const test::FileSizeLimit limit(rlim_t(before.size() + 10));
            QVERIFY(!manifest.append(entry));
            QCOMPARE(manifest.errorString(),
                     QStringLiteral("cannot write the manifest %1: File too large").arg(manifestPath));
        }
        QCOMPARE(QFile(manifestPath).size(), qint64(kept.size()));
        QCOMPARE(readAll(manifestPath).toUtf8(), kept);
    }

    // A later run appends whole lines after what was kept.
    RunManifest later;
    QVERIFY2(later.open(manifestPath), qPrintable(later.errorString()));
    QVERIFY2(later.append(entry), qPrintable(later.errorString()));
    const QByteArray text = readAll(manifestPath).toUtf8();
    QCOMPARE(text, kept + RunManifest::line(entry) + '\n');
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty() && line != "notes")
            QVERIFY2(QJsonDocument::fromJson(line).isObject(), line.constData());
    }
}

// JSON holds Unicode text, which a name that is not UTF-8 is not: such a
// name reads with U+FFFD, and its bytes come beside it in base64.
void ArchiveConversionTest::manifestKeepsNamesThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("UTF-8") << QByteArray("in/caf\xc3\xa9.cdr");
    QTest::newRow("Latin-1") << QByteArray("in/caf\xe9.cdr");
    QTest::newRow("stray 0xff") << QByteArray("in/\xff.cdr");
}

void ArchiveConversionTest::manifestKeepsNamesThatAreNotUtf8()
{
    QFETCH(QByteArray, name);
    const bool utf8 = QString::fromUtf8(name).toUtf8() == name && !QString::fromUtf8(name).contains(QChar::ReplacementCharacter);
    RunManifest::Entry entry;
    entry.input = LocalFileName::decode(name);
    const QByteArray output = name.left(name.size() - 4).replace("in/", "out/") + ".svg";
    entry.outputs = QStringList{LocalFileName::decode(output)};
    entry.status = QStringLiteral("converted");

    const QJsonObject line = QJsonDocument::fromJson(RunManifest::line(entry)).object();

    QCOMPARE(line.value(QStringLiteral("input")).toString(), QString::fromUtf8(name));
    QCOMPARE(line.value(QStringLiteral("outputs")).toArray().at(0).toString(), QString::fromUtf8(output));
    QCOMPARE(line.contains(QStringLiteral("input_bytes")), !utf8);
    QCOMPARE(line.contains(QStringLiteral("outputs_bytes")), !utf8);
    if (!utf8) {
        QCOMPARE(QByteArray::fromBase64(line.value(QStringLiteral("input_bytes")).toString().toLatin1()), name);
        QCOMPARE(QByteArray::fromBase64(
                     line.value(QStringLiteral("outputs_bytes")).toArray().at(0).toString().toLatin1()),
                 output);
    }
}

// No widgets are used here, so a core application without a display is enough to run the tests.
QTEST_GUILESS_MAIN(ArchiveConversionTest)
#include "ArchiveConversionTest.moc"
