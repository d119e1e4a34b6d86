/*
 * Reads the command line and enters one of two modes. With --case first it is the child that
 * measures a single way; otherwise it collects options and inputs and lets runAll start this same
 * executable again for each measurement.
 */
#include "bench/thumbnail/ThumbnailBench.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using tessaly::ThumbnailBench;

namespace {

const char Usage[] =
    "Usage: tessaly-bench-thumbnail [--size N] [--repeat R] [--cpu-time] DRAWING-OR-FOLDER...\n"
    "Compares the processor time and peak memory of a thumbnail (N pixels, default 256)\n"
    "with the conversion of the same drawing, each in its own process, fastest of R runs (default 3),\n"
    "and the instructions of both processes under callgrind unless --cpu-time is given.\n";

int usage()
{
    std::fputs(Usage, stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);

    // value(0) gives an empty string when there are no arguments. The five words expected here are
    // those measureInChild and countInChild pass: --case, way, drawing, size and repeat.
    if (arguments.value(0) == QLatin1String("--case")) {
        ThumbnailBench::Way way;
        if (arguments.size() != 5 || !ThumbnailBench::wayFromName(arguments.at(1), &way))
            return usage();
        // toInt gives 0 for text that is no number; the lower bound guarantees runCase its one
        // run.
        return ThumbnailBench::runCase(way, arguments.at(2), arguments.at(3).toInt(),
                                       std::max(1, arguments.at(4).toInt()));
    }

    int size = 256;
    int repeat = 3;
    // Counting is on by default only where valgrind is found on the path.
    bool countInstructions = !QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty();
    QStringList inputs;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // An option given last, without its value, fails this test and ends in the usage text
        // through the "--" branch below.
        if ((argument == QLatin1String("--size") || argument == QLatin1String("--repeat"))
            && i + 1 < arguments.size()) {
            (argument == QLatin1String("--size") ? size : repeat) = arguments.at(++i).toInt();
        } else if (argument == QLatin1String("--cpu-time")) {
            countInstructions = false;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            inputs.append(argument);
        }
    }
    // Also catches values that are not numbers, since "--size abc" yields 0.
    if (inputs.isEmpty() || size <= 0 || repeat <= 0)
        return usage();
    return ThumbnailBench::runAll(app.applicationFilePath(), inputs, size, repeat, countInstructions);
}
