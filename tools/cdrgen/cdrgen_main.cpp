// tessaly-cdrgen: writes a CorelDRAW drawing from a text description.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/CmxWriter.h"
#include "tools/cdrgen/DrawingDescriptionParser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace tessaly::cdrgen;

namespace {

bool readAll(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-cdrgen"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Writes a CorelDRAW 12 drawing (.cdr) from a text description, or a Corel\n"
                       "Presentation Exchange file when OUTPUT ends in .cmx (pages of rectangles\n"
                       "filled with one colour or not at all, no outlines).\n\n")
        + DrawingDescriptionParser::descriptionHelp());
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("description"),
                                  QStringLiteral("Description file, or - for standard input."));
    options.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The .cdr or .cmx file to write."));
    options.process(app);

    QTextStream err(stderr);
    const QStringList arguments = options.positionalArguments();
    if (arguments.size() != 2) {
        err << "usage: tessaly-cdrgen DESCRIPTION OUTPUT.cdr|OUTPUT.cmx (see --help)\n";
        return 2;
    }

    QByteArray description;
    QString error;
    if (!readAll(arguments[0], &description, &error)) {
        err << "tessaly-cdrgen: cannot read " << arguments[0] << ": " << error << "\n";
        return 1;
    }

    const QDir base = arguments[0] == QLatin1String("-") ? QDir::current() : QFileInfo(arguments[0]).absoluteDir();
    DrawingDescriptionParser parser([&base](const QString &fileName, Image *image, QString *loadError) {
        QByteArray bytes;
        return readAll(base.filePath(fileName), &bytes, loadError)
            && DrawingDescriptionParser::readPpm(bytes, image, loadError);
    });

    Drawing drawing;
    if (!parser.parse(QString::fromUtf8(description), &drawing, &error)) {
        err << "tessaly-cdrgen: " << arguments[0] << ": " << error << "\n";
        return 1;
    }
    const bool exchange = arguments[1].endsWith(QLatin1String(".cmx"), Qt::CaseInsensitive);
    const bool written = exchange ? CmxWriter::writeFile(drawing, arguments[1], &error)
                                  : CdrWriter::writeFile(drawing, arguments[1], &error);
    if (!written) {
        err << "tessaly-cdrgen: " << error << "\n";
        return 1;
    }
    return 0;
}
