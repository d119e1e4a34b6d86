// "tessaly --convert-to": the batch converter from the command line, with no
// window and no display, one line per file and a failing exit status when
// any file failed.
#include "PdfInfo.h"
#include "TestDrawings.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using namespace tessaly;

// Runs the built program as a child process in a temporary directory and judges it by its exit
// code, its output and the files it leaves behind. The tests go through runProgram, which hands
// back a Run, except the one for a Latin-1 file name, which has to start a shell itself. A slot
// ending in _data fills a table, and Qt Test calls the slot of the same name without the suffix
// once per row, where QFETCH reads the columns by name. No state is shared between tests: each
// makes its own QTemporaryDir, so they can run singly or in any order.
class HeadlessConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsAFoldersFiles_data();
    void convertsAFoldersFiles();
    void pathsThatAreNoDrawingsSayWhy();
    void deeplyNestedDrawingBecomesAPdf();
    void nameThatIsNotUtf8IsConverted();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

namespace {

struct Run
{
    // Stays -1 when the program did not finish normally. The tests expect 0, 1 or 2, so such a run
    // fails at the first comparison.
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Blocks until the program ends. Passing false for offscreen leaves Qt with neither a display nor
// a platform named in the environment.
Run runProgram(const QStringList &arguments, const QString &workingDirectory, bool offscreen = true)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: the conversion must not need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Removed even though it may be set again below: a value inherited from the caller would
    // otherwise give a platform to the runs that ask for none.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingDirectory);
    program.start(QStringLiteral(TESSALY_PROGRAM), arguments);
    Run run;
    // waitForFinished also returns false when the program could not be started, so a missing
    // program, a crash and a run longer than five minutes all come back as the default Run.
    if (!program.waitForFinished(300000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        // Waits for the killed child to go, so that the QProcess is not destroyed while its
        // process still runs.
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    // Skipping empty parts drops what follows the final newline: "a\nb\n" gives two entries, so
    // the number of lines can be compared with the number of files.
    run.lines = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace

void HeadlessConversionTest::convertsAFoldersFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("broken"); // file names that are no drawings
    QTest::addColumn<int>("exitCode");
    QTest::newRow("pdf, all good") << "pdf" << QStringList{} << 0;
    QTest::newRow("svg, all good") << "svg" << QStringList{} << 0;
    QTest::newRow("png, all good") << "png" << QStringList{} << 0;
    // The broken name sorts between a-one and c-two, so this row passes only if the converter
    // carries on after a failure and still reports it in the exit code.
    QTest::newRow("pdf, one broken in the middle") << "pdf" << QStringList{"b-broken.cdr"} << 1;
}

void HeadlessConversionTest::convertsAFoldersFiles()
{
    QFETCH(QString, format);
    QFETCH(QStringList, broken);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    QVERIFY(folder.mkdir(QStringLiteral("drawings")));
    QVERIFY(folder.mkdir(QStringLiteral("out")));
    const QDir drawings(folder.filePath(QStringLiteral("drawings")));
    QVERIFY(test::writeDrawing(drawings.filePath(QStringLiteral("a-one.cdr")), {{100, 50}, {50, 100}}));
    QVERIFY(test::writeDrawing(drawings.filePath(QStringLiteral("c-two.cdr")), {{60, 60}}, true));
    for (const QString &name : broken)
        QVERIFY(test::writeBytes(drawings.filePath(name), "this is no drawing"));

    QStringList files;
    // Sorted by name, because the output lines are matched to this list by index further down.
    for (const QString &name : drawings.entryList({QStringLiteral("*.cdr")}, QDir::Files, QDir::Name))
        files.append(drawings.filePath(name));
    const Run run = runProgram(QStringList{QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                                           folder.filePath(QStringLiteral("out"))}
                                   + files,
                               dir.path());

    QCOMPARE(run.exitCode, exitCode);
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of the
    // lines.
    QCOMPARE(run.lines.size(), files.size());
    const QDir out(folder.filePath(QStringLiteral("out")));
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files.at(i)).completeBaseName();
        const bool expectedBroken = broken.contains(QFileInfo(files.at(i)).fileName());
        QVERIFY2(run.lines.at(i).startsWith(files.at(i) + QLatin1Char(':')), qPrintable(run.lines.at(i)));
        QCOMPARE(run.lines.at(i).contains(QStringLiteral(": Error: ")), expectedBroken);
        // a-one has two pages: a PDF holds both, SVG and PNG write a file each.
        const bool filePerPage = format != QLatin1String("pdf") && name == QLatin1String("a-one");
        // As SVG, a-one gives "a-one-1.svg" and c-two gives "c-two.svg"; as PDF, a-one gives
        // "a-one.pdf". For a drawing with a file per page, the output line must therefore end with
        // the first page's path.
        const QString output =
            out.filePath(name + (filePerPage ? QStringLiteral("-1.") : QStringLiteral(".")) + format);
        QCOMPARE(QFileInfo::exists(output), !expectedBroken);
        if (!expectedBroken)
            QVERIFY2(run.lines.at(i).endsWith(output), qPrintable(run.lines.at(i)));
    }
    // The page count is checked only where a pdfinfo program was found; elsewhere the file's
    // existence has to do.
    if (format == QLatin1String("pdf") && !test::pdfinfoProgram().isEmpty()) {
        const std::optional<QList<QSizeF>> sizes = test::pdfPageSizes(out.filePath(QStringLiteral("a-one.pdf")));
        QVERIFY(sizes.has_value());
        QCOMPARE(sizes->size(), 2);
    }
    // The loop looked at the first page's file only, so the second page needs a check of its own.
    if (format != QLatin1String("pdf"))
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("a-one-2.") + format)));
}

