// Runs the built tessaly-thumbnailer as a file manager would.
#include "tests/thumbnails/GeneratedDrawings.h"
#include "tests/thumbnails/ZipBuilder.h"

#include "conversion/DrawingFileCheck.h"
#include "conversion/ProcessFolder.h"
#include "worker/ProcessLimits.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <csignal>
#include <ostream>

#include <functional>

using tessaly::testing::GeneratedDrawing;

namespace {

// The initial values describe a failed run. They stay when the tool times out or cannot be
// started, so neither a check for a normal exit nor one for exit code 0 can pass by accident.
struct ToolRun
{
    int exitCode = -1;
    bool exitedNormally = false;
    QString errorOutput;
};

// fileSizeLimit, when given, makes the tool's writes past that many bytes
// fail as on a full disk.
ToolRun runThumbnailer(const QStringList &arguments, rlim_t fileSizeLimit = 0,
                       const QString &temporaryFolder = QString(),
                       const QString &program = QStringLiteral(TESSALY_THUMBNAILER_PATH))
{
    QProcess process;
    if (!temporaryFolder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
        process.setProcessEnvironment(environment);
    }
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.errorOutput = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// An empty array succeeds too: opening creates the file, and 0 bytes written equals a size of 0.
// The file is closed on return, so the tool finds the complete content.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray pngOf(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it must be named.
    picture.save(&buffer, "PNG");
    return buffer.data();
}

// Goes through a temporary folder because the generator writes to a path. The bytes are read
// before the folder is removed, and a failure to write or open the file gives an empty array.
QByteArray generatedDrawingBytes()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.cdr"));
    QString error;
    if (!GeneratedDrawing::write(GeneratedDrawing::Kind::RedRectangleOnPortraitPage, path, &error))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Inputs that are not drawings; the input file is written only when the row
// gives bytes for it.
struct FailingRow
{
    const char *name;
    // Called in the test body, so drawings and archives are made when the test runs and not while
    // the table is set up. No value means that the file is not created, whereas an empty array
    // makes a file of 0 bytes.
    std::function<std::optional<QByteArray>()> inputBytes;
};

void PrintTo(const FailingRow &row, std::ostream *out)
{
    *out << row.name;
}

class FailingInputs : public ::testing::TestWithParam<FailingRow>
{};

TEST_P(FailingInputs, ExitNonZeroAndWriteNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input.cdr"));
    const std::optional<QByteArray> bytes = GetParam().inputBytes();
    if (bytes) {
        ASSERT_TRUE(writeBytes(input, *bytes));
    }
    const QString output = folder.filePath(QStringLiteral("output.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), input, output});

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.errorOutput.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    // Nothing half-written either.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // The listing includes hidden files, so a temporary file left beside the output is caught as
    // well. Only the input, where there was one, may remain.
    EXPECT_EQ(left, bytes ? QStringList{QStringLiteral("input.cdr")} : QStringList{}) << qPrintable(left.join(u' '));
}

// truncatedDrawing keeps at most the first 300 bytes of a real drawing, so the file starts like a
// good one and fails further on, unlike the text row.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FailingInputs,
    ::testing::Values(FailingRow{"missing", [] { return std::optional<QByteArray>(); }},
                      FailingRow{"empty", [] { return std::optional<QByteArray>(QByteArray()); }},
                      FailingRow{"text", [] { return std::optional<QByteArray>("not a drawing\n"); }},
                      FailingRow{"truncatedDrawing",
                                 [] { return std::optional<QByteArray>(generatedDrawingBytes().left(300)); }},
                      // A package with a preview but no drawing in it: the preview must not
                      // pass for a thumbnail of a drawing that cannot be converted.
                      FailingRow{"previewWithoutDrawing",
                                 [] {
                                     tessaly::testing::ZipBuilder zip;
                                     zip.add(QStringLiteral("previews/page1.png"), pngOf(QSize(181, 256)));
                                     return std::optional<QByteArray>(zip.build());
                                 }}),
    [](const auto &info) { return std::string(info.param.name); });

struct InputFormRow
{
    const char *name;
    // Turns the path of the drawing into the argument to pass, so the same kind of file is tried
    // in each spelling.
    std::function<QString(const QString &)> inputArgument;
    int longerSide;
};

void PrintTo(const InputFormRow &row, std::ostream *out)
{
    *out << row.name;
}

class ConvertibleInputs : public ::testing::TestWithParam<InputFormRow>
{};

TEST_P(ConvertibleInputs, GiveAPngOfTheSizeAskedFor)
{
    const InputFormRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The space is deliberate: as a URL the name becomes My%20drawing.cdr, so the fileUrl row
    // succeeds only if the tool decodes escapes.
    const QString input = folder.filePath(QStringLiteral("My drawing.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, input, &error))
        << qPrintable(error);
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));

    const ToolRun run =
        runThumbnailer({QStringLiteral("-s"), QString::number(row.longerSide), row.inputArgument(input), output});

    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    QImage png;
    ASSERT_TRUE(png.load(output, "PNG"));
    EXPECT_EQ(png.width(), row.longerSide); // a landscape page
    EXPECT_LT(png.height(), png.width());
}

INSTANTIATE_TEST_SUITE_P(Forms, ConvertibleInputs,
                         ::testing::Values(InputFormRow{"path", [](const QString &p) { return p; }, 128},
                                           InputFormRow{"fileUrl",
                                                        [](const QString &p) {
                                                            // The default form of toString would turn %20 back
                                                            // into a space, and the row would no longer test the
                                                            // escapes.
                                                            return QUrl::fromLocalFile(p).toString(QUrl::FullyEncoded);
                                                        },
                                                        256}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbnailerOutput, FullDiskLeavesNoPng)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, input, &error))
        << qPrintable(error);
    const QString output = folder.filePath(QStringLiteral("output.png"));

