// The decisions behind the batch window and converter, without windows:
// status texts, which dropped files are taken, what the user is told about
// the rest, the summary, output names, queueing and the command line of the
// headless conversion.
#include "TestDrawings.h"

#include "shell/BatchIntake.h"
#include "shell/BatchJob.h"
#include "shell/BatchOutput.h"
#include "shell/BatchRecord.h"
#include "shell/DropFilter.h"
#include "shell/HeadlessConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaly;

// Checks the batch converter's rules mostly as tables: a slot ending in _data lists the rows, and
// the slot of the same name runs once for each row and compares what the called function gives
// with the expected columns. Rules that work on path text alone get made-up paths, while those
// that look at the disk build a new temporary folder for each row. The class has no fields, so no
// row depends on an earlier one. Output names are checked by running a whole conversion, the other
// rules by calling their function directly. The two option types are declared as metatypes here so
// that table columns can hold them.
Q_DECLARE_METATYPE(tessaly::BatchOutputFormat)
Q_DECLARE_METATYPE(tessaly::RasterBackground)

class BatchRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a table with its test by name alone. A slot renamed without its _data partner
    // would run without rows, and its QFETCH calls would find no data.
    void statusText_data();
    void statusText();
    void recordWithoutStatusReadsWaiting();

    void dropPaths_data();
    void dropPaths();
    void corelDrawFileOnDisk_data();
    void corelDrawFileOnDisk();

    void intake_data();
    void intake();
    void leftOutMessage_data();
    void leftOutMessage();
    void summary_data();
    void summary();

    void outputPath_data();
    void outputPath();

    void queueing_data();
    void queueing();

    void commandLine_data();
    void commandLine();
};

void BatchRulesTest::statusText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("text");
    QTest::newRow("waiting") << 0 << true << "Waiting...";
    QTest::newRow("creating") << 1 << true << "Creating...";
    QTest::newRow("done") << 2 << true << "Done";
    QTest::newRow("error") << 3 << true << "Error";
    // Numbers outside 0 to 3 must give no text at all, which differs from an empty text. The row's
    // empty string is only a filler, since the test compares texts for known statuses alone.
    QTest::newRow("unknown 7") << 7 << false << QString();
    QTest::newRow("negative") << -1 << false << QString();
}

void BatchRulesTest::statusText()
{
    QFETCH(int, status);
    QFETCH(bool, known);
    QFETCH(QString, text);
    const std::optional<QString> shown = batchStatusText(status);
    // A failed QCOMPARE leaves the function, so a known status that came back without a text stops
    // here and the optional is not dereferenced empty below.
    QCOMPARE(shown.has_value(), known);
    if (known)
        QCOMPARE(*shown, text);
}

void BatchRulesTest::recordWithoutStatusReadsWaiting()
{
    const BatchRecord made = makeBatchRecord(QStringLiteral("/tmp/a.cdr"));
    // The count matters for the status check below: reading a missing key through toInt() also
    // gives 0, so without two entries in the record that check would prove nothing.
    QCOMPARE(made.size(), 2);
    QCOMPARE(made.value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/a.cdr"));
    QCOMPARE(made.value(QStringLiteral("status")).toInt(), 0);
    // A record holding just a path has no status entry and must read as 0, the number shown as
    // "Waiting...".
    QCOMPARE(batchRecordStatus(BatchRecord{{QStringLiteral("path"), QStringLiteral("/x.cdr")}}), 0);
}

void BatchRulesTest::dropPaths_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QStringList>("corelDraw"); // what the injected test accepts
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QStringList>("taken");

    // The text file sits between the drawings, so the expected list shows both that it is dropped
    // and that one, two, three keep the order of the drag.
    const QStringList mixed{"/d/one.cdr", "/d/notes.txt", "/d/two.cdr", "/d/three.cdr"};
    QTest::newRow("three drawings and one other, in drag order")
        << mixed << QStringList{"/d/one.cdr", "/d/two.cdr", "/d/three.cdr"} << true
        << QStringList{"/d/one.cdr", "/d/two.cdr", "/d/three.cdr"};
    QTest::newRow("only other files") << QStringList{"/d/a.txt", "/d/b.png"} << QStringList{} << false << QStringList{};
    QTest::newRow("drawing last") << QStringList{"/d/a.txt", "/d/z.cdr"} << QStringList{"/d/z.cdr"} << true
                                  << QStringList{"/d/z.cdr"};
    QTest::newRow("nothing dragged") << QStringList{} << QStringList{} << false << QStringList{};
}

