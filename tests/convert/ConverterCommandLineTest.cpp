/*
 * Parses argument strings with ConverterCommandLine and checks what follows from them: the action
 * and its error text, the conversion options, the help text and the line reported for a finished
 * drawing. Most tests are table driven, each _data() method filling the rows that the method of
 * the same name fetches. parsed() turns a row's string into a command line, while finished() and
 * refusedWithPictures() build conversion results by hand, so no drawing is converted. Only the
 * last test touches the disk, to make writing a stored picture fail.
 */
#include "conversion/CDR2SVG.h"
#include "export/ExportFormats.h"
#include "tools/convert/ConverterCommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tessaly::ArchiveConversion;
using tessaly::ConverterCommandLine;
using tessaly::ExistingOutput;
using tessaly::ExportFormat;
using Action = ConverterCommandLine::Action;

// QTest::addColumn and QFETCH carry values by meta type. The macro specialises a template, so it
// stands at global scope, ahead of the tests that use these types as columns.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(tessaly::ExportFormat)
Q_DECLARE_METATYPE(tessaly::ExistingOutput)
Q_DECLARE_METATYPE(tessaly::ArchiveConversion::DrawingResult)

namespace {

// The --jobs default the tests pass, so that no row depends on the machine.
constexpr int idealJobs = 7;

// Splits at spaces and knows no quoting, so no single argument may contain a space. Runs of spaces
// leave no empty arguments, and an empty string leaves just the program name, which comes first as
// in a real argument list.
ConverterCommandLine parsed(const QString &arguments)
{
    QStringList list{QStringLiteral("tessaly-convert")};
    list += arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return ConverterCommandLine::parse(list, idealJobs);
}

// Fills in just the path and the status; callers add the result fields their case needs. The path
// has a folder, art/, while the expected lines begin with "logo.cdr", so the rows also show that
// the folder is left out.
ArchiveConversion::DrawingResult finished(ArchiveConversion::Status status)
{
    ArchiveConversion::DrawingResult drawing;
    drawing.drawing = QStringLiteral("art/logo.cdr");
    drawing.status = status;
    return drawing;
}

// A CorelDRAW X7 file the reader refused that stores pictures of `pages` pages.
ArchiveConversion::DrawingResult refusedWithPictures(int pages)
{
    ArchiveConversion::DrawingResult drawing = finished(ArchiveConversion::Status::Failed);
    drawing.result.facts.formType = QStringLiteral("CDRH");
    for (int page = 1; page <= pages; ++page)
        drawing.result.facts.storedPictures.append(QStringLiteral("previews/page%1.png").arg(page));
    // The text is made from the facts, so form type and pictures must be filled in first.
    drawing.result.error = tessaly::CDR2SVG::unreadableDrawingText(drawing.result.facts);
    // This flag, not the list of pictures, lets the line mention stored pictures: the "not
    // written, stored pictures" row clears it, keeps the list and expects no such words.
    drawing.result.unreadableDrawing = true;
    return drawing;
}

} // namespace

class ConverterCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void argumentsDecideTheAction_data();
    void argumentsDecideTheAction();
    void conversionSettingsComeFromTheFlags_data();
    void conversionSettingsComeFromTheFlags();
    void helpListsTheFormatsOfTheTable();
    void linesForFinishedDrawings_data();
    void linesForFinishedDrawings();
    void storedPicturesAreWrittenOnlyWhenAsked();
};

