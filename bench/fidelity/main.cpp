// tessaly-bench-fidelity: our pages against the page pictures CorelDRAW
// stored in the drawings of a folder. Not a test: run by hand or by
// bench/run --only fidelity.
#include "FidelityBench.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

// Exit codes: 2 when the folder or --convert is missing, 1 when no temporary folder can be made or
// run() returns false, 0 otherwise.
int main(int argc, char **argv)
{
    // Pictures only: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before it.
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Scores our pages against the page pictures stored in the ZIP-based drawings of CORPUS:\n"
                       "0 = the same picture, 1 = no closer than a blank page. A drawing tessaly-convert refuses\n"
                       "is listed with its message and not scored."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("CORPUS"), QStringLiteral("Folder of .cdr drawings."));
    const QCommandLineOption convert(QStringLiteral("convert"), QStringLiteral("The tessaly-convert to measure."),
                                     QStringLiteral("PROGRAM"));
    const QCommandLineOption info(QStringLiteral("info"),
                                  QStringLiteral("The tessaly-convert whose --info tells the page sizes "
                                                 "(the measured one by default)."),
                                  QStringLiteral("PROGRAM"));
    const QCommandLineOption dump(QStringLiteral("dump"),
                                  QStringLiteral("Write stored picture and ours side by side for every first page "
                                                 "at or above the threshold into FOLDER."),
                                  QStringLiteral("FOLDER"));
    const QCommandLineOption threshold(QStringLiteral("threshold"),
                                       QStringLiteral("Score from which a page counts as wrong (0.7)."),
                                       QStringLiteral("SCORE"), QStringLiteral("0.7"));
    parser.addOptions({convert, info, dump, threshold});
    // Ends the program itself on --help, an unknown option or an option without its value; the
    // code below sees only a command line that parsed.
    parser.process(application);
    // To the parser --convert is as optional as the rest, so its presence is checked here.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(convert)) {
        std::fprintf(stderr, "usage: tessaly-bench-fidelity --convert PROGRAM [--info PROGRAM] [--dump FOLDER] CORPUS\n");
        return 2;
    }
    // Deleted with its contents when main returns, so pictures meant to be kept go to the dump
    // folder instead.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    tessaly::bench::FidelityBench::Options options;
    options.corpus = parser.positionalArguments().constFirst();
    options.convertProgram = parser.value(convert);
    // Stays empty when --info is absent: the convert program is not filled in here. The dump
    // folder is passed on in the same way.
    options.infoProgram = parser.value(info);
    options.workFolder = work.path();
    options.dumpFolder = parser.value(dump);
    // Read with a decimal point whatever the user's locale; without the option the parser supplies
    // 0.7.
    options.threshold = parser.value(threshold).toDouble();
    // The bench is a temporary that is gone before the work folder is removed.
    return tessaly::bench::FidelityBench(options).run() ? 0 : 1;
}