    // A PNG needs 8 bytes for its signature, 25 for the header chunk and 12 for the end chunk.
    // That leaves 19 of the 64 bytes for the picture, too few at this size. The limit applies to
    // every regular file the tool writes, not just to the output.
    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("256"), input, output}, 64);

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("input.cdr")});
}

// A red square inside `depth` nested groups on a 100 mm page. libcdr's cost
// grows with the square of the depth: 6000 levels take seconds and hundreds
// of megabytes, 1000 levels a fraction of a second.
bool writeNestedGroups(int depth, const QString &path)
{
    tessaly::cdrgen::DrawingBuilder builder;
    builder.addPage(100, 100);
    builder.setSolidFill(tessaly::cdrgen::Rgb{255, 0, 0});
    for (int level = 0; level < depth; ++level)
        builder.beginGroup();
    // Added after the last group is opened and before the first is closed, so it lies in the
    // innermost one.
    builder.rectangle(10, 10, 80, 80);
    for (int level = 0; level < depth; ++level)
        builder.endGroup();
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// A drawing followed by 8 GB of zeros, sparse so they take no disk: libcdr
// walks them record by record for minutes on any machine.
bool writeDrawingThenZeros(const QString &path)
{
    QString error;
    return GeneratedDrawing::write(GeneratedDrawing::Kind::RedRectangleOnPortraitPage, path, &error)
        && QFile::resize(path, qint64(8) << 30);
}

struct LimitRow
{
    const char *name;
    std::function<bool(const QString &path)> writeDrawing; // one that needs more than the limit
    QString option;
    QStringList messages; // any one of them
    bool needsAnAddressSpaceLimit;
};

void PrintTo(const LimitRow &row, std::ostream *out)
{
    *out << row.name;
}

class ReadingLimits : public ::testing::TestWithParam<LimitRow>
{};

// File managers run the thumbnailer unattended: a drawing that needs too
// much gets no thumbnail and a line saying which limit it met.
TEST_P(ReadingLimits, StopTheDrawingWithAMessageAndNoFile)
{
    const LimitRow &row = GetParam();
    if (row.needsAnAddressSpaceLimit && tessaly::ProcessLimits::addressSpaceIsShadowed())
        GTEST_SKIP() << "sanitizer builds read without an address-space limit";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("deep.cdr"));
    ASSERT_TRUE(row.writeDrawing(input));
    const QString output = folder.filePath(QStringLiteral("output.png"));
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());

    const ToolRun run = runThumbnailer(
        {QStringLiteral("--time-limit=3600"), row.option, QStringLiteral("-s"), QStringLiteral("128"), input, output},
        0, temporary.path());

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 1);
    bool saidWhy = false;
    for (const QString &message : row.messages)
        saidWhy = saidWhy || run.errorOutput.contains(input + QStringLiteral(": ") + message);
    EXPECT_TRUE(saidWhy) << qPrintable(run.errorOutput);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("deep.cdr")});
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ReadingLimits,
    ::testing::Values(
        // A failed allocation is reported as such; a parser recursing too
        // deep to grow its stack under the limit crashes instead.
        LimitRow{"memory",
                 [](const QString &path) { return writeNestedGroups(6000, path); },
                 QStringLiteral("--memory-limit=200"),
                 {QStringLiteral("The drawing is too large to read: it needed more than 200 MB of memory"),
                  QStringLiteral(
                      "Reading the drawing stopped: the reader crashed or ran out of memory (the limit is 200 MB)")},
                 true},
        LimitRow{"processorTime",
                 writeDrawingThenZeros,
                 QStringLiteral("--time-limit=1"),
                 {QStringLiteral("The drawing took too long to read: more than 1 s of processor time")},
                 false},
        // The processor-time limit is out of reach, so the clock ends it.
        LimitRow{"wallClock",
                 writeDrawingThenZeros,
                 QStringLiteral("--wall-clock-limit=1"),
                 {QStringLiteral("The drawing took too long to read: more than 1 s")},
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

// A zip drawing whose page preview is, whatever its name says, an SVG
// naming `reference`, at a size that covers any thumbnail.
QByteArray drawingWithSvgPreviewNaming(const QString &reference)
{
    tessaly::testing::ZipBuilder zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.corel-draw", tessaly::testing::ZipBuilder::Method::Stored);
    zip.add(QStringLiteral("content/riffData.cdr"), generatedDrawingBytes());
    zip.add(QStringLiteral("previews/page1.png"),
            QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                           "width='1024' height='1024'><image width='1024' height='1024' xlink:href='%1'/></svg>")
                .arg(reference)
                .toUtf8());
    return zip.build();
}

struct HostilePreviewRow
{
    const char *name;
    std::function<QString(const QTemporaryDir &folder)> reference;
};

void PrintTo(const HostilePreviewRow &row, std::ostream *out)
{
    *out << row.name;
}

class HostilePreviews : public ::testing::TestWithParam<HostilePreviewRow>
{};

// The preview is a stranger's bytes: decoded as the PNG its name says, an
// SVG there is no preview at all, so neither a picture on this machine nor
// a read of /dev/stdin (which blocked: standard input here is a pipe nobody
// writes) gets into the thumbnail; the drawing's own first page does.
TEST_P(HostilePreviews, AreNotFollowedAndTheDrawingIsShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString local = folder.filePath(QStringLiteral("local-picture.png"));
    QImage green(1024, 1024, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(local, "PNG"));
    const QString input = folder.filePath(QStringLiteral("package.cdr"));
    ASSERT_TRUE(writeBytes(input, drawingWithSvgPreviewNaming(GetParam().reference(folder))));
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), input, output});

    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    QImage png;
    ASSERT_TRUE(png.load(output, "PNG"));
    bool anyGreen = false;
    bool anyRed = false;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QColor pixel = png.pixelColor(x, y);
            anyGreen = anyGreen || (pixel.green() > 200 && pixel.red() < 60);
            anyRed = anyRed || (pixel.red() > 200 && pixel.green() < 60);
        }
    }
    EXPECT_FALSE(anyGreen) << "the thumbnail shows the local picture";
    EXPECT_TRUE(anyRed) << "the thumbnail does not show the drawing's red rectangle";
}