void BatchRulesTest::dropPaths()
{
    QFETCH(QStringList, dragged);
    QFETCH(QStringList, corelDraw);
    QFETCH(bool, offered);
    QFETCH(QStringList, taken);
    // The set answers for the file check, so none of the /d/ paths has to exist. It keeps no
    // order, which means the order of the taken paths can only come from the dragged list. The
    // lambda below holds it by reference, so the set has to outlive the calls.
    const QSet<QString> accepted(corelDraw.cbegin(), corelDraw.cend());
    const CorelDrawFileTest test = [&accepted](const QString &path) { return accepted.contains(path); };
    QCOMPARE(dragHoldsCorelDrawFile(dragged, test), offered);
    QCOMPARE(corelDrawPathsOfDrag(dragged, test), taken);
}

void BatchRulesTest::corelDrawFileOnDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("expected");
    QTest::newRow("lower-case suffix") << "drawing.cdr" << false << true;
    QTest::newRow("upper-case suffix") << "DRAWING.CDR" << false << true;
    QTest::newRow("exchange file") << "drawing.cmx" << false << true;
    QTest::newRow("exchange file, upper case") << "DRAWING.CMX" << false << true;
    QTest::newRow("template, unread by libcdr") << "drawing.cdt" << false << false;
    // The suffix would be accepted on a file, as "drawing.cmx" shows, so this row passes only if
    // folders are turned away whatever their name.
    QTest::newRow("folder named like an exchange file") << "folder.cmx" << true << false;
    QTest::newRow("text file") << "notes.txt" << false << false;
    QTest::newRow("folder named like a drawing") << "folder.cdr" << true << false;
    QTest::newRow("plain folder") << "folder" << true << false;
    QTest::newRow("missing file without suffix") << "missing" << false << false;
}

void BatchRulesTest::corelDrawFileOnDisk()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (folder) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (name != QLatin1String("missing")) {
        // The name "missing" skips this branch, so nothing is put on disk for that row. For the
        // others the file object ends with the block, which closes the file before the check looks
        // at it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same text goes into every file, yet "drawing.cdr" is expected to count as a drawing
        // and "notes.txt" not. The answer therefore has to come from the name and the kind of
        // entry, not from the contents.
        file.write("not a drawing at all");
    }
    QCOMPARE(isCorelDrawFile(path), expected);
}

// The name the batch writes, through the batch's own job on a real drawing
// (FileConverter::outputPathFor, then OutputFile's numbering), with the
// given files already in place. Paths are relative to a scratch folder.
void BatchRulesTest::outputPath_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<BatchOutputFormat>("format");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("beside the drawing") << "art/logo.cdr" << QString() << BatchOutputFormat::Pdf << QStringList{}
                                        << "art/logo.pdf";
    // The folder "out" does not exist when the job starts, because the test makes only the folders
    // of the input and of the existing files. The row needs the job to create it.
    QTest::newRow("into a folder as svg") << "art/logo.cdr"
                                          << "out" << BatchOutputFormat::Svg << QStringList{} << "out/logo.svg";
    QTest::newRow("taken name gets (2)") << "w/logo.cdr" << QString() << BatchOutputFormat::Pdf
                                         << QStringList{"w/logo.pdf"} << "w/logo (2).pdf";
    // Numbering starts at 2 and goes on until a name is free: logo.pdf, logo (2).pdf and logo
    // (3).pdf are taken, so the result is logo (4).pdf.
    QTest::newRow("first free number") << "w/logo.cdr"
                                       << "o" << BatchOutputFormat::Pdf
                                       << QStringList{"o/logo.pdf", "o/logo (2).pdf", "o/logo (3).pdf"}
                                       << "o/logo (4).pdf";
    QTest::newRow("other format does not count")
        << "w/logo.cdr" << QString() << BatchOutputFormat::Svg << QStringList{"w/logo.pdf"} << "w/logo.svg";
    // Only the last suffix is replaced, in either case of letters. Cutting at the first dot would
    // turn "v1.2 final.CDR" into "v1.pdf".
    QTest::newRow("dots in the name are kept")
        << "w/v1.2 final.CDR" << QString() << BatchOutputFormat::Pdf << QStringList{} << "w/v1.2 final.pdf";
}

