// Runs tessaly-convert as a user would and checks what it leaves on disk.
// Rows that need a real drawing take it from the shared corpus and skip
// when the corpus is absent.

#include "tests/shell/TestDrawings.h"
#include "tests/support/ExchangeRectangleDrawing.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/CmxWriter.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// These names must match files in the corpus folder. The first drawing is expected to convert to
// one page, the second to two, and corpusPresent() looks for exactly this pair.
const QString drawingWithBitmap = QStringLiteral("wrafab-bangkongm__mdesign.cdr");
const QString twoPageDrawing = QStringLiteral("aspose-imaging__MultiPage.cdr");

// The environment variable wins over the path compiled in, and is read at every call. An empty
// name gives the corpus folder itself, which convertsExchangeFiles_data() uses to list it.
QString corpusFile(const QString &name)
{
    return QDir(qEnvironmentVariable("TESSALY_CORPUS_DIR", QString::fromUtf8(TESSALY_CORPUS_DIR))).filePath(name);
}

// Opening with WriteOnly truncates, so an existing file is replaced. The folder must already
// exist. An empty array succeeds with 0 bytes written, which is how a test makes an empty drawing.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array, so callers compare with
// content they expect rather than test for emptiness.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives bare names sorted by name, so a result can be compared with a literal list. Hidden files
// are included so that a stray dot file shows up too; subfolders are neither listed nor entered. A
// folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Collects the bitmap names an SVG refers to. A set, because one bitmap may be referenced several
// times. The pattern is tied to the drawing being placed as drawing.cdr: under another name
// nothing would match.
QSet<QString> referencedBitmaps(const QByteArray &svg)
{
    static const QRegularExpression bitmapName(QStringLiteral("drawing-image-[0-9]+\\.png"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &match : bitmapName.globalMatch(QString::fromUtf8(svg)))
        names.insert(match.captured());
    return names;
}

struct Run
{
    // Stays -1 when the program did not start or crashed. The tests expect 0, 1 or 2, so such a
    // run cannot pass for an ordinary failure.
    int exitCode = -1;
    QString out;
    QString err;
};

// A scratch area: "in" for drawings, "tmp" as the temporary folder the
// converter sees, and the output folders the test names.
class Workspace
{
public:
    // Makes only the input and temporary folders. Output folders such as "out" are left for the
    // program to create, so a test can also check that none appeared.
    Workspace()
    {
        QDir().mkpath(in());
        QDir().mkpath(tmp());
    }
    // Covers the root folder alone. Tests ask it first, since every other path here is built on
    // that root.
    bool isValid() const { return m_root.isValid(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString in() const { return path(QStringLiteral("in")); }
    QString tmp() const { return path(QStringLiteral("tmp")); }

    // Places a corpus drawing (or given bytes) in "in" under the given name.
    bool addCorpusDrawing(const QString &corpusName, const QString &name) const
    {
        // QFile::copy() does not overwrite: it returns false when the target name is taken, and
        // also when the corpus file is missing.
        return QFile::copy(corpusFile(corpusName), QDir(in()).filePath(name));
    }
    bool addFile(const QString &name, const QByteArray &bytes) const
    {
        return writeFile(QDir(in()).filePath(name), bytes);
    }

    Run run(const QStringList &arguments) const { return runProgram(QStringLiteral(TESSALY_CONVERT_PATH), arguments); }

    // Runs a program to its end and collects its exit code and both output streams. run() passes
    // the built converter; readsInForkedWorkers() passes a copy of it.
    Run runProgram(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // On Unix the temporary folder is taken from TMPDIR. Pointing it into the workspace lets a
        // test see exactly what a run leaves there, apart from files of other processes.
        environment.insert(QStringLiteral("TMPDIR"), tmp());
        process.setProcessEnvironment(environment);
        // Relative arguments such as "in/drawing.cdr" resolve against the workspace root, and the
        // expected messages can then contain these short paths instead of a random temporary one.
        process.setWorkingDirectory(m_root.path());
        process.start(program, arguments);
        Run run;
        // There is no time limit (-1), so a hanging converter hangs the test until the test runner
        // stops it. A failed start makes the wait return false; a crash is caught by the exit
        // status. Both return the default Run with its -1.
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private:
    // Deletes the whole folder when the workspace goes out of scope, also when a failed check
    // returns early. Each data row thus starts with an empty area.
    QTemporaryDir m_root;
};

// Asks for both drawings even where a test needs just one, so the tests that call it run or skip
// together.
bool corpusPresent()
{
    return QFileInfo::exists(corpusFile(drawingWithBitmap)) && QFileInfo::exists(corpusFile(twoPageDrawing));
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of its
// "_data" partner. Every test builds its own Workspace, runs the converter as a separate process
// and compares exit code, messages and files, so no state passes from one test to the next.
class ConvertToolTest : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void writesSVGWithItsOwnBitmaps_data();
    void writesSVGWithItsOwnBitmaps();
    void keepsExistingOutputUnlessForced_data();
    void keepsExistingOutputUnlessForced();
    void goesOnAfterAFailure();
    void readsInForkedWorkers();
    void convertsExchangeFiles_data();
    void convertsExchangeFiles();
    void infoPrintsOneObjectPerDrawingAndWritesNothing();
    void unreadableDrawingTellsOfItsStoredPictures();
};

// The expected exit codes fall into three groups: 0 for help, 2 for a command line that is
// refused, 1 for a drawing that could not be converted.
void ConvertToolTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--force");
    QTest::newRow("no drawing") << QStringList{} << 2 << QStringLiteral("no drawing");
    QTest::newRow("option without its folder") << QStringList{QStringLiteral("-o")} << 2 << QStringLiteral("-o");
    // No a.cdr exists in the workspace. Expecting 2 rather than 1 in the rows that name it checks
    // that a bad option is reported before the missing file is.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate"), QStringLiteral("a.cdr")} << 2
                                    << QStringLiteral("frobnicate");
    QTest::newRow("unknown format") << QStringList{QStringLiteral("--to"), QStringLiteral("gif"),
                                                   QStringLiteral("a.cdr")}
                                    << 2 << QStringLiteral("Unknown output format \"gif\": use svg, pdf, png, xhtml");
    // 9999 lies above the upper limit of 2400 named in the message.
    QTest::newRow("resolution out of range")
        << QStringList{QStringLiteral("--to"), QStringLiteral("png"), QStringLiteral("--dpi"), QStringLiteral("9999"),
                       QStringLiteral("a.cdr")}
        << 2 << QStringLiteral("--dpi 9999: give a resolution from 1 to 2400 dots per inch");
    // No --to is given, so the output is SVG by default and the background option has nothing to
    // apply to.
    QTest::newRow("background for an svg")
        << QStringList{QStringLiteral("--background"), QStringLiteral("transparent"), QStringLiteral("a.cdr")} << 2
        << QStringLiteral("apply to PNG output only");
    // The name ends in .cdr but the content is plain text: the extension alone must not get a file
    // accepted.
    QTest::newRow("text file") << QStringList{QStringLiteral("in/notes.cdr")} << 1
                               << QStringLiteral("notes.cdr: Unsupported file format!");
    QTest::newRow("missing file") << QStringList{QStringLiteral("in/absent.cdr")} << 1
                                  << QStringLiteral("absent.cdr: There is no such file");
    QTest::newRow("folder") << QStringList{QStringLiteral("in")} << 1
                            << QStringLiteral("in: It is a folder, not a drawing");
    // The output folder would have to lie inside in/notes.cdr, which is a file, so it cannot be
    // created. This counts as a failure of the drawing (1), not of the command line (2).
    QTest::newRow("output folder under a file")
        << QStringList{QStringLiteral("-o"), QStringLiteral("in/notes.cdr/out"), QStringLiteral("in/notes.cdr")} << 1
        << QStringLiteral("notes.cdr: cannot create the folder");
}

void ConvertToolTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, mentioned);

    Workspace workspace;
    QVERIFY(workspace.isValid());
    // Present in every row, even those that do not name it, so that the check of the input folder
    // below has one fixed answer.
    QVERIFY(workspace.addFile(QStringLiteral("notes.cdr"), "a plain text file\n"));

    const Run run = workspace.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    // The rows do not say which stream carries the text, so both are searched together. On failure
    // the whole output is shown.
    QVERIFY2((run.out + run.err).contains(mentioned), qPrintable(run.out + run.err));
    // The input folder is the default place for output, so an unchanged listing shows that nothing
    // was written beside the drawing.
    QCOMPARE(filesIn(workspace.in()), QStringList{QStringLiteral("notes.cdr")});
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// outputFolder repeats the folder given in options, or is "in" when there is none, since output
// then lands beside the drawing. pages decides the expected file names and message.
void ConvertToolTest::writesSVGWithItsOwnBitmaps_data()
{
    QTest::addColumn<QString>("corpusName");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<int>("pages");

    QTest::newRow("beside the drawing") << drawingWithBitmap << QStringList{} << QStringLiteral("in") << 1;
    // Neither level of this path exists beforehand, and the second has a space in its name, so the
    // row covers nested creation and a path with a space.
    QTest::newRow("into a new folder") << drawingWithBitmap
                                       << QStringList{QStringLiteral("-o"), QStringLiteral("out/svg files")}
                                       << QStringLiteral("out/svg files") << 1;
    QTest::newRow("two pages") << twoPageDrawing << QStringList{QStringLiteral("--output"), QStringLiteral("out")}
                               << QStringLiteral("out") << 2;
    // Among other drawings' temporary bitmaps, which stay where they are.
    QTest::newRow("into the temporary folder")
        << drawingWithBitmap << QStringList{QStringLiteral("-o"), QStringLiteral("tmp")} << QStringLiteral("tmp") << 1;
}

void ConvertToolTest::writesSVGWithItsOwnBitmaps()
{
    QFETCH(QString, corpusName);
    QFETCH(QStringList, options);
    QFETCH(QString, outputFolder);
    QFETCH(int, pages);
    if (!corpusPresent())
        QSKIP("the public drawings are not available");

    Workspace workspace;
    QVERIFY(workspace.isValid());
    QVERIFY(workspace.addCorpusDrawing(corpusName, QStringLiteral("drawing.cdr")));
    // Another drawing's leftover bitmap: it must not be carried along.
    QVERIFY(writeFile(QDir(workspace.tmp()).filePath(QStringLiteral("00000000-0000-0000-0000-000000000000.bmp")), "x"));

    const Run run = workspace.run(options + QStringList{QStringLiteral("in/drawing.cdr")});

    // One standalone SVG file per page, named after the drawing.
    QStringList pageFiles;
    // A single page takes the plain name drawing.svg. With two pages each gets a number counted
    // from 1: drawing-1.svg and drawing-2.svg.
    for (int page = 1; page <= pages; ++page)
        pageFiles.append(pages == 1 ? QStringLiteral("drawing.svg") : QStringLiteral("drawing-%1.svg").arg(page));
    const QString first = outputFolder + QLatin1Char('/') + pageFiles.first();
    const QString last = outputFolder + QLatin1Char('/') + pageFiles.last();
    QCOMPARE(run.exitCode, 0);
    // Only the first and last file are named. For two pages in "out" the line reads "drawing.cdr
    // -> out/drawing-1.svg … out/drawing-2.svg (2 pages)".
    QCOMPARE(run.out,
             QStringLiteral("drawing.cdr -> %1 (%2)\n")
                 .arg(pages == 1 ? first : first + QStringLiteral(" … ") + last,
                      pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages)));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    // Built from the references in the SVG files themselves, so no count of bitmaps is fixed here.
    // The comparison further down then works both ways: each referenced bitmap must exist, and no
    // unreferenced file may be left in the folder.
    QSet<QString> expectedFiles;
    for (const QString &pageFile : pageFiles) {
        const QByteArray svg = readFile(QDir(workspace.path(outputFolder)).filePath(pageFile));
        QVERIFY(svg.startsWith("<?xml"));
        QVERIFY(svg.contains("<svg "));
        // Bitmap references must not be absolute file URLs; those would break as soon as the
        // output folder is moved.
        QVERIFY(!svg.contains("file://"));
        expectedFiles.unite(referencedBitmaps(svg));
        expectedFiles.insert(pageFile);
    }
    // size() is 0 for a missing file as well as an empty one, so one check covers both.
    for (const QString &bitmap : expectedFiles)
        QVERIFY2(QFileInfo(QDir(workspace.path(outputFolder)).filePath(bitmap)).size() > 0, qPrintable(bitmap));
    // The next two cases add what was in the folder before the run: the source drawing in "in",
    // the other drawing's bitmap in "tmp".
    if (outputFolder == QStringLiteral("in"))
        expectedFiles.insert(QStringLiteral("drawing.cdr"));
    if (outputFolder == QStringLiteral("tmp"))
        expectedFiles.insert(QStringLiteral("00000000-0000-0000-0000-000000000000.bmp"));
    const QStringList written = filesIn(workspace.path(outputFolder));
    // Compared as sets because the order of the names does not matter here.
    QCOMPARE(QSet<QString>(written.begin(), written.end()), expectedFiles);
    // When the output went to "tmp" its content has just been compared; otherwise nothing but the
    // foreign bitmap may be there.
    if (outputFolder != QStringLiteral("tmp"))
        QCOMPARE(filesIn(workspace.tmp()), QStringList{QStringLiteral("00000000-0000-0000-0000-000000000000.bmp")});
}

void ConvertToolTest::keepsExistingOutputUnlessForced_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("without --force") << false << 1;
    QTest::newRow("with --force") << true << 0;
}