INSTANTIATE_TEST_SUITE_P(
    References, HostilePreviews,
    ::testing::Values(
        HostilePreviewRow{
            "localPicture",
            [](const QTemporaryDir &folder) {
                return QUrl::fromLocalFile(folder.filePath(QStringLiteral("local-picture.png"))).toString();
            }},
        HostilePreviewRow{"standardInput", [](const QTemporaryDir &) { return QStringLiteral("file:///dev/stdin"); }}),
    [](const auto &info) { return std::string(info.param.name); });

struct LimitSignalRow
{
    const char *name;
    int signalNumber;
    QString message;
    bool isACrash; // sanitizer builds report crashes themselves
};

void PrintTo(const LimitSignalRow &row, std::ostream *out)
{
    *out << row.name;
}

class LimitSignals : public ::testing::TestWithParam<LimitSignalRow>
{};

// Whatever limit ends the reading, and whenever: the bitmaps saved so far
// and a file half written go with it; the temporary folder is as before.
TEST_P(LimitSignals, LeaveNothingInTheTemporaryFolder)
{
    const LimitSignalRow &row = GetParam();
    if (row.isACrash && tessaly::ProcessLimits::addressSpaceIsShadowed())
        GTEST_SKIP() << "sanitizer builds keep their own crash handlers";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());

    const ToolRun run = runThumbnailer({QString::number(row.signalNumber)}, 0, temporary.path(),
                                       QStringLiteral(TESSALY_LIMIT_HANDLER_CHILD));

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errorOutput);
    EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("drawing.cdr: ") + row.message)) << qPrintable(run.errorOutput);
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LimitSignals,
    ::testing::Values(
        LimitSignalRow{"processorTime", SIGXCPU,
                       QStringLiteral("The drawing took too long to read: more than 30 s of processor time"), false},
        LimitSignalRow{"wallClock", SIGALRM, QStringLiteral("The drawing took too long to read: more than 60 s"),
                       false},
        LimitSignalRow{"segmentationFault", SIGSEGV, QStringLiteral("Reading the drawing stopped"), true},
        LimitSignalRow{"busError", SIGBUS, QStringLiteral("Reading the drawing stopped"), true},
        LimitSignalRow{"abort", SIGABRT, QStringLiteral("Reading the drawing stopped"), true}),
    [](const auto &info) { return std::string(info.param.name); });