void ConverterCommandLineTest::argumentsDecideTheAction_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<Action>("action");
    // The bare message, without the program name and the pointer to --help that usageError() puts
    // around it.
    QTest::addColumn<QString>("error");

    // Nothing here creates a.cdr: Convert is expected from the arguments alone, whether or not the
    // drawing exists.
    QTest::newRow("a drawing") << "a.cdr" << Action::Convert << QString();
    QTest::newRow("no drawing") << "" << Action::Usage << "no drawing given";
    QTest::newRow("only flags") << "--to pdf -o out" << Action::Usage << "no drawing given";
    // "--to txt" is an error by itself, as a row below shows, and no drawing is given either;
    // --help must still win over both.
    QTest::newRow("help wins over the rest") << "--to txt --help" << Action::Help << QString();
    QTest::newRow("version") << "--version" << Action::Version << QString();
    QTest::newRow("unknown option") << "--bogus a.cdr" << Action::Usage << "Unknown option 'bogus'.";
    QTest::newRow("option without its value") << "a.cdr --to" << Action::Usage << "Missing value after '--to'.";
    QTest::newRow("unknown format")
        << "--to txt a.cdr" << Action::Usage << "Unknown output format \"txt\": use svg, pdf, png, xhtml";
    // 300 is a resolution that PNG accepts, so it is the pdf format that makes this fail.
    QTest::newRow("resolution without png")
        << "--to pdf --dpi 300 a.cdr" << Action::Usage << "--dpi and --background apply to PNG output only";
    // PNG is chosen so that the range check is reached; 0 lies just below the lowest allowed
    // value, 1.
    QTest::newRow("resolution out of range")
        << "--to png --dpi 0 a.cdr" << Action::Usage << "--dpi 0: give a resolution from 1 to 2400 dots per inch";
    QTest::newRow("unknown background")
        << "--to png --background grey a.cdr" << Action::Usage << "--background grey: use white or transparent";
    QTest::newRow("page list") << "--pages 3-1 a.cdr" << Action::Usage
                               << "--pages 3-1: \"3-1\" runs backwards; write 1-3";
    QTest::newRow("force and skip")
        << "--force --skip-existing a.cdr" << Action::Usage << "--force and --skip-existing contradict each other";
    QTest::newRow("no jobs") << "-j 0 a.cdr" << Action::Usage << "--jobs takes a whole number of at least 1, not \"0\"";
    QTest::newRow("jobs not a number")
        << "--jobs=many a.cdr" << Action::Usage << "--jobs takes a whole number of at least 1, not \"many\"";
    // "-2" must be taken as the value of --jobs and not as an unknown option, so the message
    // quotes it.
    QTest::newRow("negative jobs")
        << "--jobs -2 a.cdr" << Action::Usage << "--jobs takes a whole number of at least 1, not \"-2\"";
    // --info converts nothing, so the conversion flags are not checked.
    QTest::newRow("info ignores conversion flags") << "--info --to txt --force --skip-existing a.cdr" << Action::Info
                                                   << QString();
    QTest::newRow("info needs a drawing") << "--info" << Action::Usage << "no drawing given";
}

void ConverterCommandLineTest::argumentsDecideTheAction()
{
    QFETCH(QString, arguments);
    QFETCH(Action, action);
    QFETCH(QString, error);

    const ConverterCommandLine commandLine = parsed(arguments);
    QCOMPARE(commandLine.action, action);
    QCOMPARE(commandLine.error, error);
    // Other actions leave the error empty, so the full usage line is checked for usage errors
    // alone.
    if (action == Action::Usage)
        QCOMPARE(commandLine.usageError(), QStringLiteral("tessaly-convert: %1 (see --help)").arg(error));
}

void ConverterCommandLineTest::conversionSettingsComeFromTheFlags_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<ExistingOutput>("existing");
    QTest::addColumn<bool>("skipExisting");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("manifest");
    QTest::addColumn<bool>("storedPreviews");
    QTest::addColumn<QStringList>("drawings");

    QTest::newRow("defaults") << "a.cdr" << ExportFormat::Svg << QString() << ExistingOutput::Refuse << false
                              << idealJobs << 150.0 << QString() << false << QStringList{"a.cdr"};
    // Also shows that the format name is matched regardless of case, and that several drawings
    // keep their order.
    QTest::newRow("png at 300 dpi, replacing")
        << "--to PNG --dpi 300 --force -o out a.cdr b.cdr" << ExportFormat::Png << "out" << ExistingOutput::Replace
        << false << idealJobs << 300.0 << QString() << false << QStringList{"a.cdr", "b.cdr"};
    // Skipping is a flag of its own: the rule for existing output stays Refuse, and only --force
    // turns it into Replace.
    QTest::newRow("archive run") << "--skip-existing -j 3 --manifest run.jsonl --stored-preview --to xhtml a.cdr"
                                 << ExportFormat::Xhtml << QString() << ExistingOutput::Refuse << true << 3 << 150.0
                                 << "run.jsonl" << true << QStringList{"a.cdr"};
    // Values joined with "=" work for long options, and "svg" after them is a drawing although it
    // is also a format's name.
    QTest::newRow("a drawing named like a format") << "--to=pdf --outdir=o svg" << ExportFormat::Pdf << "o"
                                                   << ExistingOutput::Refuse << false << idealJobs << 150.0
                                                   << QString() << false << QStringList{"svg"};
}

