// Writes the fuzzers' seed drawings into a folder: tessaly-fuzz-seeds DIR

#include "tests/support/SeedDrawings.h"
#include "tools/cdrgen/CdrWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTextStream>

// Writes one .cdr file per seed drawing. Exits with 2 for a wrong argument count, 1 if the folder
// or any drawing could not be written, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "usage: tessaly-fuzz-seeds DIR\n";
        return 2;
    }
    const QDir folder(arguments[1]);
    // Creates the folder itself with any missing parents, and succeeds if it is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "tessaly-fuzz-seeds: cannot make " << arguments[1] << "\n";
        return 1;
    }
    // A failed drawing is reported and counted, but the remaining ones are still written.
    int failures = 0;
    for (const tessaly::fuzz::SeedDrawing &seed : tessaly::fuzz::seedDrawings()) {
        QString error;
        const QString path = folder.filePath(QString::fromStdString(seed.name) + QStringLiteral(".cdr"));
        if (!tessaly::cdrgen::CdrWriter::writeFile(seed.drawing, path, &error)) {
            err << "tessaly-fuzz-seeds: " << path << ": " << error << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
