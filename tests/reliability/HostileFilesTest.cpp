// Files a stranger could hand the viewer: empty, cut short, not a file at
// all, oddly named, linked, unreadable, or made to keep the parser busy.
// Every one must end in a converted drawing whose markup is the writer's, in
// the file check's own cause for what is no readable file, or in
// "Unsupported file format!", and leave no bitmap file behind, whether the
// conversion runs in this process or in the isolated worker. A worker that
// meets a limit says which.

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/DrawingFileCheck.h"
#include "worker/ConversionWorker.h"
#include "conversion/LocalFileName.h"
#include "worker/ProcessLimits.h"
#include "export/SVGExporter.h"
#include "conversion/TMPManager.h"
#include "tests/reliability/ReliabilityTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace tessaly;
using namespace tessaly::reliability;

namespace {

enum class Expect { Converts, Refused, Either, NotAFile };

// Makes the hostile input inside the given folder and returns the path to open.
using InputMaker = std::function<QString(const QDir &folder)>;

struct HostileFile
{
    InputMaker make;
    Expect expect = Expect::Either;
    bool blocksAConversionInProcess = false; // only the worker's time limit ends it
    // For Expect::NotAFile: the cause the error must give.
    DrawingFileCheck::Problem problem = DrawingFileCheck::Problem::None;
};

HostileFile notAFile(InputMaker make, DrawingFileCheck::Problem problem)
{
    return {std::move(make), Expect::NotAFile, false, problem};
}

QString drawingAt(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

InputMaker drawingNamed(const QString &name)
{
    return [name](const QDir &folder) { return drawingAt(folder, name, drawingBytes("shapes")); };
}

InputMaker fileWith(const QString &name, const QByteArray &bytes)
{
    return [name, bytes](const QDir &folder) { return drawingAt(folder, name, bytes); };
}

InputMaker truncatedTo(qsizetype length)
{
    return [length](const QDir &folder) {
        const QByteArray whole = drawingBytes("bitmaps");
        return drawingAt(folder, QStringLiteral("cut.cdr"), whole.left(length < 0 ? whole.size() + length : length));
    };
}

InputMaker symlinkTo(const QString &target, bool makeTarget)
{
    return [target, makeTarget](const QDir &folder) {
        if (makeTarget)
            drawingAt(folder, target, drawingBytes("shapes"));
        const QString link = folder.filePath(QStringLiteral("link.cdr"));
        return QFile::link(target, link) ? link : QString();
    };
}

// A drawing whose file name is the given bytes, which need not be UTF-8:
// written with the system's calls, since Qt cannot name such a file.
InputMaker drawingNamedBytes(const QByteArray &name)
{
    return [name](const QDir &folder) {
        const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
        const QByteArray bytes = drawingBytes("shapes");
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return QString();
        const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(descriptor);
        return written ? LocalFileName::decode(path) : QString();
    };
}

// Qt cannot name, so QTemporaryDir cannot remove, what drawingNamedBytes()
// made: every file directly in the folder goes by its bytes.
void removeFilesByTheirBytes(const QString &folder)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    DIR *directory = ::opendir(folderBytes.constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_type != DT_DIR)
            ::unlink((folderBytes + '/' + entry->d_name).constData());
    }
    ::closedir(directory);
}

InputMaker namedPipe()
{
    return [](const QDir &folder) {
        const QString path = folder.filePath(QStringLiteral("pipe.cdr"));
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    };
}

// A real drawing followed by gigabytes of zeros that take no disk space;
// libcdr walks them record by record for many minutes.
InputMaker drawingWithSparseTail(qint64 size)
{
    return [size](const QDir &folder) {
        const QString path = drawingAt(folder, QStringLiteral("sparse.cdr"), drawingBytes("shapes"));
        return QFile::resize(path, size) ? path : QString();
    };
}

void addRow(const char *name, HostileFile row)
{
    QTest::newRow(name) << row.make << int(row.expect) << row.blocksAConversionInProcess << int(row.problem);
}