void ConverterCommandLineTest::conversionSettingsComeFromTheFlags()
{
    QFETCH(QString, arguments);
    QFETCH(ExportFormat, format);
    QFETCH(QString, outputFolder);
    QFETCH(ExistingOutput, existing);
    QFETCH(bool, skipExisting);
    QFETCH(int, jobs);
    QFETCH(double, dpi);
    QFETCH(QString, manifest);
    QFETCH(bool, storedPreviews);
    QFETCH(QStringList, drawings);

    const ConverterCommandLine commandLine = parsed(arguments);
    QCOMPARE(commandLine.action, Action::Convert);
    QCOMPARE(commandLine.options.format, format);
    QCOMPARE(commandLine.options.outputFolder, outputFolder);
    QCOMPARE(commandLine.options.existing, existing);
    QCOMPARE(commandLine.options.skipExisting, skipExisting);
    QCOMPARE(commandLine.options.jobs, jobs);
    QCOMPARE(commandLine.options.raster.dpi, dpi);
    QCOMPARE(commandLine.manifestPath, manifest);
    QCOMPARE(commandLine.writeStoredPreviews, storedPreviews);
    QCOMPARE(commandLine.drawings, drawings);
    // The program's own first workers are forked copies of it.
    QVERIFY(commandLine.options.worker.forkFirstWorkers);
    // Parsing only notes the manifest's path: options.manifest stays unset even in the row that
    // names run.jsonl.
    QVERIFY(!commandLine.options.manifest);
}

void ConverterCommandLineTest::helpListsTheFormatsOfTheTable()
{
    const QString help = parsed(QStringLiteral("--help")).helpText;
    for (const tessaly::ExportFormats::Format &row : tessaly::ExportFormats::all()) {
        const bool offered = row.places & tessaly::ExportFormats::ConverterProgram;
        // The line break, the two spaces and the space after the name match an entry of the format
        // list, not the same word elsewhere in the help.
        const QString entry = QStringLiteral("\n  %1 ").arg(QLatin1String(row.name));
        // Compared both ways: a format the table does not offer to this program must be absent
        // from the list.
        QCOMPARE(help.contains(entry), offered);
    }
    QVERIFY(help.contains(QStringLiteral("--to <FORMAT>")));
    QVERIFY(help.contains(QStringLiteral("Write <FORMAT>: svg|pdf|png|xhtml")));
    // The default mark must end the entry directly before pdf, which ties it to a place in the
    // list and not just to the text.
    QVERIFY(help.contains(QStringLiteral("(the default)\n  pdf ")));
    // The number of jobs passed to parse() must reach the help, here as "7 here).".
    QVERIFY(help.contains(QStringLiteral("%1 here).").arg(idealJobs)));
}

