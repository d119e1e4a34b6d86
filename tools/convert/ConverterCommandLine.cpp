/*
 * Turns the converter's arguments into one ConverterCommandLine value and words what is printed
 * for each drawing. Parsing registers the options, takes the help text, then settles help, version
 * and info before the conversion flags are checked; the first thing wrong ends it with a Usage
 * action and its reason. The same value later serves the reporting side, where lineFor picks the
 * wording from a drawing's status and from the options stored while parsing. That step can also
 * write preview files, while the other text functions only build strings.
 */
#include "tools/convert/ConverterCommandLine.h"

#include "conversion/CDR2SVG.h"
#include "export/ConversionOptions.h"
#include "export/ExportFormats.h"
#include "export/StoredPreview.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace tessaly {

namespace {

// Registering and reading the format flag both use this name, so the two cannot drift apart. It
// has no dashes, as QCommandLineParser expects.
const QString formatOption = QStringLiteral("to");
// The help text, the registered option and the reader all take this one value, so the default the
// help names is the one that applies.
const ExportFormat defaultFormat = ExportFormats::defaultAt(ExportFormats::ConverterProgram);

// One source for the format list, shared by the help text, the option and its check: a format
// accepted here is also one the help lists.
QList<ExportFormat> formats()
{
    return ExportFormats::offeredAt(ExportFormats::ConverterProgram);
}

QString description()
{
    // The arg call binds to the first literal only, before the pieces are joined. A percent sign
    // in the format list or in the later text is therefore never taken for a placeholder.
    return QStringLiteral("Converts CorelDRAW drawings (.cdr) and Corel Presentation Exchange files\n"
                          "(.cmx) into %1 files.\n"
                          "\n"
                          "Each drawing FILE.cdr is written into DIR, the drawing's own folder unless\n"
                          "-o is given (created when missing):\n")
               .arg(ExportFormats::titles(formats()))
        + ExportFormats::helpList(formats(), defaultFormat)
        + QStringLiteral(
               "\n"
               "--pages LIST writes only those pages (1,3-5; 7- to the last page): the\n"
               "files keep the drawing's page numbers (FILE-3.svg), a PDF holds them.\n"
               "\n"
               "An existing file is never replaced unless --force is given: the drawing\n"
               "fails with \"FILE already exists; use --force to replace it\". A link at the\n"
               "output name is never followed; --force replaces the link itself. Nothing\n"
               "replaces a drawing of the same run or a file the run has written (two\n"
               "drawings with one base name). A file appears complete or not at all, and a\n"
               "drawing that fails leaves nothing behind. ^C or SIGTERM stops at once:\n"
               "the drawings being converted leave nothing, finished ones stay.\n"
               "\n"
               "Drawings are read several at a time (--jobs), each in a worker process\n"
               "that reads many drawings in turn. One line is printed per drawing, in the\n"
               "order given, and a count at the end when there are several. A drawing\n"
               "that fails does not stop the others. --skip-existing leaves out drawings\n"
               "whose output exists, so a rerun converts only what is missing;\n"
               "--manifest appends one JSON line per drawing to FILE as it finishes; a\n"
               "line that cannot be written whole is taken back, and a name that is not\n"
               "UTF-8 reads with U+FFFD, its bytes in base64 in input_bytes and\n"
               "outputs_bytes. FILE must be a regular file (created when missing).\n"
               "\n"
               "A CorelDRAW file this reader cannot read fails with the release that\n"
               "wrote it, and so does one with a page that reads blank while the picture\n"
               "CorelDRAW stored of that page shows a drawing; when CorelDRAW stored\n"
               "pictures of its pages in it, the message says so, and --stored-preview\n"
               "writes them as DIR/FILE-preview-1.png, ... (the author's pictures, not a\n"
               "conversion: the drawing still counts as failed).\n"
               "\n"
               "--info converts nothing: it prints one JSON object a line per drawing,\n"
               "read by the worker as for a conversion: file, read (true or false), error,\n"
               "format, container, formType, version (the CorelDRAW release), fileSize,\n"
               "pageCount, pages (widthMm, heightMm, widthPt, heightPt), layers (null:\n"
               "libcdr does not report them), bitmaps (count, pixels), storedPictures,\n"
               "metadata, and fonts: each family the drawing names with the face drawn\n"
               "for it here and its match, installed, metric-compatible or fallback.\n"
               "\n"
               "Exit status: 0 when every drawing was converted or skipped, 1 when any\n"
               "failed or the manifest could not be written, 2 when the command line is\n"
               "wrong, 128 + the signal when interrupted.");
}

// The flags of this program besides the conversion flags.
struct ProgramOptions
{
    // Has no initializer here because its help text quotes the processor count, which only the
    // constructor knows.
    QCommandLineOption jobs;
    QCommandLineOption skip{QStringLiteral("skip-existing"),
                            QStringLiteral("Leave out drawings whose output exists already (reported as skipped).")};
    QCommandLineOption manifest{
        QStringLiteral("manifest"),
        QStringLiteral("Append one JSON line per drawing to <FILE>: input, outputs, pages, status, error, "
                       "milliseconds."),
        QStringLiteral("FILE")};
    QCommandLineOption info{
        QStringLiteral("info"),
        QStringLiteral("Convert nothing; print one JSON line per drawing: format, version, pages, bitmaps, "
                       "stored pictures, metadata, fonts and the faces drawn for them here.")};
    QCommandLineOption storedPreview{
        QStringLiteral("stored-preview"),
        QStringLiteral("For a drawing that cannot be read, write the pictures of its pages CorelDRAW stored in "
                       "it as FILE-preview-N.png.")};

