/*
 * Runs a converter and a bare-parse program as child processes and judges the ratio of their costs
 * against fixed targets; one case sets the converter against itself at several job counts.
 * runArchiveBenchmarks picks the cases its options name drawings for. Each case measures through
 * runChild, directly for processor or wall time, or by way of countInstructions for callgrind's
 * counts. Processor time is the growth of a running total over this process's children, so
 * children must run one after the other. Each case prints its own rows and returns a bool, which
 * the entry point joins into one verdict.
 */
#include "bench/ArchiveBench.h"

#include "bench/CallgrindTotal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tessaly::bench {

namespace {

// Upper limits on ratios, not on times. The checks use <=, so a ratio equal to its target still
// holds.
constexpr double OneShotTarget = 1.5;
constexpr double ArchiveInstructionsTarget = 1.15;
constexpr double TwoJobsWallTarget = 0.55;
constexpr double FourJobsWallTarget = 0.30;
constexpr double RepeatedBitmapsTarget = 1.4;

void print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    // Flushing puts the row out before the next child starts, even when stdout is a pipe or a
    // file; a run under callgrind can keep the reader waiting for long.
    std::fflush(stdout);
}

QString yesNo(bool holds)
{
    return holds ? QStringLiteral("yes") : QStringLiteral("NO");
}