void ConvertToolTest::keepsExistingOutputUnlessForced()
{
    QFETCH(bool, force);
    QFETCH(int, exitCode);
    // How many files an SVG export has shows once the drawing is read: the
    // refusal needs a drawing that converts, as replacing does.
    if (!corpusPresent())
        QSKIP("the public drawings are not available");

    Workspace workspace;
    QVERIFY(workspace.isValid());
    QVERIFY(workspace.addCorpusDrawing(drawingWithBitmap, QStringLiteral("drawing.cdr")));
    // Without -o the result goes beside the drawing, so this file sits exactly where drawing.svg
    // is to be written.
    QVERIFY(workspace.addFile(QStringLiteral("drawing.svg"), "an earlier result"));
    QStringList arguments{QStringLiteral("in/drawing.cdr")};
    if (force)
        arguments.prepend(QStringLiteral("--force"));

    const Run run = workspace.run(arguments);

    QCOMPARE(run.exitCode, exitCode);
    const QByteArray svg = readFile(QDir(workspace.in()).filePath(QStringLiteral("drawing.svg")));
    // The old content does not begin with an XML declaration, so finding one proves that the file
    // was replaced.
    if (force) {
        QVERIFY(svg.startsWith("<?xml"));
    } else {
        QCOMPARE(svg, QByteArray("an earlier result"));
        QVERIFY2(
            run.err.contains(QStringLiteral("drawing.cdr: in/drawing.svg already exists; use --force to replace it")),
            qPrintable(run.err));
        // This drawing has bitmaps of its own. A refused run must not leave them behind without
        // the SVG they belong to.
        QCOMPARE(filesIn(workspace.in(), QStringLiteral("*.png")), QStringList{});
    }
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

void ConvertToolTest::goesOnAfterAFailure()
{
    if (!corpusPresent())
        QSKIP("the public drawings are not available");
    Workspace workspace;
    QVERIFY(workspace.isValid());
    // The one good drawing stands between two bad ones, so the run has to continue after the first
    // failure and still report the one that follows the success.
    QVERIFY(workspace.addFile(QStringLiteral("broken.cdr"), "not a drawing"));
    QVERIFY(workspace.addCorpusDrawing(twoPageDrawing, QStringLiteral("pages.cdr")));
    QVERIFY(workspace.addFile(QStringLiteral("empty.cdr"), QByteArray()));

    const Run run = workspace.run({QStringLiteral("-o"), QStringLiteral("out"), QStringLiteral("in/broken.cdr"),
                                   QStringLiteral("in/pages.cdr"), QStringLiteral("in/empty.cdr")});

    // A single failure is enough for exit code 1, although one drawing was converted.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("pages.cdr -> out/pages-1.svg \u2026 out/pages-2.svg (2 pages)\n"));
    // Failures in the order given, then the count.
    QCOMPARE(run.err,
             QStringLiteral("broken.cdr: Unsupported file format!\nempty.cdr: Unsupported file format!\n"
                            "1 converted, 2 failed\n"));
    QCOMPARE(filesIn(workspace.path(QStringLiteral("out")), QStringLiteral("*.svg")),
             (QStringList{QStringLiteral("pages-1.svg"), QStringLiteral("pages-2.svg")}));
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// The program's first workers are copies of itself: a copy of the program
// with no worker program beside it still reads drawings, two at a time,
// each failure its own, and leaves no bitmap behind.
void ConvertToolTest::readsInForkedWorkers()
{
    Workspace workspace;
    QVERIFY(workspace.isValid());
    // The copy stands alone in its folder, so nothing can be found beside it.
    const QString program = workspace.path(QStringLiteral("alone/tessaly-convert"));
    // Must come before the copy, since QFile::copy() does not create folders. It does carry over
    // the permissions, which keeps the copy executable.
    QVERIFY(QDir().mkpath(workspace.path(QStringLiteral("alone"))));
    QVERIFY(QFile::copy(QStringLiteral(TESSALY_CONVERT_PATH), program));
    // One size per page: a single size gives a one-page drawing, the two sizes below a drawing of
    // two pages. These are generated, so the test needs no corpus.
    QVERIFY(tessaly::test::writeDrawing(QDir(workspace.in()).filePath(QStringLiteral("one.cdr")), {QSizeF(100, 80)}));
    QVERIFY(tessaly::test::writeDrawing(QDir(workspace.in()).filePath(QStringLiteral("two.cdr")),
                                        {QSizeF(100, 80), QSizeF(50, 50)}));
    QVERIFY(workspace.addFile(QStringLiteral("broken.cdr"), "not a drawing"));
    QVERIFY(tessaly::test::writeDrawing(QDir(workspace.in()).filePath(QStringLiteral("three.cdr")), {QSizeF(60, 60)}));

    // Four drawings for two jobs means that a worker has more than one turn to fill, with the
    // broken file in the middle of the queue.
    const Run run =
        workspace.runProgram(program,
                             {QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-o"),
                              QStringLiteral("out"), QStringLiteral("in/one.cdr"), QStringLiteral("in/two.cdr"),
                              QStringLiteral("in/broken.cdr"), QStringLiteral("in/three.cdr")});

    QCOMPARE(run.exitCode, 1);
    // The lines must follow the order of the arguments, whichever worker finishes first.
    QCOMPARE(run.out,
             QStringLiteral("one.cdr -> out/one.svg (1 page)\n"
                            "two.cdr -> out/two-1.svg \u2026 out/two-2.svg (2 pages)\n"
                            "three.cdr -> out/three.svg (1 page)\n"));
    // The count is of drawings, not pages: three converted, although four SVG files were written.
    QCOMPARE(run.err, QStringLiteral("broken.cdr: Unsupported file format!\n3 converted, 1 failed\n"));
    for (const QString &page : {QStringLiteral("one.svg"), QStringLiteral("two-2.svg"), QStringLiteral("three.svg")})
        QVERIFY(readFile(workspace.path(QStringLiteral("out/") + page)).contains("<svg"));
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// The red rectangle's page as a Corel Presentation Exchange file of our own
// writer.
QByteArray exchangeFixture()
{
    QString error;
    // Built in memory from the shared rectangle drawing, so the tests that use it also run where
    // the corpus is absent.
    return tessaly::cdrgen::CmxWriter::toBytes(tessaly::test::exchangeRectangleDrawing(), &error);
}

void ConvertToolTest::convertsExchangeFiles_data()
{
    QTest::addColumn<QString>("corpusName"); // empty: our own fixture
    QTest::addColumn<QString>("format");

    QStringList sources{QString()};
    // With no corpus the listing is empty and the three fixture rows remain. Each file found adds
    // three more: two corpus files would give (1 + 2) × 3 = 9 rows.
    const QDir corpus(corpusFile(QString()));
    sources += corpus.entryList({QStringLiteral("*.cmx")}, QDir::Files, QDir::Name);
    for (const QString &source : sources) {
        for (const QString &format : {QStringLiteral("svg"), QStringLiteral("pdf"), QStringLiteral("png")}) {
            // The fixture has an empty source name, so it gets a readable one for its row, such as
            // "fixture svg".
            const QString name = source.isEmpty() ? QStringLiteral("fixture") : source;
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + format)) << source << format;
        }
    }
}

// Every exchange file libcdr reads converts like a drawing, into every
// format, through the same worker and with the same messages.
void ConvertToolTest::convertsExchangeFiles()
{
    QFETCH(QString, corpusName);
    QFETCH(QString, format);

    Workspace workspace;
    QVERIFY(workspace.isValid());
    // Either source is placed under the same name, so the expected messages and output names do
    // not depend on it.
    if (corpusName.isEmpty())
        QVERIFY(workspace.addFile(QStringLiteral("exchange.cmx"), exchangeFixture()));
    else
        QVERIFY(workspace.addCorpusDrawing(corpusName, QStringLiteral("exchange.cmx")));

    const Run run = workspace.run({QStringLiteral("--to"), format, QStringLiteral("-o"), QStringLiteral("out"),
                                   QStringLiteral("in/exchange.cmx")});

    // The name has no page number and the message says "1 page", so every exchange file in the
    // corpus has to be a one-page one.
    const QString output = QStringLiteral("out/exchange.") + format;
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("exchange.cmx -> %1 (1 page)\n").arg(output));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QByteArray written = readFile(workspace.path(output));
    // The content is judged by its first bytes, because a right extension would not show that the
    // right format was written.
    const QByteArray signature = format == QLatin1String("svg") ? QByteArray("<?xml")
        : format == QLatin1String("pdf")                        ? QByteArray("%PDF-")
                                                                : QByteArray("\x89PNG\r\n\x1a\n");
    QVERIFY(written.startsWith(signature));
    if (corpusName.isEmpty() && format == QLatin1String("svg")) {
        // 100 x 60 mm in points, the rectangle red where it was put.
        QVERIFY(written.contains("width=\"283.464pt\" height=\"170.064pt\""));
        QVERIFY(written.contains("fill: #ff0000"));
        QVERIFY(written.contains("M28.4040,84.9960"));
    }
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// --info reads each drawing in the worker and prints one JSON object a line,
// in the order given; a drawing it cannot read is told and fails the run.
void ConvertToolTest::infoPrintsOneObjectPerDrawingAndWritesNothing()
{
    Workspace workspace;
    QVERIFY(workspace.isValid());
    QVERIFY(workspace.addFile(QStringLiteral("exchange.cmx"), exchangeFixture()));
    QVERIFY(workspace.addFile(QStringLiteral("notes.cdr"), "not a drawing\n"));

    // An output folder is given on purpose: the check near the end expects that --info does not
    // even create it.
    const Run run = workspace.run({QStringLiteral("--info"), QStringLiteral("-o"), QStringLiteral("out"),
                                   QStringLiteral("in/exchange.cmx"), QStringLiteral("in/notes.cdr")});

    QCOMPARE(run.exitCode, 1);
    // With --info a failure is told in the drawing's JSON object on standard output, so the error
    // stream stays empty even though the exit code is 1.
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Skipping empty parts drops the piece after the last newline, which leaves one entry per
    // drawing.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // A line that is not valid JSON gives an empty object, whose values come back as defaults, so
    // the comparisons below would fail.
    const QJsonObject exchange = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    // The path appears as it was given, unlike the conversion messages, which begin with the bare
    // file name.
    QCOMPARE(exchange.value(QStringLiteral("file")).toString(), QStringLiteral("in/exchange.cmx"));
    QCOMPARE(exchange.value(QStringLiteral("read")).toBool(), true);
    QCOMPARE(exchange.value(QStringLiteral("format")).toString(), QStringLiteral("Corel Presentation Exchange"));
    QCOMPARE(exchange.value(QStringLiteral("pageCount")).toInt(), 1);
    const QJsonObject notes = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(notes.value(QStringLiteral("file")).toString(), QStringLiteral("in/notes.cdr"));
    // toBool() is also false when the key is missing; the file name and error text checked around
    // it show that the object is a real answer.
    QCOMPARE(notes.value(QStringLiteral("read")).toBool(), false);
    QCOMPARE(notes.value(QStringLiteral("error")).toString(), QStringLiteral("Unsupported file format!"));
    QVERIFY(!QFileInfo::exists(workspace.path(QStringLiteral("out"))));
    QCOMPARE(filesIn(workspace.in()), (QStringList{QStringLiteral("exchange.cmx"), QStringLiteral("notes.cdr")}));
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// A red pixel, as a PNG file.
const QByteArray redPixelPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
    "\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03"
    "\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

// A zip-based drawing of two pages, as tessaly-cdrgen --unreadable
// --stored-picture writes it: records cut after their header, so no page can
// be read, and CorelDRAW's picture of each page.
QByteArray unreadableDrawingWithPictures(const QList<QByteArray> &pictures)
{
    using namespace tessaly::cdrgen;
    Drawing drawing;
    drawing.pages.resize(2);
    QString error;
    // Keeps the first 12 bytes of a valid drawing and adds ten of its own. Their length is given
    // because they contain zeros: without it the array would end at the first zero, after five
    // bytes.
    const QByteArray records =
        CdrWriter::toBytes(drawing, &error).left(12) + QByteArray("vrsn\x02\x00\x00\x00\x2c\x01", 10);
    return ZipWriter::drawing(records, pictures);
}

// A CorelDRAW file the reader cannot read fails with its release and, when
// it stores pictures of its pages, says how to get them; --stored-preview
// writes them, under the usual rules for existing files.
void ConvertToolTest::unreadableDrawingTellsOfItsStoredPictures()
{
    Workspace workspace;
    QVERIFY(workspace.isValid());
    // Differs from the first picture, so swapped files would be noticed. The bytes after the end
    // of the PNG would be lost if the picture were decoded and saved again, so they show that it
    // is copied as it is.
    const QByteArray secondPicture = redPixelPng + QByteArray("trailing bytes kept as stored");
    QVERIFY(
        workspace.addFile(QStringLiteral("stored.cdr"), unreadableDrawingWithPictures({redPixelPng, secondPicture})));
    // The part that the first two runs have in common; each adds its own ending, depending on
    // whether the pictures were asked for.
    const QString refusal = QStringLiteral(
        "stored.cdr: A CorelDRAW file this reader cannot read (CorelDRAW 12 drawing). It holds "
        "CorelDRAW's own picture of 2 pages");

    const Run told = workspace.run({QStringLiteral("-o"), QStringLiteral("out"), QStringLiteral("in/stored.cdr")});
    QCOMPARE(told.exitCode, 1);
    // The whole error output is compared, so it also holds that a run with a single drawing prints
    // no line of counts.
    QCOMPARE(told.err, refusal + QStringLiteral("; --stored-preview writes them as stored-preview-1.png …\n"));
    // Holds whether the output folder was left empty or not created at all.
    QVERIFY(filesIn(workspace.path(QStringLiteral("out"))).isEmpty());

    // Used for three runs: into a fresh folder, over existing pictures, and with --force added in
    // front.
    const QStringList asked{QStringLiteral("--stored-preview"), QStringLiteral("-o"), QStringLiteral("out"),
                            QStringLiteral("in/stored.cdr")};
    const Run written = workspace.run(asked);
    QCOMPARE(written.exitCode, 1); // the drawing itself was not converted
    QCOMPARE(written.err,
             refusal
                 + QStringLiteral("; its stored pictures were written: out/stored-preview-1.png, "
                                  "out/stored-preview-2.png\n"));
    QCOMPARE(filesIn(workspace.path(QStringLiteral("out"))),
             (QStringList{QStringLiteral("stored-preview-1.png"), QStringLiteral("stored-preview-2.png")}));
    QCOMPARE(readFile(workspace.path(QStringLiteral("out/stored-preview-1.png"))), redPixelPng);
    QCOMPARE(readFile(workspace.path(QStringLiteral("out/stored-preview-2.png"))), secondPicture);

    // Existing pictures stay unless --force is given.
    QVERIFY(writeFile(workspace.path(QStringLiteral("out/stored-preview-2.png")), "mine"));
    const Run again = workspace.run(asked);
    // Both pictures exist by now and the message names the first. Neither may be written, hence
    // the look at the second one below.
    QVERIFY2(again.err.contains(QStringLiteral("its stored pictures were not written: out/stored-preview-1.png "
                                               "already exists")),
             qPrintable(again.err));
    QCOMPARE(readFile(workspace.path(QStringLiteral("out/stored-preview-2.png"))), QByteArray("mine"));
    const Run forced = workspace.run(QStringList{QStringLiteral("--force")} + asked);
    QVERIFY2(forced.err.contains(QStringLiteral("its stored pictures were written")), qPrintable(forced.err));
    // The stored bytes are back in place of "mine", so --force replaced the file and did not just
    // change the message.
    QCOMPARE(readFile(workspace.path(QStringLiteral("out/stored-preview-2.png"))), secondPicture);
    QVERIFY(filesIn(workspace.tmp()).isEmpty());
}

// Uses a QCoreApplication, so the tests need no display; the converting happens in child
// processes. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(ConvertToolTest)
#include "ConvertToolTest.moc"
