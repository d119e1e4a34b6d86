// tessaly-bench: the conversion measured side by side with libcdr's own
// parse. Without arguments it runs every case and prints the tables; with
// "case <floor|ours|export|png> <drawing>…" it is the child that measures, and
// with "stress <folder>" it only writes the stress drawings.

#include "bench/BenchDriver.h"
#include "bench/CaseRunner.h"
#include "bench/StressDrawings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Child side of the protocol that CaseProcess reads: one result line for each drawing, then one
// peak line. The arguments still start with "case", so the kind is at position 1 and the drawings
// begin at 2.
int runCaseChild(const QStringList &arguments)
{
    tessaly::bench::CaseKind kind;
    // The size test has to come first, because arguments[1] may not exist. The kind is
    // uninitialised until the name has been recognised, and nothing below runs before that.
    if (arguments.size() < 2 || !tessaly::bench::caseKindFromName(arguments[1], &kind)) {
        std::fputs("usage: tessaly-bench case <floor|ours|export|png> <drawing>...\n", stderr);
        return 2;
    }
    for (int index = 2; index < arguments.size(); ++index) {
        // The drawing at argument 2 becomes "file0", the same name the parent looks up among the
        // dumps. The byte array must live through runCase, which gets only a pointer into it.
        const QByteArray dumpName = QByteArrayLiteral("file") + QByteArray::number(index - 2);
        const tessaly::bench::CaseResult result = tessaly::bench::runCase(kind, arguments[index], dumpName.constData());
        // A drawing that fails is reported in the ok column and the loop goes on. The exit status
        // stays 0, as any other value would make the parent discard the whole run.
        std::printf("result\t%d\t%lld\t%lld\n", result.ok ? 1 : 0, static_cast<long long>(result.cpuNanoseconds),
                    static_cast<long long>(result.outputBytes));
    }
    // The peak covers everything since the process started. It describes a single drawing only
    // when the child was given just one, which is how the native run calls it.
    std::printf("peak\t%lld\n", static_cast<long long>(tessaly::bench::peakResidentKilobytes()));
    return 0;
}

// Writes the stress drawings into a folder, to look at or measure by hand.
int writeStressChild(const QStringList &arguments)
{
    // The word "stress" is itself the first argument, so two entries mean exactly one folder.
    if (arguments.size() != 2) {
        std::fputs("usage: tessaly-bench stress <folder>\n", stderr);
        return 2;
    }
    QString error;
    const QList<tessaly::bench::StressDrawing> drawings = tessaly::bench::writeStressDrawings(arguments[1], &error);
    for (const tessaly::bench::StressDrawing &drawing : drawings)
        std::printf("%s\n", qPrintable(drawing.path));
    // A successful run always returns entries, so an empty list can only mean failure. Paths are
    // printed after all files are written; when one fails, only the error appears.
    if (drawings.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return drawings.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so the mode word, if there is one, comes first.
    const QStringList arguments = app.arguments().mid(1);
    // Both child modes must be picked out before the option parser. It would accept "case" as a
    // plain positional argument, and the child would go on to start the whole benchmark instead of
    // measuring its drawings.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("case"))
        return runCaseChild(arguments);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("stress"))
        return writeStressChild(arguments);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the conversion against libcdr's own parse."));
    parser.addHelpOption();
    const QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("Folder of sample drawings."),
                                     QStringLiteral("folder"));
    const QCommandLineOption corpus(QStringLiteral("corpus"), QStringLiteral("Folder of public drawings."),
                                    QStringLiteral("folder"));
    const QCommandLineOption viewer(QStringLiteral("viewer"), QStringLiteral("The viewer benchmark program."),
                                    QStringLiteral("program"));
    const QCommandLineOption convert(
        QStringLiteral("convert"), QStringLiteral("tessaly-convert, for the archive part."), QStringLiteral("program"));
    const QCommandLineOption bareParse(QStringLiteral("bare-parse"),
                                       QStringLiteral("tessaly-bench-bare-parse, the archive part's floor."),
                                       QStringLiteral("program"));
    const QCommandLineOption archiveSize(QStringLiteral("archive-size"),
                                         QStringLiteral("Public drawings in the archive part (default 200)."),
                                         QStringLiteral("count"), QStringLiteral("200"));
    const QCommandLineOption wallOnly(QStringLiteral("cpu-time"),
                                      QStringLiteral("Use processor time instead of callgrind for every ratio."));
    const QCommandLineOption largestCounted(
        QStringLiteral("largest-counted-scale"),
        QStringLiteral("Stress scales above this use processor time (default 100: "
                       "all; processor time scatters too much on shared machines)."),
        QStringLiteral("scale"), QStringLiteral("100"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Measure only these parts (comma-separated): samples, corpus, "
                                                 "paths, bitmap, export, png, viewer, archive."),
                                  QStringLiteral("parts"));
    parser.addOptions({samples, corpus, viewer, convert, bareParse, archiveSize, wallOnly, largestCounted, only});
    // Ends the program itself after --help, an unknown option or a missing value, so the code
    // below sees only a command line that parsed.
    parser.process(app);

    tessaly::bench::BenchOptions options;
    // Taken from the running executable, so the children are started from the same binary whatever
    // the current folder is.
    options.program = QCoreApplication::applicationFilePath();
    // An option that was not given and has no default yields an empty string, which for the viewer
    // program means leaving that part out.
    options.samplesDirectory = parser.value(samples);
    options.corpusDirectory = parser.value(corpus);
    options.viewerProgram = parser.value(viewer);
    options.convertProgram = parser.value(convert);
    options.bareParseProgram = parser.value(bareParse);
    // Without the option the parser supplies "200"; text that is not a number turns into 0.
    options.archiveSize = parser.value(archiveSize).toInt();
    // The meaning is inverted: giving --cpu-time switches the instruction counts off.
    options.countInstructions = !parser.isSet(wallOnly);
    options.largestCountedScale = parser.value(largestCounted).toInt();
    // Without --only the list stays empty, which selects every part. Empty pieces are dropped, so
    // "paths,,png" gives two entries, but spaces are kept: "paths, png" yields " png" as its
    // second name.
    if (parser.isSet(only))
        options.parts = parser.value(only).split(u',', Qt::SkipEmptyParts);
    // The benchmark's own result becomes the exit status, so a script can tell a missed target (1)
    // from a measurement that failed (2).
    return tessaly::bench::runBenchmarks(options);
}
