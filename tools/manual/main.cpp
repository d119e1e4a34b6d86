// tessaly-manual-page TEMPLATE.scd: the manual page's text with the format
// markers filled from the table of export formats (ExportFormats::filledManual),
// on standard output. Run by the build before scdoc; never installed.

#include "export/ExportFormats.h"

#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: tessaly-manual-page TEMPLATE.scd\n";
        return 2;
    }
    QFile source(QFile::decodeName(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "tessaly-manual-page: " << source.fileName() << ": " << source.errorString() << "\n";
        return 1;
    }
    const QString text = tessaly::ExportFormats::filledManual(QString::fromUtf8(source.readAll()));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.flush()) {
        err << "tessaly-manual-page: cannot write the page: " << out.errorString() << "\n";
        return 1;
    }
    return 0;
}