// A folder and a named pipe were once "File does not exist!"; each line now
// names the path and what it really is, and the pipe blocks nothing.
void HeadlessConversionTest::pathsThatAreNoDrawingsSayWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    QVERIFY(folder.mkdir(QStringLiteral("out")));
    QVERIFY(folder.mkdir(QStringLiteral("folder.cdr")));
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. A
    // converter that opened it that way would hang until runProgram gives up and returns -1.
    QVERIFY(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.cdr"))).constData(), 0600) == 0);
    const QStringList files{folder.filePath(QStringLiteral("folder.cdr")), folder.filePath(QStringLiteral("pipe.cdr")),
                            folder.filePath(QStringLiteral("missing.cdr"))};
    // In the same order as the files above; the loop below pairs them by index and compares whole
    // lines.
    const QStringList causes{QStringLiteral("It is a folder, not a drawing"),
                             QStringLiteral("It is not a regular file but a named pipe, socket or device"),
                             QStringLiteral("There is no such file")};

    const Run run = runProgram(QStringList{QStringLiteral("--convert-to"), QStringLiteral("svg"),
                                           QStringLiteral("--outdir"), folder.filePath(QStringLiteral("out"))}
                                   + files,
                               dir.path());

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines.size(), files.size());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(run.lines.at(i), files.at(i) + QStringLiteral(": Error: ") + causes.at(i));
    // A refused path must not leave an empty or partial output file.
    QVERIFY(QDir(folder.filePath(QStringLiteral("out"))).isEmpty());
}

// librsvg reads no document deeper than 256 elements; the page writer
// flattens groups past 200, so the PDF is written, its square and all.
void HeadlessConversionTest::deeplyNestedDrawingBecomesAPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    cdrgen::DrawingBuilder builder;
    builder.addPage(100, 80);
    builder.setSolidFill(cdrgen::Rgb{20, 160, 60});
    // 600 levels lie well past both limits named above. Each group opened here is closed by the
    // second loop, with the square in the innermost one.
    for (int level = 0; level < 600; ++level)
        builder.beginGroup();
    builder.rectangle(10, 10, 50, 50);
    for (int level = 0; level < 600; ++level)
        builder.endGroup();
    const QString drawing = QDir(dir.path()).filePath(QStringLiteral("deep.cdr"));
    QString error;
    QVERIFY2(cdrgen::CdrWriter::writeFile(builder.takeDrawing(), drawing, &error), qPrintable(error));

    // Without --outdir, the PDF is expected in the directory that holds the drawing, which is also
    // the working directory here.
    const Run run = runProgram({QStringLiteral("--convert-to"), QStringLiteral("pdf"), drawing}, dir.path());

    QCOMPARE(run.exitCode, 0);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("deep.pdf"));
    QCOMPARE(run.lines, QStringList{drawing + QStringLiteral(": Done: ") + pdf});
    if (!test::pdfinfoProgram().isEmpty()) {
        const std::optional<QList<QSizeF>> sizes = test::pdfPageSizes(pdf);
        QVERIFY(sizes.has_value());
        QCOMPARE(sizes->size(), 1);
    }
}