void BatchRulesTest::outputPath()
{
    QFETCH(QString, input);
    QFETCH(QString, folder);
    QFETCH(BatchOutputFormat, format);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir root(scratch.path());
    // The input joins a copy of the existing files so that one loop makes the parent folders of
    // them all. Writing a file does not create its folder.
    const QStringList paths = QStringList(existing) << input;
    for (const QString &path : paths)
        QVERIFY(root.mkpath(QFileInfo(path).path()));
    QVERIFY(test::writeDrawing(root.filePath(input), {{40, 30}}));
    for (const QString &path : existing)
        QVERIFY(test::writeBytes(root.filePath(path), "an earlier file"));

    BatchJobRequest request;
    request.inputPath = root.filePath(input);
    request.format = format;
    // An empty folder has to stay empty, as that asks for output beside the drawing. Passed
    // through root.filePath it would name the scratch folder itself, and "art/logo.cdr" would no
    // longer give "art/logo.pdf".
    request.outputFolder = folder.isEmpty() ? QString() : root.filePath(folder);
    const BatchJobResult result = runBatchJob(request);
    QVERIFY2(result.ok, qPrintable(result.errorText));
    // The scratch folder has a different name on each run, so the result is compared relative to
    // it. The check after this one makes sure the file was written and its name not just worked
    // out.
    QCOMPARE(root.relativeFilePath(result.outputPath), expected);
    QVERIFY(QFileInfo::exists(result.outputPath));
}

void BatchRulesTest::queueing_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("new files") << QStringList{"/a.cdr", "/b.cdr"} << QStringList{} << QStringList{"/a.cdr", "/b.cdr"};
    QTest::newRow("already waiting") << QStringList{"/a.cdr", "/b.cdr"} << QStringList{"/a.cdr"}
                                     << QStringList{"/b.cdr"};
    // Repeats are dropped within one drop as well as against the waiting list: /a.cdr given twice
    // with nothing waiting is queued once.
    QTest::newRow("twice in one drop") << QStringList{"/a.cdr", "/a.cdr"} << QStringList{} << QStringList{"/a.cdr"};
    QTest::newRow("all waiting") << QStringList{"/a.cdr"} << QStringList{"/a.cdr"} << QStringList{};
}

void BatchRulesTest::queueing()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, waiting);
    QFETCH(QStringList, queued);
    QCOMPARE(pathsToQueue(dropped, waiting), queued);
}

void BatchRulesTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("headless");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<BatchOutputFormat>("format");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<RasterBackground>("background");

    const auto white = RasterBackground::White;
    // The first argument is the program's own name and must not turn up among the files. No --dpi
    // is given, so 150 is the default being checked.
    QTest::newRow("pdf with folder") << QStringList{"tessaly", "--convert-to", "pdf",  "--outdir",
                                                    "/o",      "a.cdr",        "b.cdr"}
                                     << true << true << BatchOutputFormat::Pdf << "/o" << QStringList{"a.cdr", "b.cdr"}
                                     << 150.0 << white;
    // The format may be joined with an equals sign and written in capitals, and without --outdir
    // the output folder stays empty.
    QTest::newRow("svg with equals sign")
        << QStringList{"tessaly", "--convert-to=SVG", "a.cdr"} << true << true << BatchOutputFormat::Svg << QString()
        << QStringList{"a.cdr"} << 150.0 << white;
    QTest::newRow("png at the default resolution")
        << QStringList{"tessaly", "--convert-to", "png", "-o", "/o", "a.cdr"} << true << true << BatchOutputFormat::Png
        << "/o" << QStringList{"a.cdr"} << 150.0 << white;
    QTest::newRow("png at 72.5 dpi, transparent")
        << QStringList{"tessaly", "--convert-to", "png", "--dpi", "72.5", "--background", "Transparent", "a.cdr"}
        << true << true << BatchOutputFormat::Png << QString() << QStringList{"a.cdr"} << 72.5
        << RasterBackground::Transparent;
    // In rows marked not valid, the columns from format onwards are fillers. The test returns
    // before reading the parsed options, so the Pdf here says nothing about what "gif" becomes.
    QTest::newRow("unknown format") << QStringList{"tessaly", "--convert-to", "gif", "a.cdr"} << true << false
                                    << BatchOutputFormat::Pdf << QString() << QStringList{} << 150.0 << white;
    QTest::newRow("xhtml is tessaly-convert's only")
        << QStringList{"tessaly", "--convert-to", "xhtml", "a.cdr"} << true << false << BatchOutputFormat::Pdf
        << QString() << QStringList{} << 150.0 << white;
    QTest::newRow("resolution of zero") << QStringList{"tessaly", "--convert-to", "png", "--dpi", "0", "a.cdr"} << true
                                        << false << BatchOutputFormat::Png << QString() << QStringList{} << 150.0
                                        << white;
    QTest::newRow("resolution that is no number")
        << QStringList{"tessaly", "--convert-to", "png", "--dpi", "high", "a.cdr"} << true << false
        << BatchOutputFormat::Png << QString() << QStringList{} << 150.0 << white;
    QTest::newRow("unknown background") << QStringList{"tessaly",      "--convert-to", "png",
                                                       "--background", "black",        "a.cdr"}
                                        << true << false << BatchOutputFormat::Png << QString() << QStringList{}
                                        << 150.0 << white;
    // A resolution given with pdf makes the whole request fail; it is not quietly ignored.
    QTest::newRow("resolution for a pdf")
        << QStringList{"tessaly", "--convert-to", "pdf", "--dpi", "300", "a.cdr"} << true << false
        << BatchOutputFormat::Pdf << QString() << QStringList{} << 150.0 << white;
    QTest::newRow("no files") << QStringList{"tessaly", "--convert-to", "pdf"} << true << false
                              << BatchOutputFormat::Pdf << QString() << QStringList{} << 150.0 << white;
    // Without --convert-to the arguments belong to the viewer. The test stops after the first
    // comparison for this row, so the parser is not called and the valid column is not read.
    QTest::newRow("viewer command line") << QStringList{"tessaly", "a.cdr"} << false << false << BatchOutputFormat::Pdf
                                         << QString() << QStringList{} << 150.0 << white;
}

void BatchRulesTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, headless);
    QFETCH(bool, valid);
    QFETCH(BatchOutputFormat, format);
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    QFETCH(double, dpi);
    QFETCH(RasterBackground, background);
    QCOMPARE(isHeadlessConversionRequest(arguments), headless);
    if (!headless)
        return;
    QString error;
    const std::optional<HeadlessOptions> options = parseHeadlessArguments(arguments, &error);
    QCOMPARE(options.has_value(), valid);
    // The error text must be filled exactly when the options are refused: a refusal without a
    // message fails here, and so does a message beside accepted options.
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(options->conversion.format, format);
    QCOMPARE(options->conversion.outputFolder, folder);
    QCOMPARE(options->conversion.raster.dpi, dpi);
    QCOMPARE(options->conversion.raster.background, background);
    QCOMPARE(options->files, files);
}

void BatchRulesTest::intake_data()
{
    // Made in a temporary folder: "name/" is a folder, "folder/name" a file in one.
    QTest::addColumn<QStringList>("made");
    // Entries are made from left to right and opening a file does not create its folder, so in the
    // first column "set/" has to come before "set/z.cdr".
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("drawings");
    QTest::addColumn<QStringList>("notDrawings");
    QTest::addColumn<QStringList>("emptyFolders");
    QTest::newRow("drawings in the order given") << QStringList{"b.cdr", "a.CDR"} << QStringList{"b.cdr", "a.CDR"}
                                                 << QStringList{"b.cdr", "a.CDR"} << QStringList{} << QStringList{};
    QTest::newRow("pictures and notes are left out")
        << QStringList{"one.cdr", "photo.png", "notes.txt"} << QStringList{"photo.png", "one.cdr", "notes.txt"}
        << QStringList{"one.cdr"} << QStringList{"photo.png", "notes.txt"} << QStringList{};
    // The folder yields a.cdr before z.cdr although z.cdr was made first. The readme.txt inside is
    // not reported as left out, and d.cdr one level deeper is not found.
    QTest::newRow("a folder gives the drawings directly inside, by name")
        << QStringList{"set/", "set/z.cdr", "set/a.cdr", "set/readme.txt", "set/deeper/", "set/deeper/d.cdr"}
        << QStringList{"set"} << QStringList{"set/a.cdr", "set/z.cdr"} << QStringList{} << QStringList{};
    // A folder holding only a picture counts as empty of drawings, just like one holding nothing.
    // The folder is named, not the p.png inside it.
    QTest::newRow("folders without drawings are named")
        << QStringList{"empty/", "pictures/", "pictures/p.png", "art/", "art/x.cdr"}
        << QStringList{"empty", "pictures", "art"} << QStringList{"art/x.cdr"} << QStringList{}
        << QStringList{"empty", "pictures"};
    QTest::newRow("a folder named like a drawing is a folder")
        << QStringList{"folder.cdr/"} << QStringList{"folder.cdr"} << QStringList{} << QStringList{}
        << QStringList{"folder.cdr"};
}

