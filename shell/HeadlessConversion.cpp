/*
 * Converts drawings from the command line by driving a BatchConverter without a window. The
 * arguments are first scanned for the conversion option, then parsed into HeadlessOptions, and
 * these configure one converter that is given the files one at a time. A local event loop turns
 * each asynchronous conversion into a blocking step, after which the record's result is printed.
 * The option name and the batch's format list are shared by the usage line, the help text and the
 * parser, so the three agree.
 */
#include "shell/HeadlessConversion.h"

#include "worker/ConversionWorker.h"
#include "shell/BatchConverter.h"
#include "export/ConversionOptions.h"
#include "export/InterruptionWatcher.h"
#include "export/UnixSignalWatcher.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include <csignal>

namespace tessaly {

namespace {
// Kept without dashes, the form QCommandLineParser expects; the scan for a conversion request adds
// them itself.
const QString convertOptionName = QStringLiteral("convert-to");

// ", which also writes xhtml": the formats only tessaly-convert writes.
QString converterOnlyFormatsText()
{
    // Empty when the batch offers every format the converter program does. Otherwise the text
    // opens with a comma, because the help puts it straight after "tessaly-convert" and before the
    // full stop.
    QStringList names;
    for (const ExportFormat format : ExportFormats::offeredAt(ExportFormats::ConverterProgram)) {
        if (!batchOutputFormats().contains(format))
            names.append(ExportFormats::name(format));
    }
    return names.isEmpty() ? QString() : QStringLiteral(", which also writes ") + names.join(QStringLiteral(" and "));
}

} // namespace

QString headlessUsageLine()
{
    return QStringLiteral("tessaly %1 FILE.cdr...")
        .arg(ConversionOptions::synopsis(convertOptionName, batchOutputFormats()));
}

QString headlessHelpText()
{
    // The seven spaces after the line break equal the width of "Usage: ", so both usage lines
    // start in the same column.
    return QStringLiteral("Usage: tessaly [--verbose] [FILE.cdr...]\n       ") + headlessUsageLine()
        + QStringLiteral("\n")
        + QStringLiteral(
               "\n"
               "Without --convert-to, opens the drawings in the viewer; --verbose prints\n"
               "its diagnostic lines (the logging category tessaly.diagnostics, also\n"
               "QT_LOGGING_RULES=\"tessaly.diagnostics=true\").\n"
               "\n"
               "--convert-to converts each drawing FILE.cdr without any window into\n")
        + ExportFormats::helpList(batchOutputFormats(), std::nullopt)
        + QStringLiteral(
               "\n"
               "--pages LIST writes only those pages (1,3-5; 7- to the last): the files\n"
               "keep the drawing's page numbers (FILE-3.svg), a PDF holds those pages.\n"
               "DIR is the drawing's own folder unless --outdir is given; it is created\n"
               "when missing. One line is printed per drawing. The flags are those of\n"
               "tessaly-convert")
        + converterOnlyFormatsText()
        + QStringLiteral(
               ".\n"
               "\n"
               "An existing file is never replaced unless --force is given: the drawing fails\n"
               "with \"FILE already exists; use --force to replace it\". A link at the output\n"
               "name is never followed; --force replaces the link itself. Nothing replaces a\n"
               "drawing of the same run or a file the run has written (two drawings with one\n"
               "base name). A file appears complete or not at all, and a drawing that fails\n"
               "leaves nothing behind. ^C or SIGTERM stops at once: the drawing being\n"
               "converted leaves nothing, finished ones stay.\n"
               "\n"
               "Exit status: 0 when every drawing was converted, 1 otherwise, 2 when the\n"
               "command line is wrong, 128 + the signal when interrupted.\n");
}

// A plain scan that works before any parser exists. It accepts "--convert-to" and
// "--convert-to=pdf", but not a longer word such as "--convert-tool", since only an equals sign
// may follow the name.
bool isHeadlessConversionRequest(const QStringList &arguments)
{
    const QString option = QStringLiteral("--") + convertOptionName;
    for (const QString &argument : arguments) {
        if (argument == option || argument.startsWith(option + QLatin1Char('=')))
            return true;
    }
    return false;
}

std::optional<HeadlessOptions> parseHeadlessArguments(const QStringList &arguments, QString *errorText)
{
    QCommandLineParser parser;
    // Makes a word after a single dash one long option: "-outdir" means "--outdir" rather than a
    // bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Takes the same option name, formats and default as fromParser below; the two calls have to
    // be changed together.
    ConversionOptions::addOptions(parser, convertOptionName, batchOutputFormats(),
                                  ExportFormats::defaultAt(ExportFormats::Batch));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("CorelDRAW drawings."));
    if (!parser.parse(arguments)) {
        *errorText = parser.errorText();
        return std::nullopt;
    }
    const std::optional<ConversionOptions> conversion = ConversionOptions::fromParser(
        parser, convertOptionName, batchOutputFormats(), ExportFormats::defaultAt(ExportFormats::Batch), errorText);
    if (!conversion)
        return std::nullopt;
    if (parser.positionalArguments().isEmpty()) {
        *errorText = QStringLiteral("No drawing to convert");
        return std::nullopt;
    }
    // The files keep their order and repeats, as the run prints one line for each name given.
    return HeadlessOptions{*conversion, parser.positionalArguments()};
}

