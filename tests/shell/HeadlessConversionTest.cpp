// "tessaly --convert-to": the batch converter from the command line, with no
// window and no display, one line per file and a failing exit status when
// any file failed.
#include "PdfInfo.h"
#include "TestDrawings.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;

class HeadlessConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsAFoldersFiles_data();
    void convertsAFoldersFiles();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

namespace {

struct Run
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

Run runProgram(const QStringList &arguments, const QString &workingDirectory, bool offscreen = true)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: the conversion must not need one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingDirectory);
    program.start(QStringLiteral(TESSALY_PROGRAM), arguments);
    Run run;
    if (!program.waitForFinished(300000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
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
    for (const QString &name : drawings.entryList({QStringLiteral("*.cdr")}, QDir::Files, QDir::Name))
        files.append(drawings.filePath(name));
    const Run run = runProgram(QStringList{QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                                           folder.filePath(QStringLiteral("out"))} + files,
                               dir.path());

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.lines.size(), files.size());
    const QDir out(folder.filePath(QStringLiteral("out")));
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files.at(i)).completeBaseName();
        const bool expectedBroken = broken.contains(QFileInfo(files.at(i)).fileName());
        QVERIFY2(run.lines.at(i).startsWith(files.at(i) + QLatin1Char(':')), qPrintable(run.lines.at(i)));
        QCOMPARE(run.lines.at(i).contains(QStringLiteral(": Error: ")), expectedBroken);
        const QString output = out.filePath(name + QLatin1Char('.') + format);
        QCOMPARE(QFileInfo::exists(output), !expectedBroken);
        if (!expectedBroken)
            QVERIFY2(run.lines.at(i).endsWith(output), qPrintable(run.lines.at(i)));
    }
    if (format == QLatin1String("pdf") && !test::pdfinfoProgram().isEmpty()) {
        const std::optional<QList<QSizeF>> sizes = test::pdfPageSizes(out.filePath(QStringLiteral("a-one.pdf")));
        QVERIFY(sizes.has_value());
        QCOMPARE(sizes->size(), 2);
    }
}

void HeadlessConversionTest::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown format") << QStringList{"--convert-to", "png", "x.cdr"};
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
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void HeadlessConversionTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // in the output, or in the errors when failing
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tessaly";
    QTest::newRow("help with a file") << QStringList{"x.cdr", "-h"} << 0 << "Usage: tessaly";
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
    const QString text = exitCode == 0 ? run.lines.join(QLatin1Char('\n')) : run.errors;
    QVERIFY2(text.contains(expected), qPrintable(text));
}

QTEST_GUILESS_MAIN(HeadlessConversionTest)
#include "HeadlessConversionTest.moc"
