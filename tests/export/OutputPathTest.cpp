// Where tessaly-convert and "tessaly --convert-to" put their files, run as a
// user runs them: links at the output name, names already taken, the run's
// own inputs and outputs, two programs racing for one name, a missing
// output folder. Nothing is written outside the output folder, nothing
// existing is replaced unasked, and a refused drawing leaves nothing behind.

#include "tests/shell/TestDrawings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tessaly;

namespace {

// The two ways of running the converter. arguments() picks the option names by it and start() the
// executable, so one table row serves both programs.
enum class Program { Convert, Headless };

// The state of the folders before the run. outputPaths() builds it in its switch, and some setups
// also change the output folder or the list of drawings.
enum class Setup {
    DanglingLinkAtOutput, // out/good.svg -> elsewhere/new.svg, which does not exist
    LinkToFileAtOutput,   // out/good.svg -> elsewhere/target.svg
    ExistingOutput,       // out/good.svg is a file
    SameInputTwice,       // good.cdr named twice
    InputIsOutput,        // a drawing named drawing.svg, converted into its own folder
    SameBaseName,         // a/m.cdr and b/m.cdr into one folder
    MissingFolder,        // out/new/deeper does not exist yet
};

// A file that can't be opened reads as empty bytes, the same as an empty file. Comparing with text
// such as "precious" or "old" therefore also proves that the file is still there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    // System makes Qt list links whose target is missing, and Hidden brings in names that start
    // with a dot. Without them a dangling good.svg or a left-over private file would go uncounted.
    // Subfolders are not listed, and a folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList withSuffix(const QStringList &names, const QString &suffix)
{
    QStringList found;
    for (const QString &name : names)
        if (name.endsWith(suffix))
            found.append(name);
    return found;
}

struct Run
{
    // Stays -1 when the program does not start, crashes or runs out of time, so such a run matches
    // neither the 0 nor the 1 that the tests expect.
    int exitCode = -1;
    QString text; // standard output and error together
};

// A temporary folder tree for one test row, removed together with the object. Rows share no files,
// so a left-over from one can't change the counts of another.
class Workspace
{
public:
    Workspace()
    {
        // m_root is a member and so exists before this body runs, which lets path() be used here.
        // The folders "out/new/deeper" and "race" are left out on purpose: their tests need them
        // missing.
        for (const char *folder : {"in", "out", "elsewhere", "tmp"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
    }
    bool isValid() const { return m_root.isValid(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Builds the command line with the drawings last. For Headless with force it is: --convert-to
    // svg --outdir, the folder, --force, then the drawings. Convert has -o in place of the first
    // three.
    QStringList arguments(Program program, const QString &outputFolder, bool force, const QStringList &drawings) const
    {
        QStringList arguments;
        if (program == Program::Headless)
            arguments << QStringLiteral("--convert-to") << QStringLiteral("svg") << QStringLiteral("--outdir");
        else
            arguments << QStringLiteral("-o");
        // Must come straight after the branch above, because the folder is the value of the
        // --outdir or -o that was added last.
        arguments << outputFolder;
        if (force)
            arguments << QStringLiteral("--force");
        return arguments + drawings;
    }

    // Returns without waiting for the program to end. The race test relies on this to have two
    // programs running at once; finish() does the waiting.
    void start(QProcess &process, Program program, const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the program's temporary files into the workspace, where the tests can check that
        // the folder is empty again after the run.
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        process.setProcessEnvironment(environment);
        // Rows look for their message without caring which stream it came on. Merging also lets
        // the single readAll() in finish() return both.
        process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef TESSALY_PROGRAM
        const QString headless = QStringLiteral(TESSALY_PROGRAM);
#else
        const QString headless; // the viewer-less build has no tessaly; no row asks for it
#endif
        process.start(program == Program::Headless ? headless : QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    }

    // Waits up to 120000 ms, two minutes. The output is collected even when the wait fails, so
    // that a failing check can print what the program said.
    static Run finish(QProcess &process)
    {
        Run run;
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
            run.exitCode = process.exitCode();
        run.text = QString::fromUtf8(process.readAll());
        return run;
    }

private:
    QTemporaryDir m_root;
};

// Headless is offered only where TESSALY_PROGRAM is defined. This keeps start() from being asked
// to run the empty path it holds in the other build.
QList<Program> programs()
{
    QList<Program> available{Program::Convert};
#ifdef TESSALY_PROGRAM
    available.append(Program::Headless);
#endif
    return available;
}

const char *nameOf(Program program)
{
    return program == Program::Convert ? "tessaly-convert" : "tessaly --convert-to";
}

} // namespace

class OutputPathTest : public QObject
{
    Q_OBJECT
private slots:
    void outputPaths_data();
    void outputPaths();
    void twoProgramsRaceForOneName_data();
    void twoProgramsRaceForOneName();
};

void OutputPathTest::outputPaths_data()
{
    // The values streamed in by the row loop below must follow the order and types of these
    // columns, as must the QFETCH names in outputPaths().
    QTest::addColumn<Program>("program");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("svgFilesAfter"); // in the output folder
    QTest::addColumn<int>("bitmapsAfter");

    struct Row
    {
        const char *name;
        Setup setup;
        bool force;
        int exitCode;
        // A part of the merged output, not the whole of it. For successful rows it is just the
        // name of the written file.
        const char *message;
        int svgFilesAfter;
        int bitmapsAfter;
    };
    // The counts cover what was there before the run too. In "existing output" the one SVG file is
    // the old one, and in "link at the output name" it is the dangling link itself, hence no
    // bitmap. "Same input twice" writes the first copy and refuses the second: exit code 1, yet
    // one SVG file and one bitmap.
    const Row rows[] = {
        {"link at the output name", Setup::DanglingLinkAtOutput, false, 1, "good.svg already exists", 1, 0},
        {"link at the output name, --force", Setup::LinkToFileAtOutput, true, 0, "good.svg", 1, 1},
        {"existing output", Setup::ExistingOutput, false, 1, "good.svg already exists; use --force", 1, 0},
        {"existing output, --force", Setup::ExistingOutput, true, 0, "good.svg", 1, 1},
        {"same input twice, --force", Setup::SameInputTwice, true, 1, "good.svg was written earlier in this run", 1, 1},
        {"input equal to output, --force", Setup::InputIsOutput, true, 1,
         "drawing.svg is one of the drawings being converted", 1, 0},
        {"two inputs with one base name, --force", Setup::SameBaseName, true, 1,
         "m.svg was written earlier in this run", 1, 1},
        {"missing output folder", Setup::MissingFolder, false, 0, "good.svg", 1, 1},
    };
    for (const Program program : programs()) {
        // Eight setups for each program: 16 rows with TESSALY_PROGRAM, 8 without. The program's
        // name goes into the row name to keep the names distinct.
        for (const Row &row : rows)
            QTest::addRow("%s: %s", nameOf(program), row.name)
                << program << row.setup << row.force << row.exitCode << QString::fromUtf8(row.message)
                << row.svgFilesAfter << row.bitmapsAfter;
    }
}

void OutputPathTest::outputPaths()
{
    QFETCH(Program, program);
    QFETCH(Setup, setup);
    QFETCH(bool, force);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(int, svgFilesAfter);
    QFETCH(int, bitmapsAfter);

    Workspace space;
    QVERIFY(space.isValid());
    // Not const, because InputIsOutput and MissingFolder send the output elsewhere. The checks
    // after the run list this folder, so it has to be changed before the arguments are built.
    QString out = space.path(QStringLiteral("out"));
    const QString good = space.path(QStringLiteral("in/good.cdr"));
    QVERIFY(test::writeDrawing(good, {QSizeF(100, 80)}, true));
    QStringList drawings{good};
    const QString outputName = space.path(QStringLiteral("out/good.svg"));
    const QString linkTarget = space.path(QStringLiteral("elsewhere/target.svg"));
    QByteArray protectedBytes;
    switch (setup) {
    case Setup::DanglingLinkAtOutput:
        // The first argument is the target and the second the link. Nothing creates new.svg, so if
        // it exists after the run, the program wrote through the link.
        QVERIFY(QFile::link(space.path(QStringLiteral("elsewhere/new.svg")), outputName));
        break;
    case Setup::LinkToFileAtOutput:
        QVERIFY(test::writeBytes(linkTarget, "precious"));
        QVERIFY(QFile::link(linkTarget, outputName));
        break;
    case Setup::ExistingOutput:
        QVERIFY(test::writeBytes(outputName, "old"));
        break;
    case Setup::SameInputTwice:
        drawings = {good, good};
        break;
    case Setup::InputIsOutput: {
        const QString named = space.path(QStringLiteral("in/drawing.svg"));
        // The drawing keeps its content and only takes an .svg name. Converted into its own
        // folder, its output name is then its own path, which --force must not overwrite.
        QVERIFY(QFile::rename(good, named));
        drawings = {named};
        out = space.path(QStringLiteral("in"));
        // Has to be read before the program runs, since it is the reference for the comparison
        // afterwards.
        protectedBytes = readFile(named);
        break;
    }
    case Setup::SameBaseName:
        QVERIFY(QDir().mkpath(space.path(QStringLiteral("in/a"))) && QDir().mkpath(space.path(QStringLiteral("in/b"))));
        QVERIFY(test::writeDrawing(space.path(QStringLiteral("in/a/m.cdr")), {QSizeF(100, 80)}, true));
        QVERIFY(test::writeDrawing(space.path(QStringLiteral("in/b/m.cdr")), {QSizeF(60, 60)}, true));
        // Replaces the list that held good.cdr. Both drawings map to m.svg, so the second one
        // meets a file that this same run has just written.
        drawings = {space.path(QStringLiteral("in/a/m.cdr")), space.path(QStringLiteral("in/b/m.cdr"))};
        break;
    case Setup::MissingFolder:
        out = space.path(QStringLiteral("out/new/deeper"));
        break;
    }

    QProcess process;
    space.start(process, program, space.arguments(program, out, force, drawings));
    const Run run = Workspace::finish(process);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.text.contains(message), qPrintable(run.text));
    // Links: replaced by a file with --force, never written through.
    QVERIFY(!QFileInfo::exists(space.path(QStringLiteral("elsewhere/new.svg"))));
    if (setup == Setup::LinkToFileAtOutput) {
        QCOMPARE(readFile(linkTarget), QByteArray("precious"));
        // The unchanged target alone would not show that the link was replaced. This check does:
        // the name must now be a file of its own.
        QVERIFY(!QFileInfo(outputName).isSymLink());
    }
    if (setup == Setup::ExistingOutput && !force)
        QCOMPARE(readFile(outputName), QByteArray("old"));
    // The file count can't tell an untouched drawing from an overwritten one, as both leave one
    // drawing.svg.
    if (setup == Setup::InputIsOutput)
        QCOMPARE(readFile(drawings.first()), protectedBytes);

    // Every SVG file written has exactly its own bitmap beside it; refused
    // drawings leave no bitmap, and no private file stays.
    const QStringList after = entriesOf(out);
    QCOMPARE(withSuffix(after, QStringLiteral(".svg")).size(), qsizetype(svgFilesAfter));
    QCOMPARE(withSuffix(after, QStringLiteral("-image-1.png")).size(), qsizetype(bitmapsAfter));
    for (const QString &entry : after)
        QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
    QCOMPARE(entriesOf(space.path(QStringLiteral("tmp"))), QStringList());
}

void OutputPathTest::twoProgramsRaceForOneName_data()
{
    QTest::addColumn<Program>("program");
    for (const Program program : programs())
        QTest::addRow("%s", nameOf(program)) << program;
}

// "a/m.cdr" and "b/m.cdr" converted at once into one folder: one gets
// out/m.svg, the other is told the name is taken; neither result is lost
// without a word.
void OutputPathTest::twoProgramsRaceForOneName()
{
    QFETCH(Program, program);
    Workspace space;
    QVERIFY(space.isValid());
    QVERIFY(QDir().mkpath(space.path(QStringLiteral("in/a"))) && QDir().mkpath(space.path(QStringLiteral("in/b"))));
    const QString first = space.path(QStringLiteral("in/a/m.cdr"));
    const QString second = space.path(QStringLiteral("in/b/m.cdr"));
    QVERIFY(test::writeDrawing(first, {QSizeF(100, 80)}, true));
    QVERIFY(test::writeDrawing(second, {QSizeF(60, 60)}, true));
    // Not created by Workspace, so the programs also have to cope with both of them finding the
    // output folder missing.
    const QString out = space.path(QStringLiteral("race"));

    QProcess one;
    QProcess two;
    // Both programs are started before either is waited for. Calling finish() between the two
    // would run them one after the other and end the race.
    space.start(one, program, space.arguments(program, out, false, {first}));
    space.start(two, program, space.arguments(program, out, false, {second}));
    const Run runOne = Workspace::finish(one);
    const Run runTwo = Workspace::finish(two);

    // One exit code 0 and one exit code 1, in either order. A crash or timeout counts as -1 and
    // fails one of these two checks.
    QCOMPARE(QList<int>({runOne.exitCode, runTwo.exitCode}).count(0), 1);
    QCOMPARE(QList<int>({runOne.exitCode, runTwo.exitCode}).count(1), 1);
    // Relies on the checks above: exactly one run ended with 1, so if it is not the first, it is
    // the second.
    const QString loser = runOne.exitCode == 1 ? runOne.text : runTwo.text;
    // Whichever of the export's names the loser found taken first.
    static const QRegularExpression taken(QStringLiteral("m(\\.svg|-image-1\\.png) already exists"));
    QVERIFY2(taken.match(loser).hasMatch(), qPrintable(loser));
    const QStringList after = entriesOf(out);
    QCOMPARE(withSuffix(after, QStringLiteral(".svg")), QStringList{QStringLiteral("m.svg")});
    QCOMPARE(withSuffix(after, QStringLiteral("-image-1.png")).size(), 1);
    // The winner's m.svg and its bitmap, nothing more. Hidden names are listed too, so a private
    // file left by the loser would make it three.
    QCOMPARE(after.size(), 2);
    QCOMPARE(entriesOf(space.path(QStringLiteral("tmp"))), QStringList());
}

QTEST_GUILESS_MAIN(OutputPathTest)
#include "OutputPathTest.moc"