    explicit ProgramOptions(int idealJobs)
        : jobs(QStringList{QStringLiteral("j"), QStringLiteral("jobs")},
               QStringLiteral("Read <N> drawings at a time (default: the number of processors, %1 here).")
                   .arg(idealJobs),
               QStringLiteral("N"))
    {
    }
};

// Takes the value by copy and changes only the action and the error, so what was filled in before
// stays, the help text included. After a late error the options may be half filled; with this
// action only the error counts.
ConverterCommandLine usage(ConverterCommandLine commandLine, const QString &error)
{
    commandLine.action = ConverterCommandLine::Action::Usage;
    commandLine.error = error;
    return commandLine;
}

// The conversion flags and this program's own, checked together.
ConverterCommandLine readConversion(ConverterCommandLine commandLine, const QCommandLineParser &parser,
                                    const ProgramOptions &flags, int idealJobs)
{
    QString optionError;
    const std::optional<ConversionOptions> conversion =
        ConversionOptions::fromParser(parser, formatOption, formats(), defaultFormat, &optionError);
    // An empty result means the shared flags were wrong, and optionError then holds the reason for
    // the user.
    if (!conversion)
        return usage(commandLine, optionError);
    // A reference into the by-value parameter: what is set through it travels back with the
    // returned commandLine.
    ArchiveConversion::Options &options = commandLine.options;
    options.outputFolder = conversion->outputFolder;
    options.format = conversion->format;
    options.raster = conversion->raster;
    options.pages = conversion->pages;
    // This program reads drawings with the worker's own code: its first
    // workers are forked copies of it, which spares a second start-up.
    options.worker.forkFirstWorkers = true;
    options.existing = conversion->replaceExisting ? ExistingOutput::Replace : ExistingOutput::Refuse;
    options.skipExisting = parser.isSet(flags.skip);
    // One flag overwrites existing outputs and the other leaves their drawings out, so no order of
    // precedence would honour both.
    if (conversion->replaceExisting && options.skipExisting)
        return usage(commandLine, QStringLiteral("--force and --skip-existing contradict each other"));
    // Starts as true because toInt, which sets it, runs only when the flag is given. "abc" or a
    // number too large for an int makes it false; "0" and "-2" convert well and are caught by the
    // lower bound instead.
    bool jobsValid = true;
    options.jobs = parser.isSet(flags.jobs) ? parser.value(flags.jobs).toInt(&jobsValid) : idealJobs;
    if (!jobsValid || options.jobs < 1)
        return usage(commandLine, QStringLiteral("--jobs takes a whole number of at least 1, not \"%1\"")
                                      .arg(parser.value(flags.jobs)));
    // Without the flag this is an empty string, as the option declares no default, and main then
    // opens no manifest.
    commandLine.manifestPath = parser.value(flags.manifest);
    commandLine.writeStoredPreviews = parser.isSet(flags.storedPreview);
    // Set last: until every check has passed, the action is still the Usage it started with.
    commandLine.action = ConverterCommandLine::Action::Convert;
    return commandLine;
}

} // namespace

// Uses the parser's parse, not process, which would print and exit by itself; here each outcome
// comes back as an action for main to carry out.
ConverterCommandLine ConverterCommandLine::parse(const QStringList &arguments, int idealJobs)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const ProgramOptions flags(idealJobs);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    ConversionOptions::addOptions(parser, formatOption, formats(), defaultFormat);
    parser.addOptions({flags.jobs, flags.skip, flags.manifest, flags.info, flags.storedPreview});
    parser.addPositionalArgument(QStringLiteral("FILE.cdr"), QStringLiteral("The drawings to convert."),
                                 QStringLiteral("FILE.cdr..."));

    ConverterCommandLine commandLine;
    // Must follow every registration above, since the text lists only what the parser knows by
    // now. Taken before parsing, it is present in every result.
    commandLine.helpText = parser.helpText();
    // Fails on an unknown option or a missing value, and comes before the help check: "--help
    // --bogus" is reported as an error.
    if (!parser.parse(arguments))
        return usage(commandLine, parser.errorText());
    // Help and version are settled before the drawings are counted, because both are valid without
    // any. If both are given, help wins.
    if (parser.isSet(help)) {
        commandLine.action = Action::Help;
        return commandLine;
    }
    if (parser.isSet(version)) {
        commandLine.action = Action::Version;
        return commandLine;
    }
    commandLine.drawings = parser.positionalArguments();
    if (commandLine.drawings.isEmpty())
        return usage(commandLine, QStringLiteral("no drawing given"));
    // --info reads the drawings only: the conversion flags do not matter.
    if (parser.isSet(flags.info)) {
        // Returning here skips the value checks, so "--info --jobs 0 a.cdr" is accepted, while an
        // unknown option has already failed above.
        commandLine.action = Action::Info;
        return commandLine;
    }
    return readConversion(commandLine, parser, flags, idealJobs);
}

