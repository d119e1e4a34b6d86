// tessaly-cdrgen: writes a CorelDRAW drawing from a text description.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/CmxWriter.h"
#include "tools/cdrgen/DrawingDescriptionParser.h"
#include "tools/cdrgen/DrawingFile.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace tessaly::cdrgen;

namespace {

// Loads the description, the pictures it names and the stored pictures alike. A path of - means
// standard input; otherwise the comma expression sets the name before opening. The error must not
// be null and is written on a failed open alone, so an earlier message survives a successful call.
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

// Runs straight from arguments to file: read the description, parse it, let one writer make the
// bytes, cut or zip them if asked, then save. It returns 2 for a wrong number of arguments, 1 when
// reading, parsing or writing fails, and 0 on success.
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
    const QCommandLineOption pictureOption(
        QStringLiteral("stored-picture"),
        QStringLiteral("Write a zip-based drawing (as CorelDRAW X4 and later) that stores <PNG> as the picture of "
                       "the next page (previews/pageN.png); repeat for several pages."),
        QStringLiteral("PNG"));
    const QCommandLineOption unreadableOption(
        QStringLiteral("unreadable"),
        QStringLiteral("Cut the drawing's records after their header, so that no reader can read its pages "
                       "(with --stored-picture: only the stored pictures remain)."));
    options.addOption(pictureOption);
    options.addOption(unreadableOption);
    options.addPositionalArgument(QStringLiteral("description"),
                                  QStringLiteral("Description file, or - for standard input."));
    options.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The .cdr or .cmx file to write."));
    // Needs the application object above for its arguments, and ends the program itself for --help
    // or an unknown option.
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
    // The name alone picks the format: Poster.CMX gets the exchange writer, any other ending the
    // drawing writer.
    const bool exchange = arguments[1].endsWith(QLatin1String(".cmx"), Qt::CaseInsensitive);
    QByteArray bytes = exchange ? CmxWriter::toBytes(drawing, &error) : CdrWriter::toBytes(drawing, &error);
    // The RIFF header and the version record: a reader sees the format and
    // finds no page.
    if (!bytes.isEmpty() && options.isSet(unreadableOption))
        bytes = bytes.left(12) + QByteArray("vrsn\x02\x00\x00\x00\x2c\x01", 10);
    QList<QByteArray> pictures;
    // Values come in command-line order, which thus fixes the page numbers: the first becomes
    // page1.png, the second page2.png.
    for (const QString &picture : options.values(pictureOption)) {
        QByteArray png;
        if (!readAll(picture, &png, &error)) {
            err << "tessaly-cdrgen: cannot read " << picture << ": " << error << "\n";
            return 1;
        }
        pictures.append(png);
    }
    // Zipping comes after the cut, so the pictures stay whole. Empty bytes mean the writer failed
    // and must stay empty: an archive around them would no longer be empty, and the save below
    // would accept it.
    if (!bytes.isEmpty() && !pictures.isEmpty())
        bytes = ZipWriter::drawing(bytes, pictures);
    if (!DrawingFile::write(bytes, arguments[1], &error)) {
        err << "tessaly-cdrgen: " << error << "\n";
        return 1;
    }
    return 0;
}