// The private folder of the thumbnailer `process` (started: waitForStarted
// has returned true) in `temporaryFolder`, once it is there (the thumbnailer
// makes it before it reads): empty when it did not come within a minute or
// the process ended first.
QString waitForPrivateFolder(const QProcess &process, const QString &temporaryFolder)
{
    const pid_t pid = pid_t(process.processId());
    quint64 startTime = 0;
    if (pid <= 0 || !tessaly::ProcessFolder::startTimeOf(pid, &startTime))
        return QString();
    const QString prefix = tessaly::ProcessFolder::namePrefix(pid, startTime);
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        const QStringList found =
            QDir(temporaryFolder).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
        if (!found.isEmpty())
            return QDir(temporaryFolder).filePath(found.first());
        QThread::msleep(5); // polling for a state, no verdict depends on it
    }
    return QString();
}

// A thumbnailer reading the drawing that reads for minutes, with limits out
// of reach; its $TMPDIR is `temporaryFolder`.
void startSlowThumbnailer(QProcess *process, const QString &drawing, const QString &output,
                          const QString &temporaryFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(TESSALY_THUMBNAILER_PATH),
                   {QStringLiteral("--time-limit=3600"), QStringLiteral("--wall-clock-limit=3600"),
                    QStringLiteral("-s"), QStringLiteral("64"), drawing, output});
}