void hostileFileRows()
{
    QTest::addColumn<InputMaker>("make");
    QTest::addColumn<int>("expect");
    QTest::addColumn<bool>("blocksInProcess");
    QTest::addColumn<int>("problem");

    addRow("zero-length", {fileWith(QStringLiteral("empty.cdr"), QByteArray()), Expect::Refused});
    addRow("header only", {truncatedTo(12), Expect::Refused});
    addRow("cut in half", {truncatedTo(640), Expect::Either});
    addRow("last byte missing", {truncatedTo(-1), Expect::Either});
    using Problem = DrawingFileCheck::Problem;
    addRow("a folder",
           notAFile(
               [](const QDir &folder) {
                   folder.mkdir(QStringLiteral("d.cdr"));
                   return folder.filePath(QStringLiteral("d.cdr"));
               },
               Problem::Folder));
    addRow(
        "missing file",
        notAFile([](const QDir &folder) { return folder.filePath(QStringLiteral("nothing.cdr")); }, Problem::Missing));
    addRow("parent is a file",
           notAFile(
               [](const QDir &folder) {
                   drawingAt(folder, QStringLiteral("plain"), "x");
                   return folder.filePath(QStringLiteral("plain/inner.cdr"));
               },
               Problem::Missing));
    if (!runningAsRoot()) {
        addRow("no read permission",
               notAFile(
                   [](const QDir &folder) {
                       const QString path = drawingAt(folder, QStringLiteral("locked.cdr"), drawingBytes("shapes"));
                       QFile::setPermissions(path, QFileDevice::WriteOwner);
                       return path;
                   },
                   Problem::Unreadable));
    }
    addRow("spaces in name", {drawingNamed(QStringLiteral("my drawing  v2 .cdr")), Expect::Converts});
    addRow("percent in name", {drawingNamed(QStringLiteral("100% %41%2F.cdr")), Expect::Converts});
    addRow("hash in name", {drawingNamed(QStringLiteral("#1 draft#.cdr")), Expect::Converts});
    addRow("quotes in name", {drawingNamed(QStringLiteral("it's \"done\".cdr")), Expect::Converts});
    addRow("markup in name", {drawingNamed(QStringLiteral("<b onclick=x>&amp;<!--.cdr")), Expect::Converts});
    addRow("non-ASCII name",
           {drawingNamed(QStringLiteral("Zeichnung \u00fcber \u65e5\u672c \U0001F3A8.cdr")), Expect::Converts});
    addRow("Latin-1 name, not UTF-8", {drawingNamedBytes("caf\xe9 d\xe9j\xe0.cdr"), Expect::Converts});
    addRow("byte 0xff in name", {drawingNamedBytes("\xff\xfe.cdr"), Expect::Converts});
    addRow("name cut inside a character", {drawingNamedBytes("\xe6\x97.cdr"), Expect::Converts});
    addRow("symbolic link", {symlinkTo(QStringLiteral("target.cdr"), true), Expect::Converts});
    addRow("dangling symbolic link", notAFile(symlinkTo(QStringLiteral("gone.cdr"), false), Problem::Missing));
    addRow("symbolic link to itself", notAFile(symlinkTo(QStringLiteral("link.cdr"), false), Problem::Missing));
    addRow("text file", {fileWith(QStringLiteral("notes.cdr"), "RIFF but not really\n"), Expect::Refused});
    addRow("named pipe", notAFile(namedPipe(), Problem::NotRegularFile));
    addRow("8 GB of zeros after a drawing", {drawingWithSparseTail(qint64(8) << 30), Expect::Refused, true});
}

void checkResult(Expect expect, int problem, bool converted, const ConversionError &error, const QByteArray &xhtml)
{
    if (expect == Expect::Converts)
        QVERIFY2(converted, qPrintable(error.description));
    if (expect == Expect::Refused || expect == Expect::NotAFile)
        QVERIFY(!converted);
    if (converted) {
        const QString outputFault = outputProblem(xhtml);
        QVERIFY2(outputFault.isEmpty(), qPrintable(outputFault));
        return;
    }
    QVERIFY(xhtml.isNull());
    if (expect == Expect::NotAFile) {
        QCOMPARE(error.code, CDR2SVG::NotADrawingFileCode);
        QCOMPARE(error.description, DrawingFileCheck::description(DrawingFileCheck::Problem(problem)));
    } else {
        QVERIFY2(isUnsupportedFormat(error), qPrintable(error.description));
    }
}

} // namespace

Q_DECLARE_METATYPE(InputMaker)

class HostileFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void inProcessConversion_data() { hostileFileRows(); }
    void inProcessConversion();
    void isolatedConversion_data() { hostileFileRows(); }
    void isolatedConversion();
    void isolatedBitmapsComeBackWithTheResult();
    void failingWorkerLeavesNothing_data();
    void failingWorkerLeavesNothing();
    void drawingPastALimitNamesIt_data();
    void drawingPastALimitNamesIt();
    void cancelledConversionsLeaveNothing();
    void cancellingOneWorkerStopsOnlyIt();

private:
    QString prepare();

    std::unique_ptr<QTemporaryDir> m_inputs;
    std::unique_ptr<QTemporaryDir> m_temporary;
    std::unique_ptr<TemporaryDirectoryOverride> m_temporaryOverride;
};