// A Latin-1 file name was once "File does not exist!": Qt reads arguments as
// UTF-8 and loses such bytes. A shell passes them as they are.
void HeadlessConversionTest::nameThatIsNotUtf8IsConverted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain.cdr"));
    QVERIFY(test::writeDrawing(plain, {{60, 40}}));
    // The dot ends the hex escape, leaving the single byte E9, which is not valid UTF-8 before a
    // dot.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/caf\xe9.cdr";
    // The drawing is written under a plain name first and then renamed with the C call, which
    // takes the bytes as they are, where a QString path would be encoded again.
    QVERIFY(::rename(QFile::encodeName(plain).constData(), latin1Name.constData()) == 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));

    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(dir.path());
    // The shell's printf turns octal 351 into the byte E9 (3*64 + 5*8 + 1 = 233), which a QString
    // argument could not carry. The first argument after the script becomes $0, here the program's
    // path. With exec the program replaces the shell, so the exit code read below is its own.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" --convert-to svg --outdir out \"$(printf 'caf\\351.cdr')\""),
                 QStringLiteral(TESSALY_PROGRAM)});
    // Kept in a variable instead of verified at once: a failing QVERIFY would return before the
    // unlink calls and leave the files behind.
    const bool finished = shell.waitForFinished(300000);
    // The output keeps the drawing's own bytes: "caf\xe9.svg", not a
    // replacement character that no longer matches the drawing.
    const QByteArray latin1Output = QFile::encodeName(dir.path()) + "/out/caf\xe9.svg";
    const bool outputNamedByBytes = ::access(latin1Output.constData(), F_OK) == 0;
    // QTemporaryDir cannot remove a name that is not UTF-8.
    ::unlink(latin1Name.constData());
    ::unlink(latin1Output.constData());
    QVERIFY(finished);
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral(": Done: ")), qPrintable(output));
    QVERIFY2(outputNamedByBytes, qPrintable(output));
    // The expected output is already unlinked, so a file written under some other name would show
    // up here.
    QVERIFY(QDir(QDir(dir.path()).filePath(QStringLiteral("out"))).isEmpty());
}

void HeadlessConversionTest::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // No x.cdr exists in the working directory, so exit code 2 instead of 1 tells a refused
    // command line from a file that failed.
    QTest::newRow("unknown format") << QStringList{"--convert-to", "gif", "x.cdr"};
    QTest::newRow("resolution for a pdf") << QStringList{"--convert-to", "pdf", "--dpi", "300", "x.cdr"};
    QTest::newRow("no files") << QStringList{"--convert-to", "pdf"};
    QTest::newRow("missing format value") << QStringList{"--convert-to"};
}

void HeadlessConversionTest::wrongCommandLine()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runProgram(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.errors.isEmpty());
    // The directory starts out empty, so any entry was written by the program.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void HeadlessConversionTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // in the output, or in the errors when failing
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tessaly";
    // The option must be honoured even after a file name, and the file need not exist.
    QTest::newRow("help with a file") << QStringList{"x.cdr", "-h"} << 0 << "Usage: tessaly";
    // The two literals are joined at compile time, so the macro must expand to a string literal.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "tessaly " TESSALY_EXPECTED_VERSION;
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "x.cdr"} << 2 << "unknown option --frobnicate";
}

// Not even Qt's display connection is tried: without a display the
// program would abort instead of answering.
void HeadlessConversionTest::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runProgram(arguments, dir.path(), false);
    QCOMPARE(run.exitCode, exitCode);
    // Answers to a valid request belong on standard output, complaints on standard error; text
    // sent to the wrong stream fails the check.
    const QString text = exitCode == 0 ? run.lines.join(QLatin1Char('\n')) : run.errors;
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// The test only starts processes and reads files, so it runs on a QCoreApplication and needs no
// display itself.
QTEST_GUILESS_MAIN(HeadlessConversionTest)
#include "HeadlessConversionTest.moc"
