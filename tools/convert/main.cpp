// tessaly-convert: converts CorelDRAW drawings into SVG, PDF, PNG or XHTML
// files, as the viewer's Save and Export commands write them.

#include "conversion/LocalFileName.h"
#include "export/ConversionOptions.h"
#include "export/FileConverter.h"
#include "export/InterruptionWatcher.h"
#include "export/OutputRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <optional>
#include <cstdio>

using tessaly::ExistingOutput;
using tessaly::FileConverter;

namespace {

constexpr int exitAllConverted = 0;
constexpr int exitSomeFailed = 1;
constexpr int exitUsage = 2;

const char *const description =
    "Converts CorelDRAW drawings (.cdr) into SVG, PDF, PNG or XHTML files.\n"
    "\n"
    "Each drawing FILE.cdr is written into DIR, the drawing's own folder unless\n"
    "-o is given (created when missing):\n"
    "  svg    one standalone SVG file per page: DIR/FILE.svg for one page,\n"
    "         DIR/FILE-1.svg ... DIR/FILE-N.svg for N pages, sized in points; the\n"
    "         bitmaps go beside them as FILE-image-1.png, ... (the default)\n"
    "  pdf    DIR/FILE.pdf, one vector page per drawing page at its own size\n"
    "  png    one picture per page, named as for svg, the page's size at\n"
    "         --dpi (150 unless given; each side rounded to the nearest pixel)\n"
    "         on a white or transparent --background\n"
    "  xhtml  DIR/FILE.xhtml, every page inline as the viewer shows it, with\n"
    "         the bitmaps beside it as for svg\n"
    "\n"
    "An existing file is never replaced unless --force is given: the drawing\n"
    "fails with \"FILE already exists; use --force to replace it\". A link at the\n"
    "output name is never followed; --force replaces the link itself. Nothing\n"
    "replaces a drawing of the same run or a file the run has written (two\n"
    "drawings with one base name). A file appears complete or not at all, and a\n"
    "drawing that fails leaves nothing behind. ^C or SIGTERM stops at once:\n"
    "the drawing being converted leaves nothing, finished ones stay.\n"
    "\n"
    "One line is printed per drawing. A drawing that fails does not stop the\n"
    "others.\n"
    "\n"
    "Exit status: 0 when every drawing was converted, 1 when any failed,\n"
    "2 when the command line is wrong, 128 + the signal when interrupted.";

const QString formatOption = QStringLiteral("to");
const QList<tessaly::ExportFormat> formats{tessaly::ExportFormat::Svg, tessaly::ExportFormat::Pdf,
                                           tessaly::ExportFormat::Png, tessaly::ExportFormat::Xhtml};

// "out/a.svg", or "out/a-1.svg … out/a-3.svg" for several pages.
QString filesText(const QStringList &paths)
{
    return paths.size() > 1 ? paths.first() + QStringLiteral(" … ") + paths.last() : paths.value(0);
}

QString pagesText(int pageCount)
{
    return pageCount == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pageCount);
}

// Set by the interruption watcher's thread, read by the converting one.
std::atomic<int> interruptingSignal{0};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    tessaly::ConversionOptions::addOptions(parser, formatOption, formats, tessaly::ExportFormat::Svg);
    parser.addPositionalArgument(QStringLiteral("FILE.cdr"), QStringLiteral("The drawings to convert."),
                                 QStringLiteral("FILE.cdr..."));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Not QCoreApplication::arguments(): that loses names that are not UTF-8.
    if (!parser.parse(tessaly::LocalFileName::arguments(argc, argv))) {
        err << "tessaly-convert: " << parser.errorText() << " (see --help)\n";
        return exitUsage;
    }
    if (parser.isSet(helpOption))
        parser.showHelp(exitAllConverted);
    if (parser.isSet(versionOption))
        parser.showVersion();
    const QStringList drawings = parser.positionalArguments();
    if (drawings.isEmpty()) {
        err << "tessaly-convert: no drawing given (see --help)\n";
        return exitUsage;
    }
    QString optionError;
    const std::optional<tessaly::ConversionOptions> options =
        tessaly::ConversionOptions::fromParser(parser, formatOption, formats, tessaly::ExportFormat::Svg, &optionError);
    if (!options) {
        err << "tessaly-convert: " << optionError << " (see --help)\n";
        return exitUsage;
    }
    const bool replaceExisting = options->replaceExisting;

    // ^C, SIGTERM: the conversion under way stops (its worker is killed, its
    // bitmaps deleted) and fails like any other, which removes whatever it
    // had written; the drawings after it are not started.
    const tessaly::InterruptionWatcher interruption([](int signalNumber) {
        interruptingSignal = signalNumber;
        tessaly::IsolatedConversion::cancelAll();
    });

    tessaly::OutputRun run;
    for (const QString &drawing : drawings)
        run.addInput(drawing);
    int failures = 0;
    for (const QString &drawing : drawings) {
        if (interruptingSignal)
            break;
        const QString name = QFileInfo(drawing).fileName();
        FileConverter::Request request;
        request.drawingPath = drawing;
        request.outputPath = FileConverter::outputPathFor(drawing, options->outputFolder, options->format);
        request.format = options->format;
        request.existing = replaceExisting ? ExistingOutput::Replace : ExistingOutput::Refuse;
        request.raster = options->raster;
        request.run = &run;
        const FileConverter::Result result = FileConverter::convert(request);
        if (interruptingSignal && !result.converted)
            break;
        if (result.converted) {
            out << name << " -> " << filesText(result.outputPaths) << " (" << pagesText(result.pageCount) << ")\n";
        } else {
            ++failures;
            err << name << ": " << result.error
                << (result.outputRefused && !replaceExisting ? "; use --force to replace it\n" : "\n");
        }
        out.flush();
        err.flush();
    }
    if (interruptingSignal)
        return tessaly::InterruptionWatcher::exitStatusFor(interruptingSignal);
    return failures == 0 ? exitAllConverted : exitSomeFailed;
}