void ConverterCommandLineTest::linesForFinishedDrawings_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<ArchiveConversion::DrawingResult>("drawing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isError");

    ArchiveConversion::DrawingResult onePage = finished(ArchiveConversion::Status::Converted);
    onePage.result.outputPaths = QStringList{"out/logo.svg"};
    onePage.result.pageCount = onePage.result.writtenPageCount = 1;
    QTest::newRow("one page") << "a.cdr" << onePage << "logo.cdr -> out/logo.svg (1 page)\n" << false;

    ArchiveConversion::DrawingResult threePages = onePage;
    threePages.result.outputPaths = QStringList{"out/logo-1.svg", "out/logo-2.svg", "out/logo-3.svg"};
    threePages.result.pageCount = threePages.result.writtenPageCount = 3;
    // With several outputs the line names just the first and the last path, so its length does not
    // grow with the pages.
    QTest::newRow("three pages") << "a.cdr" << threePages << "logo.cdr -> out/logo-1.svg … out/logo-3.svg (3 pages)\n"
                                 << false;

    // The copy keeps pageCount at 3 while writtenPageCount drops to 2, and differing counts give
    // "2 of 3 pages" instead of "3 pages".
    ArchiveConversion::DrawingResult somePages = threePages;
    somePages.result.outputPaths = QStringList{"out/logo-2.svg", "out/logo-3.svg"};
    somePages.result.writtenPageCount = 2;
    QTest::newRow("pages chosen") << "--pages 2- a.cdr" << somePages
                                  << "logo.cdr -> out/logo-2.svg … out/logo-3.svg (2 of 3 pages)\n" << false;

    ArchiveConversion::DrawingResult skipped = finished(ArchiveConversion::Status::Skipped);
    // The skipped line takes its path from outputPath; outputPaths stays empty, as nothing was
    // written.
    skipped.result.outputPath = QStringLiteral("out/logo.svg");
    QTest::newRow("skipped") << "--skip-existing a.cdr" << skipped << "logo.cdr: skipped, out/logo.svg exists\n"
                             << false;

    ArchiveConversion::DrawingResult taken = finished(ArchiveConversion::Status::Failed);
    // Marks a failure caused by the output's name, which is what brings the advice to use --force.
    taken.result.outputRefused = true;
    taken.result.error = QStringLiteral("out/logo.svg already exists");
    QTest::newRow("name taken") << "a.cdr" << taken << "logo.cdr: out/logo.svg already exists; use --force to replace it\n"
                                << true;
    // outputRefused is still set in this copy, but the row already passes --force, so advising it
    // again would be no help.
    ArchiveConversion::DrawingResult protectedName = taken;
    protectedName.result.error = QStringLiteral("out/logo.svg was written by this run");
    QTest::newRow("protected even with --force")
        << "--force a.cdr" << protectedName << "logo.cdr: out/logo.svg was written by this run\n" << true;

    ArchiveConversion::DrawingResult broken = finished(ArchiveConversion::Status::Failed);
    broken.result.error = QStringLiteral("The drawing could not be read");
    QTest::newRow("failed") << "a.cdr" << broken << "logo.cdr: The drawing could not be read\n" << true;

    QTest::newRow("refused, one stored picture")
        << "a.cdr" << refusedWithPictures(1)
        << "logo.cdr: A CorelDRAW file this reader cannot read (CorelDRAW X7 drawing). It holds CorelDRAW's own "
           "picture of 1 page; --stored-preview writes it as logo-preview-1.png\n"
        << true;
    // Three pictures change "it" to "them", and only the first file name is given, followed by an
    // ellipsis. The names come from the drawing's own name: logo.cdr gives logo-preview-1.png.
    QTest::newRow("refused, three stored pictures")
        << "a.cdr" << refusedWithPictures(3)
        << "logo.cdr: A CorelDRAW file this reader cannot read (CorelDRAW X7 drawing). It holds CorelDRAW's own "
           "picture of 3 pages; --stored-preview writes them as logo-preview-1.png …\n"
        << true;
    // Read, but its output could not be written: no word about pictures.
    ArchiveConversion::DrawingResult unwritable = refusedWithPictures(1);
    unwritable.result.error = QStringLiteral("cannot write out/logo.svg: No space left on device");
    unwritable.result.unreadableDrawing = false;
    QTest::newRow("not written, stored pictures")
        << "a.cdr" << unwritable << "logo.cdr: cannot write out/logo.svg: No space left on device\n" << true;
}

void ConverterCommandLineTest::linesForFinishedDrawings()
{
    QFETCH(QString, arguments);
    QFETCH(ArchiveConversion::DrawingResult, drawing);
    QFETCH(QString, text);
    QFETCH(bool, isError);

    // The row's arguments matter only for their flags; the a.cdr in them is not the drawing
    // reported on.
    const ConverterCommandLine::Line line = parsed(arguments).lineFor(drawing);
    QCOMPARE(line.text, text);
    QCOMPARE(line.isError, isError);
}

void ConverterCommandLineTest::storedPicturesAreWrittenOnlyWhenAsked()
{
    // The drawing is no zip, so writing its pictures fails: the line says
    // so, and only when --stored-preview asked for them.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("logo.cdr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    // The facts claim one stored picture, so there is something to write when the option asks for
    // it; the file's four bytes then make that fail.
    ArchiveConversion::DrawingResult drawing = refusedWithPictures(1);
    // Replaces the made-up art/logo.cdr with the file just written, so that the attempt meets a
    // real file without pictures.
    drawing.drawing = path;

    const QString asked =
        parsed(QStringLiteral("--stored-preview -o %1 a.cdr").arg(folder.path())).lineFor(drawing).text;
    QVERIFY2(asked.contains(QStringLiteral("; its stored pictures were not written: ")), qPrintable(asked));
    // The option was given, so the line must not advise using it.
    QVERIFY(!asked.contains(QStringLiteral("--stored-preview writes")));
    // Previews would go to this same folder because of -o, so a file left behind by the failed
    // attempt would show up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"logo.cdr"});

    // The note can be checked without any files, since it is made from the paths and an error
    // text, here empty. One path gives "picture was", two give "pictures were" with the paths
    // joined by commas.
    QCOMPARE(ConverterCommandLine::storedPicturesWrittenNote({"o/a-preview-1.png"}, QString()),
             QStringLiteral("; its stored picture was written: o/a-preview-1.png"));
    QCOMPARE(ConverterCommandLine::storedPicturesWrittenNote({"a-preview-1.png", "a-preview-2.png"}, QString()),
             QStringLiteral("; its stored pictures were written: a-preview-1.png, a-preview-2.png"));
}

QTEST_GUILESS_MAIN(ConverterCommandLineTest)
#include "ConverterCommandLineTest.moc"