void BatchRulesTest::intake()
{
    QFETCH(QStringList, made);
    QFETCH(QStringList, given);
    QFETCH(QStringList, drawings);
    QFETCH(QStringList, notDrawings);
    QFETCH(QStringList, emptyFolders);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : made) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkpath(name));
            continue;
        }
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Given and expected names go through the same helper, so both sides carry the same folder
    // prefix and the lists can be compared as plain text.
    auto inDir = [&dir](const QStringList &names) {
        QStringList paths;
        for (const QString &name : names)
            paths.append(dir.filePath(name));
        return paths;
    };
    const BatchIntake::Sorted sorted = BatchIntake::sort(inDir(given));
    QCOMPARE(sorted.drawings, inDir(drawings));
    QCOMPARE(sorted.notDrawings, inDir(notDrawings));
    QCOMPARE(sorted.emptyFolders, inDir(emptyFolders));
    // Either list alone is enough to count as something left out. Drawings that were taken play no
    // part.
    QCOMPARE(sorted.leftSomethingOut(), !notDrawings.isEmpty() || !emptyFolders.isEmpty());
}

void BatchRulesTest::leftOutMessage_data()
{
    QTest::addColumn<QStringList>("notDrawings");
    QTest::addColumn<QStringList>("emptyFolders");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing left out") << QStringList{} << QStringList{} << QString();
    QTest::newRow("one picture") << QStringList{"/home/u/photo.png"} << QStringList{}
                                 << "Not added: photo.png (not a CorelDRAW drawing).";
    // The folder's path ends in a slash, so the text after the last slash is empty; the message
    // must still say "Holiday". Two files also turn the wording in brackets into the plural.
    QTest::newRow("files and a folder given with a slash")
        << QStringList{"/a/notes.txt", "/b/photo.png"} << QStringList{"/c/Holiday/"}
        << "Not added: notes.txt, photo.png (not CorelDRAW drawings); Holiday (no drawings in the folder).";
    // Of five files the first three are named and the other 5 - 3 = 2 are counted. Two folders
    // stay below that limit, so both are named, with "these folders" in the plural.
    QTest::newRow("long lists name three and count the rest")
        << QStringList{"/1.txt", "/2.txt", "/3.txt", "/4.txt", "/5.txt"} << QStringList{"/e", "/f"}
        << "Not added: 1.txt, 2.txt, 3.txt and 2 more (not CorelDRAW drawings); e, f (no drawings in these "
           "folders).";
}

void BatchRulesTest::leftOutMessage()
{
    QFETCH(QStringList, notDrawings);
    QFETCH(QStringList, emptyFolders);
    QFETCH(QString, message);
    BatchIntake::Sorted sorted;
    sorted.notDrawings = notDrawings;
    sorted.emptyFolders = emptyFolders;
    sorted.drawings = {QStringLiteral("/taken.cdr")}; // taken drawings are not mentioned
    QCOMPARE(BatchIntake::leftOutMessage(sorted), message);
}

void BatchRulesTest::summary_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty batch") << 0 << 0 << 0 << QString();
    QTest::newRow("all done") << 5 << 0 << 0 << "5 done";
    QTest::newRow("done and failed") << 4 << 1 << 0 << "4 done, 1 failed";
    // A count of zero done is left out when there are only failures, but the next row keeps "0
    // done" while files are still to go. Zero failed and zero remaining are not mentioned in any
    // row.
    QTest::newRow("only failures") << 0 << 2 << 0 << "2 failed";
    QTest::newRow("just started") << 0 << 0 << 3 << "0 done, 3 to go";
    QTest::newRow("under way") << 2 << 1 << 3 << "2 done, 1 failed, 3 to go";
}

void BatchRulesTest::summary()
{
    QFETCH(int, done);
    QFETCH(int, failed);
    QFETCH(int, remaining);
    QFETCH(QString, text);
    QCOMPARE(batchSummaryText(done, failed, remaining), text);
}

// This main creates only a QCoreApplication. A test added here that makes a widget would abort, as
// widgets need a QApplication.
QTEST_GUILESS_MAIN(BatchRulesTest)
#include "BatchRulesTest.moc"
