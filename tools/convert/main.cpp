// tessaly-convert: converts CorelDRAW drawings into SVG files, one file per
// drawing with its bitmaps beside it, as the viewer's Save as SVG does.

#include "conversion/LocalFileName.h"
#include "conversion/SVGFileConverter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using tessaly::SVGFileConverter;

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
    "One line is printed per drawing. A drawing that fails does not stop the\n"
    "others. Existing SVG files are kept unless --force is given.\n"
    "\n"
    "Exit status: 0 when every drawing was converted, 1 when any failed,\n"
    "2 when the command line is wrong.";

QString pagesText(int pageCount)
{
    return pageCount == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pageCount);
}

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
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write the SVG files and bitmaps into <DIR>."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption forceOption(QStringLiteral("force"), QStringLiteral("Replace existing SVG files."));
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

    int failures = 0;
    for (const QString &drawing : drawings) {
        const QString name = QFileInfo(drawing).fileName();
        const QString svgPath = SVGFileConverter::outputPathFor(drawing, outputFolder);
        const SVGFileConverter::Result result = SVGFileConverter::convert(drawing, svgPath, replaceExisting);
        if (result.converted) {
            out << name << " -> " << svgPath << " (" << pagesText(result.pageCount) << ")\n";
        } else {
            ++failures;
            err << name << ": " << result.error
                << (result.outputExisted ? " (use --force to replace it)\n" : "\n");
        }
        out.flush();
        err.flush();
    }
    return failures == 0 ? exitAllConverted : exitSomeFailed;
}