QString ConverterCommandLine::usageError() const
{
    return QStringLiteral("tessaly-convert: %1 (see --help)").arg(error);
}

QString ConverterCommandLine::versionText()
{
    // Relies on the application's name and version having been set, which main does before it
    // parses.
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

QString ConverterCommandLine::filesText(const QStringList &paths)
{
    // An empty list gives an empty string, since value(0) tolerates a missing element where
    // first() would not. Three paths show only the first and the last.
    return paths.size() > 1 ? paths.first() + QStringLiteral(" … ") + paths.last() : paths.value(0);
}

QString ConverterCommandLine::pagesText(int pageCount, int writtenPageCount)
{
    const QString all = pageCount == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pageCount);
    // The plural follows the total, not the number written: 1 of 3 gives "1 of 3 pages".
    return writtenPageCount == pageCount ? all : QStringLiteral("%1 of %2").arg(writtenPageCount).arg(all);
}

QString ConverterCommandLine::storedPictureHint(const QString &drawing, int pictures)
{
    // Both values go into a single arg call, which replaces in one pass, so a file name containing
    // "%2" is left as it is. The folder given to outputPathFor does not matter, as only the file
    // name is kept.
    return QStringLiteral("; --stored-preview writes %1 as %2")
        .arg(pictures == 1 ? QStringLiteral("it") : QStringLiteral("them"),
             QFileInfo(StoredPreview::outputPathFor(drawing, QString(), 1)).fileName()
                 + (pictures == 1 ? QString() : QStringLiteral(" …")));
}

QString ConverterCommandLine::storedPicturesWrittenNote(const QStringList &written, const QString &error)
{
    // An empty list is what counts as failure; error is not looked at once at least one picture
    // was written.
    if (written.isEmpty())
        return QStringLiteral("; its stored pictures were not written: ") + error;
    return QStringLiteral("; its stored %1 written: %2")
        .arg(written.size() == 1 ? QStringLiteral("picture was") : QStringLiteral("pictures were"),
             written.join(QStringLiteral(", ")));
}

// Call it once per finished drawing: despite being const, it can write the stored pictures to
// disk. Whatever is neither Converted nor Skipped is worded as a failure.
ConverterCommandLine::Line ConverterCommandLine::lineFor(const ArchiveConversion::DrawingResult &drawing) const
{
    const QString name = QFileInfo(drawing.drawing).fileName();
    const FileConverter::Result &result = drawing.result;
    if (drawing.status == ArchiveConversion::Status::Converted)
        return {QStringLiteral("%1 -> %2 (%3)\n")
                    .arg(name, filesText(result.outputPaths), pagesText(result.pageCount, result.writtenPageCount)),
                false};
    if (drawing.status == ArchiveConversion::Status::Skipped)
        return {QStringLiteral("%1: skipped, %2 exists\n").arg(name, result.outputPath), false};
    // Only for a drawing the reader could not read (in full): one that was
    // read but whose output could not be written gets no word about pictures.
    QString pictures;
    const int pictureCount = CDR2SVG::storedPagePictureCount(result.facts);
    if (pictureCount > 0 && result.unreadableDrawing) {
        if (writeStoredPreviews) {
            QString error;
            // The pictures get the same folder and the same rule for existing files as the
            // conversion. Writing them does not change the outcome: the line is still an error.
            const QStringList written =
                StoredPreview::write(drawing.drawing, options.outputFolder, options.existing, &error);
            pictures = storedPicturesWrittenNote(written, error);
        } else {
            pictures = storedPictureHint(drawing.drawing, pictureCount);
        }
    }
    // The hint appears only when the output was refused and --force was not in effect; otherwise
    // it would advise what the user already did.
    const bool suggestForce = result.outputRefused && options.existing != ExistingOutput::Replace;
    // Joined with plus signs rather than placeholders, so percent signs in the name or the reason
    // print unchanged.
    return {name + QStringLiteral(": ") + result.error + pictures
                + (suggestForce ? QStringLiteral("; use --force to replace it\n") : QStringLiteral("\n")),
            true};
}

} // namespace tessaly