// Processor time (user + system) of the waited-for children of this
// process, all generations: a program and the workers it waited for.
qint64 childrenCpuNanoseconds()
{
    rusage usage = {};
    // This total only grows, and it takes in a child once that child has been waited for. A caller
    // therefore needs one reading before the start and one after the end.
    getrusage(RUSAGE_CHILDREN, &usage);
    auto nanoseconds = [](const timeval &time) {
        // 2 s and 500000 us give 2000000000 + 500000000 ns. Widening tv_sec first keeps the
        // product in 64 bits.
        return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000;
    };
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

struct ChildRun
{
    // False when the program did not start or crashed; the times then do not describe a full run.
    bool ran = false;
    qint64 cpuNanoseconds = 0;
    qint64 wallNanoseconds = 0;
};

// Runs the program to its end; its exit code does not matter (a drawing
// of the corpus that fails fails for both sides alike).
ChildRun runChild(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child's own output is dropped so that it cannot mix with the rows printed here, while
    // its error messages are passed on.
    child.setStandardOutputFile(QProcess::nullDevice());
    const qint64 before = childrenCpuNanoseconds();
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    ChildRun run;
    // -1 waits without a time limit. A program that cannot start makes waitForFinished return
    // false, and a crash fails the exit status test; a non-zero exit code passes both.
    run.ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit;
    run.wallNanoseconds = clock.nsecsElapsed();
    // Read after the wait, since the child's time is not in the total before that.
    run.cpuNanoseconds = childrenCpuNanoseconds() - before;
    return run;
}

// Sorts its own copy, so the caller's list keeps the order of its rounds, which repeatedBitmaps
// needs to pair them. An even count gives the upper of the two middle values: 1, 2, 3, 4 give 3.
// An empty list gives 0.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Options first, drawings last; jobsScaling puts its --to option in front of this list.
QStringList convertArguments(const QString &outputFolder, int jobs, const QStringList &drawings)
{
    return QStringList{QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--force"), QStringLiteral("-o"),
                       outputFolder}
    + drawings;
}

// Callgrind's instructions of the program and every process it starts.
// A forked child inherits its parent's counts so far; dumping them just
// before each fork starts the child from zero, so that the parts and the
// processes add up to the work done, each instruction once.
std::optional<qint64> countInstructions(const QString &program, const QStringList &arguments, bool children)
{
    // A fresh folder for each call, removed on return, so that dumps of an earlier run cannot
    // enter the sum.
    QTemporaryDir dumps;
    if (!dumps.isValid())
        return std::nullopt;
    // Callgrind replaces %p with the process id, so the converter and its worker write separate
    // files. Parts dumped before a fork get a further suffix, which the pattern out.* below
    // matches as well.
    QStringList callgrind{QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                          QStringLiteral("--trace-children=%1").arg(children ? "yes" : "no"),
                          QStringLiteral("--callgrind-out-file=") + dumps.filePath(QStringLiteral("out.%p"))};
    if (children)
        callgrind.append(QStringLiteral("--dump-before=fork"));
    if (!runChild(QStringLiteral("valgrind"), callgrind + QStringList{program} + arguments).ran)
        return std::nullopt;
    qint64 total = 0;
    for (const QString &dump : QDir(dumps.path()).entryList({QStringLiteral("out.*")}, QDir::Files)) {
        const qint64 count = callgrindTotal(dumps.filePath(dump));
        // One negative total ends the count without a result, as the sum of the remaining dumps
        // would understate the work.
        if (count < 0)
            return std::nullopt;
        total += count;
    }
    return total;
}

// The same one-shot case in instructions, for information: the work done
// in user space apart from what the machine charges for it (on a virtual
// machine, page faults and the copy of a forked address space can cost
// more than the instructions themselves).
void oneShotInstructions(const ArchiveBenchOptions &options, const QString &outputFolder)
{
    const std::optional<qint64> floor = countInstructions(options.bareParseProgram, {options.sampleDrawing}, false);
    const std::optional<qint64> ours =
        countInstructions(options.convertProgram, convertArguments(outputFolder, 1, {options.sampleDrawing}), true);
    if (!floor || !ours) {
        print(QStringLiteral("one-shot instructions: callgrind failed"));
        return;
    }
    print(QStringLiteral("one-shot %1, instructions: bare parse %2 MIr, tessaly-convert and its worker %3 MIr, "
                         "ratio %4 (for information)")
              .arg(QFileInfo(options.sampleDrawing).fileName(), QString::number(*floor / 1e6, 'f', 1),
                   QString::number(*ours / 1e6, 'f', 1),
                   QString::number(double(*ours) / double(std::max<qint64>(*floor, 1)), 'f', 2)));
}

// Each round runs both programs in turn, so a slow spell of the machine falls on both sides. The
// verdict is the ratio of the two medians in processor time: 20 ms and 28 ms give 1.40, which
// holds against 1.5. The instruction counts printed afterwards do not change it.
bool oneShot(const ArchiveBenchOptions &options)
{
    QTemporaryDir output;
    QList<qint64> bare;
    QList<qint64> ours;
    for (int round = 0; round < options.oneShotRepeats; ++round) {
        const ChildRun floor = runChild(options.bareParseProgram, {options.sampleDrawing});
        const ChildRun convert =
            runChild(options.convertProgram, convertArguments(output.path(), 1, {options.sampleDrawing}));
        if (!floor.ran || !convert.ran) {
            print(QStringLiteral("one-shot: measuring failed"));
            return false;
        }
        bare.append(floor.cpuNanoseconds);
        ours.append(convert.cpuNanoseconds);
    }
    // The lower bound of 1 ns keeps the division defined when the bare median is 0.
    const double ratio = double(median(ours)) / double(std::max<qint64>(median(bare), 1));
    print(QStringLiteral("one-shot %1: bare parse %2 ms, tessaly-convert + worker %3 ms (median of %4), ratio %5, "
                         "target <= %6: %7")
              .arg(QFileInfo(options.sampleDrawing).fileName(), QString::number(median(bare) / 1e6, 'f', 1),
                   QString::number(median(ours) / 1e6, 'f', 1), QString::number(options.oneShotRepeats),
                   QString::number(ratio, 'f', 2), QString::number(OneShotTarget, 'f', 2),
                   yesNo(ratio <= OneShotTarget)));
    if (options.countInstructions)
        oneShotInstructions(options, output.path());
    return ratio <= OneShotTarget;
}

// Each side handles the whole archive in a single call, so start-up is spread over all the
// drawings. The ratio is one of instructions when counting and of processor time otherwise; both
// are held against the same target.
bool archiveCost(const ArchiveBenchOptions &options)
{
    QTemporaryDir output;
    const QStringList arguments = convertArguments(output.path(), 1, options.archive);
    qint64 floor = 0;
    qint64 ours = 0;
    QString unit;
    if (options.countInstructions) {
        const std::optional<qint64> floorCount = countInstructions(options.bareParseProgram, options.archive, false);
        const std::optional<qint64> oursCount = countInstructions(options.convertProgram, arguments, true);
        if (!floorCount || !oursCount) {
            print(QStringLiteral("archive: callgrind failed"));
            return false;
        }
        floor = *floorCount;
        ours = *oursCount;
        unit = QStringLiteral("MIr");
    } else {
        floor = runChild(options.bareParseProgram, options.archive).cpuNanoseconds;
        ours = runChild(options.convertProgram, arguments).cpuNanoseconds;
        unit = QStringLiteral("ms");
    }
    // Either unit is printed after the same division by 1e6: 2500000 instructions show as 2.5 MIr,
    // 2500000 ns as 2.5 ms.
    const double ratio = double(ours) / double(std::max<qint64>(floor, 1));
    print(QStringLiteral("archive of %1 drawings, --jobs 1: bare parse %2 %4, tessaly-convert and its worker %3 %4, "
                         "ratio %5, target <= %6: %7")
              .arg(QString::number(options.archive.size()), QString::number(floor / 1e6, 'f', 1),
                   QString::number(ours / 1e6, 'f', 1), unit, QString::number(ratio, 'f', 3),
                   QString::number(ArchiveInstructionsTarget, 'f', 2), yesNo(ratio <= ArchiveInstructionsTarget)));
    return ratio <= ArchiveInstructionsTarget;
}

// Counts the cores this process may run on rather than those of the machine, so pinning with
// taskset shows in the printed row. Gives 0 when the query fails.
int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

// The archive to PDF (painting included, as an archive is converted) with
// one, two and four jobs, best of `rounds` each, in turns: wall time on a
// shared machine only ever gets worse.
bool jobsScaling(const ArchiveBenchOptions &options, int rounds)
{
    QTemporaryDir output;
    const QList<int> jobCounts{1, 2, 4};
    QList<qint64> best(jobCounts.size(), 0);
    QStringList spread;
    for (int round = 0; round < rounds; ++round) {
        for (int at = 0; at < jobCounts.size(); ++at) {
            const QStringList arguments = QStringList{QStringLiteral("--to"), QStringLiteral("pdf")}
                + convertArguments(output.path(), jobCounts[at], options.archive);
            const qint64 wall = runChild(options.convertProgram, arguments).wallNanoseconds;
            // The first round sets the value, because the initial 0 would win every later minimum.
            best[at] = round == 0 ? wall : std::min(best[at], wall);
            spread.append(QStringLiteral("%1:%2").arg(jobCounts[at]).arg(wall / 1e9, 0, 'f', 2));
        }
    }
    // Both ratios are taken to the best time with one job: 10 s, 5.4 s and 3.1 s give 0.54, which
    // holds against 0.55, and 0.31, which misses 0.30 and fails the case.
    const double two = double(best[1]) / double(std::max<qint64>(best[0], 1));
    const double four = double(best[2]) / double(std::max<qint64>(best[0], 1));
    print(QStringLiteral("archive of %1 drawings to PDF on %2 cores, wall time (best of %3): --jobs 1 %4 s, "
                         "--jobs 2 %5 s, --jobs 4 %6 s; --jobs 2 ratio %7, target <= %8: %9; --jobs 4 ratio %10, "
                         "target <= %11: %12")
              .arg(QString::number(options.archive.size()), QString::number(usableCores()), QString::number(rounds),
                   QString::number(best[0] / 1e9, 'f', 2), QString::number(best[1] / 1e9, 'f', 2),
                   QString::number(best[2] / 1e9, 'f', 2), QString::number(two, 'f', 3),
                   QString::number(TwoJobsWallTarget, 'f', 2), yesNo(two <= TwoJobsWallTarget),
                   QString::number(four, 'f', 3), QString::number(FourJobsWallTarget, 'f', 2))
              .arg(yesNo(four <= FourJobsWallTarget)));
    print(QStringLiteral("  every run, jobs:seconds: %1").arg(spread.join(u' ')));
    return two <= TwoJobsWallTarget && four <= FourJobsWallTarget;
}

// One drawing whose bitmaps repeat, to SVG with its PNG files, in
// processor time against the bare parse, median of `repeats` in turns.
bool repeatedBitmaps(const ArchiveBenchOptions &options, int repeats)
{
    QTemporaryDir output;
    QList<qint64> bare;
    QList<qint64> ours;
    for (int round = 0; round < repeats; ++round) {
        const ChildRun floor = runChild(options.bareParseProgram, {options.repeatedBitmaps});
        const ChildRun convert =
            runChild(options.convertProgram, convertArguments(output.path(), 1, {options.repeatedBitmaps}));
        if (!floor.ran || !convert.ran) {
            print(QStringLiteral("repeated bitmaps: measuring failed"));
            return false;
        }
        bare.append(floor.cpuNanoseconds);
        ours.append(convert.cpuNanoseconds);
    }
    const int pngFiles = int(QDir(output.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size());
    const double ratio = double(median(ours)) / double(std::max<qint64>(median(bare), 1));
    // For information: the median of each round's own ratio, which a machine
    // that slows down or speeds up between rounds moves less.
    QList<qint64> roundRatios;
    // Kept in whole thousandths so that median() can take them: 250 ms over 200 ms is stored as
    // 1250 and printed as 1.25. Both lists grow together, so equal indexes belong to the same
    // round.
    for (int round = 0; round < repeats; ++round)
        roundRatios.append(ours[round] * 1000 / std::max<qint64>(bare[round], 1));
    print(QStringLiteral("repeated bitmaps %1 to SVG (%2 PNG files): bare parse %3 ms, tessaly-convert + worker %4 ms "
                         "(median of %5), ratio %6 (median of the rounds' ratios %9), target <= %7: %8")
              .arg(QFileInfo(options.repeatedBitmaps).fileName(), QString::number(pngFiles),
                   QString::number(median(bare) / 1e6, 'f', 1), QString::number(median(ours) / 1e6, 'f', 1),
                   QString::number(repeats), QString::number(ratio, 'f', 2),
                   QString::number(RepeatedBitmapsTarget, 'f', 2), yesNo(ratio <= RepeatedBitmapsTarget),
                   QString::number(median(roundRatios) / 1000.0, 'f', 2)));
    return ratio <= RepeatedBitmapsTarget;
}

} // namespace

bool runArchiveBenchmarks(const ArchiveBenchOptions &options)
{
    if (options.convertProgram.isEmpty() || options.bareParseProgram.isEmpty()) {
        print(QStringLiteral("archive: tessaly-convert or tessaly-bench-bare-parse not given: not measured"));
        return false;
    }
    // Each case stands to the left of && so that it runs even after an earlier one has missed its
    // target. An empty path or archive leaves its cases out without making the result false.
    bool holds = true;
    if (!options.sampleDrawing.isEmpty())
        holds = oneShot(options) && holds;
    if (!options.repeatedBitmaps.isEmpty())
        holds = repeatedBitmaps(options, options.oneShotRepeats) && holds;
    if (options.archive.isEmpty()) {
        print(QStringLiteral("archive: no public drawings, not measured"));
        return holds;
    }
    holds = archiveCost(options) && holds;
    holds = jobsScaling(options, 2) && holds;
    return holds;
}

} // namespace tessaly::bench
