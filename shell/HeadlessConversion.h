#pragma once

#include "shell/BatchOutput.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace tessaly {

// "tessaly --convert-to pdf|svg|png [--outdir DIR] [--force] [--dpi N]
// [--background white|transparent] FILE.cdr..." converts the files with the
// batch converter and no window; the flags are tessaly-convert's
// (ConversionOptions).
struct HeadlessOptions
{
    ConversionOptions conversion; // format, folder, --force, PNG settings
    QStringList files;
};

// The text "tessaly --help" prints.
QString headlessHelpText();
// Its usage line for --convert-to, from the flags' one definition
// (ConversionOptions::synopsis): also printed after a wrong command line.
QString headlessUsageLine();

// True when the command line asks for a conversion instead of the viewer.
bool isHeadlessConversionRequest(const QStringList &arguments);

// Reads the command line (program name first); nothing, with the reason in
// *errorText, when it is not a valid conversion request.
std::optional<HeadlessOptions> parseHeadlessArguments(const QStringList &arguments, QString *errorText);

// Runs the batch on the calling thread's event loop (a QCoreApplication must
// exist) and writes one line per file to out, in the order given. Returns
// the process exit code: 0 when every file was written, 1 otherwise.
int runHeadlessConversion(const HeadlessOptions &options, QTextStream &out);

// The line printed for one finished file.
QString headlessResultLine(const QString &inputPath, bool ok, const QString &outputPath, const QString &errorText);

} // namespace tessaly