void HostileFilesTest::init()
{
    m_inputs = std::make_unique<QTemporaryDir>();
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_inputs->isValid() && m_temporary->isValid());
    m_temporaryOverride = std::make_unique<TemporaryDirectoryOverride>(m_temporary->path());
}

void HostileFilesTest::cleanup()
{
    const QStringList left = m_temporary ? bitmapFilesIn(m_temporary->path()) : QStringList();
    m_temporaryOverride.reset();
    m_temporary.reset();
    if (m_inputs)
        removeFilesByTheirBytes(m_inputs->path());
    m_inputs.reset();
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind: ") + left.join(u' ')));
}

QString HostileFilesTest::prepare()
{
    QFETCH(InputMaker, make);
    return make(QDir(m_inputs->path()));
}

void HostileFilesTest::inProcessConversion()
{
    QFETCH(int, expect);
    QFETCH(bool, blocksInProcess);
    QFETCH(int, problem);
    if (blocksInProcess)
        QSKIP("only the isolated worker's time limit ends this one");
    const QString path = prepare();
    QVERIFY(!path.isEmpty());

    BitmapRecorder recorder;
    CDR2SVG conversion(path, recorder);
    ConversionError error;
    const bool converted = conversion.convertToSVG(&error);
    QCOMPARE(recorder.removeRecordedFiles(), 0);
    checkResult(Expect(expect), problem, converted, error, conversion.svgData());
}

namespace {

// A worker of `program` under `limits`, as every program reads drawings.
ConversionWorker::Settings workerOf(const char *program, ConversionLimits limits = ConversionLimits())
{
    ConversionWorker::Settings settings;
    settings.program = QString::fromLocal8Bit(program);
    settings.limits = limits;
    return settings;
}

// The fake worker's drawing that hangs, read by `worker` on a thread of its
// own, so that the test can stop the worker meanwhile. A test that fails
// before it does waits for the worker's time limit.
class HangingRead
{
public:
    explicit HangingRead(ConversionWorker &worker)
        : m_thread(QThread::create([this, &worker] { m_result = worker.convert(QStringLiteral("hang")); }))
    {
        m_thread->start();
    }
    ~HangingRead() { m_thread->wait(); }
    HangingRead(const HangingRead &) = delete;
    HangingRead &operator=(const HangingRead &) = delete;

