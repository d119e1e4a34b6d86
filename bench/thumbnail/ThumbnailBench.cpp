/*
 * Compares thumbnails with plain conversions by starting the given program again as child
 * processes. runAll expands the inputs into drawings, has measureInChild run a child per way, and
 * gathers ratios for the closing medians and worst values. In the child, runCase times runOnce and
 * prints one line of three numbers that measureInChild parses, so the two must change together.
 * countInChild starts the same child mode under valgrind, but takes its figure from the dump file
 * instead of the printed line.
 */
#include "bench/thumbnail/ThumbnailBench.h"

#include "bench/CallgrindTotal.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "tools/thumbnailer/ThumbnailRenderer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace tessaly {

namespace {

// Processor time of all threads of the process, not wall time, so waiting costs nothing and
// parallel work adds up. For example 2 s and 500000000 ns give 2500.0.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls, so it covers
// start-up and every run so far.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Does the work of one way once and tells whether it succeeded. The size plays no part in a
// conversion.
bool runOnce(ThumbnailBench::Way way, const QString &drawing, int size)
{
    switch (way) {
    case ThumbnailBench::Way::Conversion: {
        BitmapRecorder bitmaps;
        CDR2SVG conversion(drawing, bitmaps);
        ConversionError error;
        const bool ok = conversion.convertToSVG(&error);
        // Done on failure too, so repeated runs leave no recorded files behind. The removal falls
        // between runCase's two clock readings and counts as part of the conversion.
        bitmaps.removeRecordedFiles();
        return ok;
    }
    case ThumbnailBench::Way::Rendered:
        return ThumbnailRenderer(size, ThumbnailRenderer::Source::DrawingOnly).render(drawing).isValid();
    case ThumbnailBench::Way::Thumbnail:
        return ThumbnailRenderer(size).render(drawing).isValid();
    }
    return false;
}

// Takes its own copy because it sorts. An even count averages the two middle values: 1.0, 1.2,
// 1.6, 3.0 has middle 2 and gives (1.2 + 1.6) / 2 = 1.4. No values give 0.0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

// These names travel on the child's command line, where wayFromName turns them back.
QString ThumbnailBench::wayName(Way way)
{
    switch (way) {
    case Way::Conversion:
        return QStringLiteral("conversion");
    case Way::Rendered:
        return QStringLiteral("rendered");
    case Way::Thumbnail:
        return QStringLiteral("thumbnail");
    }
    return QString();
}

bool ThumbnailBench::wayFromName(const QString &name, Way *way)
{
    // Searching through wayName keeps both directions in step, but a new way must also be added to
    // this list or the child will refuse its name. Without a match *way stays untouched.
    for (Way candidate : {Way::Conversion, Way::Rendered, Way::Thumbnail}) {
        if (wayName(candidate) == name) {
            *way = candidate;
            return true;
        }
    }
    return false;
}

int ThumbnailBench::runCase(Way way, const QString &drawing, int size, int repeat)
{
    // Needs repeat to be at least 1, otherwise this starting value would be printed as the result.
    double fastest = std::numeric_limits<double>::max();
    double firstRunFromStart = 0.0;
    for (int i = 0; i < repeat; ++i) {
        const double start = processorMilliseconds();
        if (!runOnce(way, drawing, size)) {
            std::printf("failed\n");
            return 1;
        }
        const double end = processorMilliseconds();
        // Runs of 40, 31 and 33 ms report 31. With a single run the fastest is also the first, so
        // it includes the first-use costs.
        fastest = std::min(fastest, end - start);
        // The process clock started with the process: this is what a file
        // manager pays for one thumbnail, start-up and first-use costs included.
        if (i == 0)
            firstRunFromStart = end;
    }
    // The order and the single spaces are what measureInChild splits on. Any extra word on
    // standard output would make it reject the result.
    std::printf("%.3f %.3f %ld\n", fastest, firstRunFromStart, peakKilobytes());
    return 0;
}

ThumbnailBench::Measure ThumbnailBench::measureInChild(const QString &program, Way way, const QString &drawing,
                                                       int size, int repeat)
{
    QProcess child;
    child.start(program,
                {QStringLiteral("--case"), wayName(way), drawing, QString::number(size), QString::number(repeat)});
    Measure measure;
    // -1 waits without a limit, where QProcess's default gives up after 30 seconds. A child that
    // did not start, crashed or returned non-zero leaves the Measure at its defaults, with ok
    // false.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return measure;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return measure;
    // ok becomes true only here, when the first field parses as a number.
    measure.milliseconds = fields.at(0).toDouble(&measure.ok);
    measure.processMilliseconds = fields.at(1).toDouble();
    measure.peakKilobytes = fields.at(2).toLong();
    return measure;
}

qint64 ThumbnailBench::countInChild(const QString &program, Way way, const QString &drawing, int size)
{
    // Deleted with its contents when this method returns, so the total has to be read before then.
    QTemporaryDir dumps;
    if (!dumps.isValid())
        return -1;
    const QString dumpFile = dumps.filePath(QStringLiteral("callgrind.out"));
    QProcess child;
    // valgrind takes the program and its arguments after its own options. The final 1 asks for a
    // single run, so the count covers start-up plus one pass.
    child.start(QStringLiteral("valgrind"),
                {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                 QStringLiteral("--callgrind-out-file=") + dumpFile, program, QStringLiteral("--case"), wayName(way),
                 drawing, QString::number(size), QStringLiteral("1")});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    return bench::callgrindTotal(dumpFile);
}

QStringList ThumbnailBench::drawingsIn(const QStringList &inputs)
{
    QStringList drawings;
    for (const QString &input : inputs) {
        if (QFileInfo(input).isDir()) {
            QStringList found;
            QDirIterator it(input, {QStringLiteral("*.cdr"), QStringLiteral("*.CDR")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                found.append(it.next());
            // Directory iteration has no guaranteed order; sorting keeps the table's rows the same
            // from run to run. Only the files within one folder are sorted, and the inputs keep
            // the order they were given in.
            found.sort();
            drawings += found;
        } else {
            drawings.append(input);
        }
    }
    return drawings;
}

namespace {

// max_element returns the end iterator for an empty vector, which must not be dereferenced.
double worst(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int ThumbnailBench::runAll(const QString &program, const QStringList &inputs, int size, int repeat,
                           bool countInstructions)
{
    const QStringList drawings = drawingsIn(inputs);
    std::printf(
        "thumbnail size %d px; processor time in ms: 'warm' is the fastest of %d runs in one process,\n"
        "'process' the whole process up to the end of its first run; peak memory in MB\n",
        size, repeat);
    if (countInstructions)
        std::printf("'MIr': callgrind's instructions of the whole process, every thread\n");
    std::printf("%-36s %8s %8s %6s %8s %8s %6s %8s %7s %7s %7s", "drawing", "convert", "rendered", "ratio", "convert",
                "rendered", "ratio", "thumb", "MB conv", "MB rend", "MB thmb");
    // Without counting, the format is a bare newline and printf ignores the surplus arguments.
    std::printf(countInstructions ? " %8s %8s %6s\n" : "\n", "convert", "rendered", "ratio");
    std::printf("%-36s %8s %8s %6s %8s %8s %6s %8s %7s %7s %7s", "", "warm", "warm", "", "process", "process", "",
                "process", "", "", "");
    std::printf(countInstructions ? " %8s %8s\n" : "\n", "MIr", "MIr");
    std::vector<double> warmRatios;
    std::vector<double> processRatios;
    std::vector<double> thumbnailRatios;
    std::vector<double> memoryRatios;
    std::vector<double> instructionRatios;
    for (const QString &drawing : drawings) {
        const QString name = QFileInfo(drawing).fileName().left(36);
        const Measure conversion = measureInChild(program, Way::Conversion, drawing, size, repeat);
        // The time is divided by below, and a very short run can be printed as 0.000. As the first
        // run's end is never less than the fastest run, this check keeps the process time above
        // zero too.
        if (!conversion.ok || conversion.milliseconds <= 0.0) {
            std::printf("%-36s %8s\n", qPrintable(name), "fails");
            continue;
        }
        const Measure rendered = measureInChild(program, Way::Rendered, drawing, size, repeat);
        const Measure thumbnail = measureInChild(program, Way::Thumbnail, drawing, size, repeat);
        if (!rendered.ok || !thumbnail.ok) {
            std::printf("%-36s %8.1f %8s\n", qPrintable(name), conversion.milliseconds, "fails");
            continue;
        }
        const double warmRatio = rendered.milliseconds / conversion.milliseconds;
        const double processRatio = rendered.processMilliseconds / conversion.processMilliseconds;
        // These four vectors grow together, one entry per drawing that passed all three ways, so
        // they stay equal in length. Rows that failed add nothing to the medians.
        warmRatios.push_back(warmRatio);
        processRatios.push_back(processRatio);
        thumbnailRatios.push_back(thumbnail.processMilliseconds / conversion.processMilliseconds);
        memoryRatios.push_back(double(rendered.peakKilobytes) / double(conversion.peakKilobytes));
        std::printf("%-36s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %8.1f %7.1f %7.1f %7.1f", qPrintable(name),
                    conversion.milliseconds, rendered.milliseconds, warmRatio, conversion.processMilliseconds,
                    rendered.processMilliseconds, processRatio, thumbnail.processMilliseconds,
                    conversion.peakKilobytes / 1024.0, rendered.peakKilobytes / 1024.0,
                    thumbnail.peakKilobytes / 1024.0);
        if (countInstructions) {
            const qint64 conversionCount = countInChild(program, Way::Conversion, drawing, size);
            const qint64 renderedCount = countInChild(program, Way::Rendered, drawing, size);
            // Leaves out the -1 of a failed count and a zero that could not be divided by.
            // instructionRatios then ends up shorter than the other vectors.
            if (conversionCount > 0 && renderedCount > 0) {
                instructionRatios.push_back(double(renderedCount) / double(conversionCount));
                std::printf(" %8.1f %8.1f %6.2f", conversionCount / 1.0e6, renderedCount / 1.0e6,
                            instructionRatios.back());
            } else {
                std::printf(" %8s", "fails");
            }
        }
        std::printf("\n");
        // Shows each row as soon as it is done, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    std::printf(
        "\n%zu drawings; rendered thumbnail / conversion:\n"
        "  warm time     median %.2f, worst %.2f\n"
        "  process time  median %.2f, worst %.2f\n"
        "  peak memory   median %.2f, worst %.2f\n"
        "thumbnail as file managers get it (embedded preview when it covers) / conversion, process time: median %.2f\n",
        warmRatios.size(), median(warmRatios), worst(warmRatios), median(processRatios), worst(processRatios),
        median(memoryRatios), worst(memoryRatios), median(thumbnailRatios));
    if (countInstructions)
        std::printf("  instructions  median %.2f, worst %.2f (whole processes, counted by callgrind)\n",
                    median(instructionRatios), worst(instructionRatios));
    // Each thumbnail is a process of its own, started by the file manager:
    // the whole process is what one costs.
    const bool counted = countInstructions && instructionRatios.size() == processRatios.size();
    const double ratio = median(counted ? instructionRatios : processRatios);
    std::printf("target: a thumbnail costs at most %.1f times the conversion (%s, median %.2f): %s\n", TargetRatio,
                counted ? "instructions per process" : "process time", ratio,
                ratio <= TargetRatio ? "holds" : "does NOT hold");
    // The exit code tells whether at least one drawing was measured; the verdict on the target is
    // only printed.
    return warmRatios.empty() ? 1 : 0;
}

} // namespace tessaly
