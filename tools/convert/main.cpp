// tessaly-convert: converts CorelDRAW drawings into SVG files, one file per
// drawing with its bitmaps beside it, as the viewer's Save as SVG does.

#include "conversion/LocalFileName.h"
#include "export/FileConverter.h"
#include "export/InterruptionWatcher.h"
#include "export/OutputRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <cstdio>

using tessaly::ExistingOutput;
using tessaly::FileConverter;

namespace {

constexpr int exitAllConverted = 0;
constexpr int exitSomeFailed = 1;
constexpr int exitUsage = 2;

const char *const description =
    "Converts CorelDRAW drawings (.cdr) into SVG files.\n"
    "\n"
    "Each drawing FILE.cdr becomes DIR/FILE.svg: an XHTML text that holds every\n"
    "page of the drawing as inline SVG, one below the other. The bitmaps of the\n"
    "drawing are copied beside it and referred to by file name, so the folder\n"
    "can be moved as a whole. DIR is the drawing's own folder unless -o is\n"
    "given; it is created when missing.\n"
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
    const QCommandLineOption outputOption(
        QStringList{QStringLiteral("o"), QStringLiteral("outdir"), QStringLiteral("output")},
        QStringLiteral("Write the SVG files and bitmaps into <DIR> (created when missing)."), QStringLiteral("DIR"));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("Replace existing SVG files (and links at their names)."));
    parser.addOption(outputOption);
    parser.addOption(forceOption);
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
    const QString outputFolder = parser.value(outputOption);
    const bool replaceExisting = parser.isSet(forceOption);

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
        request.outputPath = FileConverter::outputPathFor(drawing, outputFolder, tessaly::ExportFormat::Svg);
        request.format = tessaly::ExportFormat::Svg;
        request.existing = replaceExisting ? ExistingOutput::Replace : ExistingOutput::Refuse;
        request.run = &run;
        const FileConverter::Result result = FileConverter::convert(request);
        if (interruptingSignal && !result.converted)
            break;
        if (result.converted) {
            out << name << " -> " << result.outputPath << " (" << pagesText(result.pageCount) << ")\n";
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