    bool ends() { return m_thread->wait(30000); }
    const ConversionResult &result() const { return m_result; }

private:
    ConversionResult m_result;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

void HostileFilesTest::isolatedConversion()
{
    QFETCH(int, expect);
    QFETCH(bool, blocksInProcess);
    QFETCH(int, problem);
    const QString path = prepare();
    QVERIFY(!path.isEmpty());

    ConversionLimits limits;
    // Long enough for any of the small drawings here even on a loaded
    // machine; the blocking inputs need it to run out.
    limits.wallClockMilliseconds = blocksInProcess ? 3000 : 120000;
    ConversionWorker worker(workerOf(TESSALY_WORKER_PATH, limits));
    const ConversionResult result = worker.convert(path);
    QCOMPARE(BitmapRecorder::removeFiles(result.bitmapFiles), 0);
    if (blocksInProcess) {
        QVERIFY(!result.converted());
        QCOMPARE(result.outcome, ConversionResult::Outcome::TimedOut);
        QCOMPARE(result.error.code, CDR2SVG::TookTooLongCode);
        QCOMPARE(result.error.description, QStringLiteral("The drawing took too long to read: more than 3 s"));
        return;
    }
    checkResult(Expect(expect), problem, result.converted(), result.error, result.xhtml);
    QVERIFY(result.outcome == ConversionResult::Outcome::Converted
            || result.outcome == ConversionResult::Outcome::Refused);
}

void HostileFilesTest::isolatedBitmapsComeBackWithTheResult()
{
    const QString path = drawingAt(QDir(m_inputs->path()), QStringLiteral("bitmaps.cdr"), drawingBytes("bitmaps"));
    ConversionWorker worker(workerOf(TESSALY_WORKER_PATH));
    const ConversionResult result = worker.convert(path);
    QVERIFY2(result.converted(), qPrintable(result.error.description));

    QVERIFY(!result.bitmapFiles.isEmpty());
    QCOMPARE(result.bitmapFiles.size(), bitmapFilesIn(m_temporary->path()).size());
    for (const QUrl &bitmap : result.bitmapFiles) {
        QVERIFY2(QFileInfo(bitmap.toLocalFile()).isFile(), qPrintable(bitmap.toString()));
        QVERIFY(result.xhtml.contains(SVGExporter::urlText(bitmap)));
    }
    QCOMPARE(BitmapRecorder::removeFiles(result.bitmapFiles), 0);
}

// A stand-in worker that fails in a chosen way after it has written and
// announced one bitmap file (see FakeWorker.cpp); the "drawing" names the way.
void HostileFilesTest::failingWorkerLeavesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("outcome");
    // Only the hanging worker needs the time limit to run out; the others
    // get plenty, so a slow machine does not turn their crash into a timeout.
    QTest::newRow("exits without a report") << "exit" << int(ConversionResult::Outcome::Crashed);
    QTest::newRow("aborts after a bitmap") << "abort" << int(ConversionResult::Outcome::Crashed);
    QTest::newRow("segfaults after a bitmap") << "segfault" << int(ConversionResult::Outcome::Crashed);
    QTest::newRow("report cut short") << "cut" << int(ConversionResult::Outcome::Crashed);
    QTest::newRow("garbage instead of a report") << "garbage" << int(ConversionResult::Outcome::Crashed);
    QTest::newRow("hangs after a bitmap") << "hang" << int(ConversionResult::Outcome::TimedOut);
    QTest::newRow("runs out of memory") << "allocate" << int(ConversionResult::Outcome::Crashed);
}

void HostileFilesTest::failingWorkerLeavesNothing()
{
    QFETCH(QString, failure);
    QFETCH(int, outcome);
    ConversionLimits limits;
    limits.wallClockMilliseconds = outcome == int(ConversionResult::Outcome::TimedOut) ? 3000 : 120000;
    limits.memoryBytes = qint64(256) << 20;
    ConversionWorker worker(workerOf(TESSALY_FAKE_WORKER_PATH, limits));
    const ConversionResult result = worker.convert(failure);
    QVERIFY(!result.converted());
    const ConversionError &error = result.error;

    // Not "Unsupported file format!": the drawing was not refused, the
    // reader was stopped, and the user learns by which limit.
    if (outcome == int(ConversionResult::Outcome::TimedOut)) {
        QCOMPARE(error.code, CDR2SVG::TookTooLongCode);
        QCOMPARE(error.description, QStringLiteral("The drawing took too long to read: more than 3 s"));
    } else {
        QCOMPARE(error.code, CDR2SVG::ReaderStoppedCode);
        QCOMPARE(error.description,
                 ProcessLimits::addressSpaceIsShadowed()
                     ? QStringLiteral("Reading the drawing stopped: the reader crashed")
                     : QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of memory "
                                      "(the limit is 256 MB)"));
    }
    QVERIFY(result.xhtml.isNull());
    QVERIFY(result.bitmapFiles.isEmpty());
    QCOMPARE(bitmapFilesIn(m_temporary->path()), QStringList());
    QCOMPARE(int(result.outcome), outcome);
}

// The real worker on a drawing that needs more than the lowered limit on any
// machine: groups nested deep enough to need hundreds of megabytes for the
// memory limit, a drawing followed by 8 GB of zeros that libcdr walks for
// minutes for the time limit (the deep groups read in a quarter of a second
// on a fast machine). It is stopped, and the error says which limit and how
// much it was, not that the format is unsupported. Memory running out shows
// either as a failed allocation the worker reports, or, when it is the
// parser's deep recursion that can no longer grow its stack, as a crash;
// both name the limit.
void HostileFilesTest::drawingPastALimitNamesIt_data()
{
    QTest::addColumn<InputMaker>("make");
    QTest::addColumn<int>("wallClockMilliseconds");
    QTest::addColumn<qint64>("memoryBytes");
    QTest::addColumn<QList<int>>("outcomes");
    QTest::addColumn<QStringList>("descriptions"); // one per outcome
    if (!ProcessLimits::addressSpaceIsShadowed()) {
        QTest::newRow("memory")
            << InputMaker([](const QDir &folder) {
                   return drawingAt(folder, QStringLiteral("deep.cdr"), nestedGroupsBytes(6000));
               })
            << 120000 << (qint64(200) << 20)
            << QList<int>{int(ConversionResult::Outcome::OutOfMemory), int(ConversionResult::Outcome::Crashed)}
            << QStringList{QStringLiteral("The drawing is too large to read: it needed more than 200 MB of memory"),
                           QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of memory "
                                          "(the limit is 200 MB)")};
    }
    QTest::newRow("time") << drawingWithSparseTail(qint64(8) << 30) << 1000 << (qint64(4) << 30)
                          << QList<int>{int(ConversionResult::Outcome::TimedOut)}
                          << QStringList{QStringLiteral("The drawing took too long to read: more than 1 s")};
}