QString headlessResultLine(const QString &inputPath, bool ok, const QString &outputPath, const QString &errorText)
{
    // Both values go into one arg call, which fills the places in a single pass. Chained calls
    // would treat a "%2" inside a file name as a place to fill.
    return ok ? QStringLiteral("%1: Done: %2").arg(inputPath, outputPath)
              : QStringLiteral("%1: Error: %2").arg(inputPath, errorText);
}

int runHeadlessConversion(const HeadlessOptions &options, QTextStream &out)
{
    // One converter serves the whole run, so the drawings share its worker process and its record
    // of files already written, which keeps a later drawing from replacing an earlier one's
    // output.
    BatchConverter converter;
    converter.setOutputFormat(options.conversion.format);
    converter.setOutputFolder(options.conversion.outputFolder);
    converter.setExistingOutput(options.conversion.replaceExisting ? ExistingOutput::Replace : ExistingOutput::Refuse);
    converter.setRasterOptions(options.conversion.raster);
    converter.setPages(options.conversion.pages);

    // Interrupted (^C, logout): the file being converted stops at once and
    // loses its temporary bitmaps; the files after it are not started.
    // The exit status then says so, as a shell reports a process the signal
    // ended (130 for ^C, 143 for SIGTERM).
    int interruptingSignal = 0;
    // Declared after the variable its handler captures by reference, so the watcher is destroyed
    // first and the handler cannot outlive that variable.
    UnixSignalWatcher termination({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&termination, &UnixSignalWatcher::received, &termination, [&interruptingSignal](int signalNumber) {
        interruptingSignal = signalNumber;
        ConversionWorker::cancelAll();
    });

    // Every file gets its line, also one named twice: run each name as its own
    // record, one after another, in the order given.
    int failures = 0;
    for (const QString &file : options.files) {
        // Tested before each file: a signal during one conversion lets that file's line be
        // printed, then ends the run.
        if (interruptingSignal)
            break;
        // A fresh loop for each file; its connection to the converter goes away with it at the end
        // of the round.
        QEventLoop loop;
        QObject::connect(&converter, &BatchConverter::allFinished, &loop, &QEventLoop::quit);
        // Taken before adding, this is the place the new record will get. For a.cdr given twice
        // the indexes are 0 and 1: the first record has finished by then, so the second is not
        // skipped as already waiting.
        const int index = converter.count();
        converter.addRecords({makeBatchRecord(file)});
        // If the converter is already idle here, allFinished has been and gone, and a loop started
        // now would have nothing left to quit it.
        if (!converter.isIdle())
            loop.exec();
        const bool ok = batchRecordStatus(converter.recordAt(index)) == BatchStatusDone;
        // Qt::endl also flushes, so each line is visible as soon as its file is finished.
        out << headlessResultLine(file, ok, converter.outputPathAt(index), converter.errorTextAt(index)) << Qt::endl;
        if (!ok)
            ++failures;
    }
    // The signal outranks the failure count, even if it came during the last file and that file
    // was still written.
    if (interruptingSignal)
        return InterruptionWatcher::exitStatusFor(interruptingSignal);
    return failures == 0 ? 0 : 1;
}

} // namespace tessaly