// SIGKILL is the one way out no handler sees: the killed thumbnailer's
// folder stays, named for its process, and the next start of ours (here a
// later thumbnailer) finds that process gone and removes the folder, while
// the folder of a thumbnailer still reading stays.
TEST(KilledThumbnailer, LeavesAFolderThatTheNextStartRemoves)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    ASSERT_TRUE(folder.isValid() && temporary.isValid());
    const QString slow = folder.filePath(QStringLiteral("slow.cdr"));
    ASSERT_TRUE(writeDrawingThenZeros(slow));
    QProcess killed;
    startSlowThumbnailer(&killed, slow, folder.filePath(QStringLiteral("killed.png")), temporary.path());
    QProcess live;
    startSlowThumbnailer(&live, slow, folder.filePath(QStringLiteral("live.png")), temporary.path());
    const auto endBoth = qScopeGuard([&killed, &live] {
        for (QProcess *process : {&killed, &live}) {
            process->kill();
            process->waitForFinished();
        }
    });
    ASSERT_TRUE(killed.waitForStarted(60000));
    ASSERT_TRUE(live.waitForStarted(60000));
    const QString killedFolder = waitForPrivateFolder(killed, temporary.path());
    const QString liveFolder = waitForPrivateFolder(live, temporary.path());
    ASSERT_FALSE(killedFolder.isEmpty());
    ASSERT_FALSE(liveFolder.isEmpty());
    killed.kill(); // SIGKILL
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_TRUE(QFileInfo(killedFolder).isDir()) << "SIGKILL cannot remove a folder";

    const QString input = folder.filePath(QStringLiteral("later.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::RedRectangleOnPortraitPage, input, &error));
    const ToolRun later = runThumbnailer(
        {QStringLiteral("-s"), QStringLiteral("64"), input, folder.filePath(QStringLiteral("later.png"))}, 0,
        temporary.path());

    EXPECT_EQ(later.exitCode, 0) << qPrintable(later.errorOutput);
    EXPECT_FALSE(QFileInfo::exists(killedFolder)) << qPrintable(killedFolder);
    EXPECT_TRUE(QFileInfo(liveFolder).isDir()) << "the folder of a thumbnailer still reading was removed";
    EXPECT_EQ(live.state(), QProcess::Running);
    // Ended as a file manager ends it, the live one removes its own.
    live.terminate();
    ASSERT_TRUE(live.waitForFinished(60000));
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// Groups nested past what librsvg reads (256 elements) are flattened by the
// conversion, so the drawing still gets its thumbnail, square and all.
TEST(DeepNesting, StillGivesAThumbnail)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("deep.cdr"));
    // Far more than 256 levels, yet cheap enough for the default limits, which apply as the run
    // below passes no limit option.
    ASSERT_TRUE(writeNestedGroups(1000, input));
    const QString output = folder.filePath(QStringLiteral("output.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("100"), input, output});

    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    QImage png;
    ASSERT_TRUE(png.load(output, "PNG"));
    // A 100 mm page at 100 pixels gives one pixel per millimetre. The square starts at 10, so (50,
    // 50) falls inside it and (3, 3) on the bare page.
    EXPECT_EQ(png.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(png.pixelColor(3, 3), QColor(Qt::white));
}

struct NotADrawingRow
{
    const char *name;
    // Puts something at the path and tells whether that worked, so a failed setup is not mistaken
    // for a wrong message. The missing row creates nothing and returns true.
    std::function<bool(const QString &path)> make;
    tessaly::DrawingFileCheck::Problem problem;
};

void PrintTo(const NotADrawingRow &row, std::ostream *out)
{
    *out << row.name;
}

class NotADrawingFile : public ::testing::TestWithParam<NotADrawingRow>
{};

TEST_P(NotADrawingFile, SaysWhatItIs)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input.cdr"));
    ASSERT_TRUE(GetParam().make(input));
    const QString output = folder.filePath(QStringLiteral("output.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), input, output});

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 1);
    // The wording comes from DrawingFileCheck, so the test pins which problem is reported and
    // survives a change of its text.
    const QString expected = input + QStringLiteral(": ") + tessaly::DrawingFileCheck::description(GetParam().problem);
    EXPECT_TRUE(run.errorOutput.contains(expected)) << qPrintable(run.errorOutput);
    EXPECT_FALSE(QFile::exists(output));
}

// Opening a pipe for reading normally blocks until a writer appears, and none does here. A tool
// that simply opened it would hang until runThumbnailer kills it, and the check for a normal exit
// would fail.
INSTANTIATE_TEST_SUITE_P(
    Paths, NotADrawingFile,
    ::testing::Values(
        NotADrawingRow{"missing", [](const QString &) { return true; }, tessaly::DrawingFileCheck::Problem::Missing},
        NotADrawingRow{"folder", [](const QString &path) { return QDir().mkdir(path); },
                       tessaly::DrawingFileCheck::Problem::Folder},
        NotADrawingRow{"namedPipe",
                       [](const QString &path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
                       tessaly::DrawingFileCheck::Problem::NotRegularFile}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that is not UTF-8 reaches the program as bytes, the way a shell
// passes it (QProcess could only pass UTF-8).
TEST(NameNotUtf8, IsOpenedByItsBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    const QString plain = folder.filePath(QStringLiteral("plain.cdr"));
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, plain, &error))
        << qPrintable(error);
    // Neither byte can be read as UTF-8 here: e9 would need continuation bytes but a space
    // follows, and ff never occurs in UTF-8.
    const QByteArray latin1Name = QFile::encodeName(folder.path()) + "/caf\xe9 \xff.cdr";
    // The generator takes a QString path, so the drawing is written under a plain name and then
    // renamed with raw bytes.
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), latin1Name.constData()), 0);

    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    // The argument after the script becomes $0, here the tool's path. printf turns octal 351 and
    // 377 into the bytes e9 and ff, and the quotes keep the name with its space in one argument.
    // exec replaces the shell, so the exit code below is the tool's own.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -s 64 \"$(printf 'caf\\351 \\377.cdr')\" out.png"),
                 QStringLiteral(TESSALY_THUMBNAILER_PATH)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    // Not fatal, so that a failure still reaches the unlink at the end.
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    QImage png;
    EXPECT_TRUE(png.load(folder.filePath(QStringLiteral("out.png")), "PNG"));
    // QTemporaryDir cannot remove a name that is not UTF-8.
    EXPECT_EQ(::unlink(latin1Name.constData()), 0);
}

TEST(ThumbnailerArguments, WrongUseExitsNonZeroWithUsage)
{
    // The usage text names -s and not --size, and the input and output are absent as well.
    const ToolRun run = runThumbnailer({QStringLiteral("--size"), QStringLiteral("128")});
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errorOutput.contains(QLatin1String("-s SIZE INPUT OUTPUT"))) << qPrintable(run.errorOutput);
}

} // namespace
