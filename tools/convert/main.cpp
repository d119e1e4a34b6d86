// tessaly-convert: converts CorelDRAW drawings into SVG, PDF, PNG or XHTML
// files, as the viewer's Save and Export commands write them.

#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "export/ArchiveConversion.h"
#include "export/ConversionOptions.h"
#include "export/DrawingInfo.h"
#include "export/FileConverter.h"
#include "export/InterruptionWatcher.h"
#include "export/RunManifest.h"
#include "export/StoredPreview.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <optional>
#include <cstdio>

using tessaly::ArchiveConversion;
using tessaly::ExistingOutput;

namespace {

constexpr int exitAllConverted = 0;
constexpr int exitSomeFailed = 1;
constexpr int exitUsage = 2;

const char *const description =
    "Converts CorelDRAW drawings (.cdr) and Corel Presentation Exchange files\n"
    "(.cmx) into SVG, PDF, PNG or XHTML files.\n"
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
    "wrote it; when CorelDRAW stored pictures of its pages in it, the message\n"
    "says so, and --stored-preview writes them as DIR/FILE-preview-1.png, ...\n"
    "(the author's pictures, not a conversion: the drawing still counts as\n"
    "failed).\n"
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
    "wrong, 128 + the signal when interrupted.";

const QString formatOption = QStringLiteral("to");
const QList<tessaly::ExportFormat> formats{tessaly::ExportFormat::Svg, tessaly::ExportFormat::Pdf,
                                           tessaly::ExportFormat::Png, tessaly::ExportFormat::Xhtml};

// --info: one JSON object a line per drawing, in the order given; 1 when any
// drawing could not be read.
int printInfo(const QStringList &drawings)
{
    QTextStream out(stdout);
    bool allRead = true;
    for (const QString &drawing : drawings) {
        const QJsonObject info = tessaly::DrawingInfo::read(drawing);
        allRead = allRead && info.value(QStringLiteral("read")).toBool();
        out << QJsonDocument(info).toJson(QJsonDocument::Compact) << "\n";
        out.flush();
    }
    return allRead ? exitAllConverted : exitSomeFailed;
}

// The failure of a drawing that carries CorelDRAW's own pictures of its
// pages: how to get them, or, with --stored-preview, where they went.
QString storedPictureText(const QString &drawing, const tessaly::FileConverter::Result &result, bool writePictures,
                          const QString &outputFolder, tessaly::ExistingOutput existing)
{
    // Only for the reader's refusal: a drawing that was read but whose output
    // could not be written gets no word about pictures.
    const int pictures = tessaly::CDR2SVG::storedPagePictureCount(result.facts);
    if (pictures == 0 || result.error != tessaly::CDR2SVG::unreadableDrawingText(result.facts))
        return QString();
    if (!writePictures)
        return QStringLiteral("; --stored-preview writes %1 as %2")
            .arg(pictures == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                 QFileInfo(tessaly::StoredPreview::outputPathFor(drawing, QString(), 1)).fileName()
                     + (pictures == 1 ? QString() : QStringLiteral(" …")));
    QString error;
    const QStringList written = tessaly::StoredPreview::write(drawing, outputFolder, existing, &error);
    if (written.isEmpty())
        return QStringLiteral("; its stored pictures were not written: ") + error;
    return QStringLiteral("; its stored %1 written: %2")
        .arg(written.size() == 1 ? QStringLiteral("picture was") : QStringLiteral("pictures were"),
             written.join(QStringLiteral(", ")));
}

// "out/a.svg", or "out/a-1.svg … out/a-3.svg" for several pages.
QString filesText(const QStringList &paths)
{
    return paths.size() > 1 ? paths.first() + QStringLiteral(" … ") + paths.last() : paths.value(0);
}

// "3 pages", or "2 of 3 pages" when --pages chose some.
QString pagesText(int pageCount, int writtenPageCount)
{
    const QString all = pageCount == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pageCount);
    return writtenPageCount == pageCount ? all : QStringLiteral("%1 of %2").arg(writtenPageCount).arg(all);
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
    const QCommandLineOption jobsOption(
        QStringList{QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("Read <N> drawings at a time (default: the number of processors, %1 here).")
            .arg(QThread::idealThreadCount()),
        QStringLiteral("N"));
    const QCommandLineOption skipOption(
        QStringLiteral("skip-existing"),
        QStringLiteral("Leave out drawings whose output exists already (reported as skipped)."));
    const QCommandLineOption manifestOption(
        QStringLiteral("manifest"),
        QStringLiteral("Append one JSON line per drawing to <FILE>: input, outputs, pages, status, error, "
                       "milliseconds."),
        QStringLiteral("FILE"));
    parser.addOption(jobsOption);
    parser.addOption(skipOption);
    parser.addOption(manifestOption);
    const QCommandLineOption infoOption(
        QStringLiteral("info"),
        QStringLiteral("Convert nothing; print one JSON line per drawing: format, version, pages, bitmaps, "
                       "stored pictures, metadata, fonts and the faces drawn for them here."));
    parser.addOption(infoOption);
    const QCommandLineOption storedPreviewOption(
        QStringLiteral("stored-preview"),
        QStringLiteral("For a drawing that cannot be read, write the pictures of its pages CorelDRAW stored in "
                       "it as FILE-preview-N.png."));
    parser.addOption(storedPreviewOption);
    parser.addPositionalArgument(QStringLiteral("FILE.cdr"), QStringLiteral("The drawings to convert."),
                                 QStringLiteral("FILE.cdr..."));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // What a converter or viewer killed outright left in the temporary folder.
    tessaly::ProcessFolder::removeAbandoned();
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
    if (parser.isSet(infoOption))
        return printInfo(drawings);
    QString optionError;
    const std::optional<tessaly::ConversionOptions> conversion =
        tessaly::ConversionOptions::fromParser(parser, formatOption, formats, tessaly::ExportFormat::Svg, &optionError);
    if (!conversion) {
        err << "tessaly-convert: " << optionError << " (see --help)\n";
        return exitUsage;
    }
    ArchiveConversion::Options options;
    options.outputFolder = conversion->outputFolder;
    options.format = conversion->format;
    options.raster = conversion->raster;
    options.pages = conversion->pages;
    // This program reads drawings with the worker's own code: its first
    // workers are forked copies of it, which spares a second start-up.
    options.worker.forkFirstWorkers = true;
    const bool replaceExisting = conversion->replaceExisting;
    options.existing = replaceExisting ? ExistingOutput::Replace : ExistingOutput::Refuse;
    options.skipExisting = parser.isSet(skipOption);
    if (replaceExisting && options.skipExisting) {
        err << "tessaly-convert: --force and --skip-existing contradict each other (see --help)\n";
        return exitUsage;
    }
    bool jobsValid = true;
    options.jobs = parser.isSet(jobsOption) ? parser.value(jobsOption).toInt(&jobsValid) : QThread::idealThreadCount();
    if (!jobsValid || options.jobs < 1) {
        err << "tessaly-convert: --jobs takes a whole number of at least 1, not \"" << parser.value(jobsOption)
            << "\" (see --help)\n";
        return exitUsage;
    }
    tessaly::RunManifest manifest;
    if (parser.isSet(manifestOption)) {
        if (!manifest.open(parser.value(manifestOption))) {
            err << "tessaly-convert: " << manifest.errorString() << "\n";
            return exitSomeFailed;
        }
        options.manifest = &manifest;
    }

    ArchiveConversion archive(options);
    // Before the interruption watcher's thread exists: forking is only safe
    // while this program has one.
    archive.forkWorkers(int(drawings.size()));

    // ^C, SIGTERM: the conversions under way stop (their workers are killed,
    // their bitmaps deleted) and fail like any other, which removes whatever
    // they had written; no other drawing starts.
    const tessaly::InterruptionWatcher interruption([](int signalNumber) {
        interruptingSignal = signalNumber;
        tessaly::ConversionWorker::cancelAll();
    });

    const ArchiveConversion::Summary summary =
        archive.run(drawings, [&](const ArchiveConversion::DrawingResult &drawing) {
            const QString name = QFileInfo(drawing.drawing).fileName();
            const tessaly::FileConverter::Result &result = drawing.result;
            if (drawing.status == ArchiveConversion::Status::Converted)
                out << name << " -> " << filesText(result.outputPaths) << " ("
                    << pagesText(result.pageCount, result.writtenPageCount) << ")\n";
            else if (drawing.status == ArchiveConversion::Status::Skipped)
                out << name << ": skipped, " << result.outputPath << " exists\n";
            else
                err << name << ": " << result.error
                    << storedPictureText(drawing.drawing, result, parser.isSet(storedPreviewOption),
                                         options.outputFolder, options.existing)
                    << (result.outputRefused && !replaceExisting ? "; use --force to replace it\n" : "\n");
            out.flush();
            err.flush();
        });
    if (interruptingSignal)
        return tessaly::InterruptionWatcher::exitStatusFor(interruptingSignal);
    if (drawings.size() > 1)
        err << ArchiveConversion::summaryText(summary) << "\n";
    if (!summary.manifestError.isEmpty())
        err << "tessaly-convert: " << summary.manifestError << "\n";
    return summary.failed == 0 && summary.manifestError.isEmpty() ? exitAllConverted : exitSomeFailed;
}