void HostileFilesTest::drawingPastALimitNamesIt()
{
    QFETCH(InputMaker, make);
    QFETCH(int, wallClockMilliseconds);
    QFETCH(qint64, memoryBytes);
    QFETCH(QList<int>, outcomes);
    QFETCH(QStringList, descriptions);
    const QString path = make(QDir(m_inputs->path()));
    QVERIFY(!path.isEmpty());
    ConversionWorker worker(workerOf(TESSALY_WORKER_PATH, ConversionLimits{wallClockMilliseconds, memoryBytes}));
    const ConversionResult result = worker.convert(path);
    const qsizetype which = outcomes.indexOf(int(result.outcome));
    QVERIFY2(which >= 0, qPrintable(result.error.description));
    QCOMPARE(result.error.description, descriptions.at(which));
    const int expectedCode = result.outcome == ConversionResult::Outcome::OutOfMemory ? CDR2SVG::TooLargeCode
        : result.outcome == ConversionResult::Outcome::Crashed                        ? CDR2SVG::ReaderStoppedCode
                                                                                      : CDR2SVG::TookTooLongCode;
    QCOMPARE(result.error.code, expectedCode);
    QVERIFY(result.xhtml.isNull());
    QVERIFY(result.bitmapFiles.isEmpty());
}

// What quitting relies on: a running conversion stops at once, its child's
// bitmap goes, a conversion not yet started never starts, and conversions
// made after the cancellation are not affected.
void HostileFilesTest::cancelledConversionsLeaveNothing()
{
    ConversionLimits limits; // the full two minutes: only cancelling ends the hang early
    ConversionWorker running(workerOf(TESSALY_FAKE_WORKER_PATH, limits));
    ConversionWorker waiting(workerOf(TESSALY_FAKE_WORKER_PATH, limits));
    HangingRead read(running);
    QTRY_VERIFY_WITH_TIMEOUT(!bitmapFilesIn(m_temporary->path()).isEmpty(), 30000);

    ConversionWorker::cancelAll();
    QVERIFY(read.ends());
    QCOMPARE(read.result().outcome, ConversionResult::Outcome::Cancelled);
    QCOMPARE(bitmapFilesIn(m_temporary->path()), QStringList());

    const ConversionResult waited = waiting.convert(QStringLiteral("exit"));
    QCOMPARE(waited.outcome, ConversionResult::Outcome::Cancelled);
    QVERIFY2(isUnsupportedFormat(waited.error), qPrintable(waited.error.description));

    const QString path = drawingAt(QDir(m_inputs->path()), QStringLiteral("bitmaps.cdr"), drawingBytes("bitmaps"));
    ConversionWorker later(workerOf(TESSALY_WORKER_PATH, limits));
    const ConversionResult laterRead = later.convert(path);
    QVERIFY2(laterRead.converted(), qPrintable(laterRead.error.description));
    QVERIFY(!laterRead.bitmapFiles.isEmpty());
    QCOMPARE(BitmapRecorder::removeFiles(laterRead.bitmapFiles), 0);
}

// What the viewer's Cancel relies on: cancelling one worker from another
// thread ends the drawing it reads at once (its bitmap goes) and whatever it
// is asked afterwards, and no other worker.
void HostileFilesTest::cancellingOneWorkerStopsOnlyIt()
{
    const ConversionLimits limits; // the full two minutes: only cancelling ends the hang early
    ConversionWorker cancelled(workerOf(TESSALY_FAKE_WORKER_PATH, limits));
    ConversionWorker other(workerOf(TESSALY_FAKE_WORKER_PATH, limits));
    HangingRead read(cancelled);
    QTRY_VERIFY_WITH_TIMEOUT(!bitmapFilesIn(m_temporary->path()).isEmpty(), 30000);

    cancelled.cancel();
    QVERIFY(read.ends());
    QCOMPARE(read.result().outcome, ConversionResult::Outcome::Cancelled);
    QVERIFY(read.result().bitmapFiles.isEmpty());
    QCOMPARE(bitmapFilesIn(m_temporary->path()), QStringList());
    QCOMPARE(cancelled.convert(QStringLiteral("good")).outcome, ConversionResult::Outcome::Cancelled);
    QCOMPARE(cancelled.paint(QByteArrayLiteral("job")).outcome, ConversionResult::Outcome::Cancelled);
    QCOMPARE(cancelled.processStarts(), 1);

    const ConversionResult good = other.convert(QStringLiteral("good"));
    QVERIFY2(good.converted(), qPrintable(good.error.description));
    QCOMPARE(good.pageRanges.size(), 1);
}

QTEST_GUILESS_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
