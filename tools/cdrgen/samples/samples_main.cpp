// tessaly-samples: writes the built-in sample drawings into a folder.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/samples/SampleCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace tessaly::cdrgen;

// Builds and writes the catalog entries one after another and stops at the first failure, so files
// written before it stay on disk. Returns 0 when all were written, 1 when a folder or file could
// not be, 2 for a wrong command line.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts as an argument, so 2 means exactly one folder was given; a leading
    // dash, as in --help, gets the usage text.
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        err << "usage: tessaly-samples OUTPUT_FOLDER\n"
               "Writes the gallery samples 1.cdr to 50.cdr and Images/48.cdr, Images/bird.cdr.\n";
        return 2;
    }
    const QDir output(arguments[1]);
    for (const samples::SampleEntry &entry : samples::SampleCatalog::entries()) {
        const QString path = output.filePath(QString::fromStdString(entry.resourceName) + QStringLiteral(".cdr"));
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            err << "tessaly-samples: cannot create the folder of " << path << "\n";
            return 1;
        }
        QString error;
        if (!CdrWriter::writeFile(entry.build(), path, &error)) {
            err << "tessaly-samples: " << QString::fromStdString(entry.resourceName) << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
