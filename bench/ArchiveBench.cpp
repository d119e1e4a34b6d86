/*
 * Runs two given programs as child processes and compares what they cost, in processor time, wall
 * time or callgrind instructions. All measuring rests on runChild(), which runs one program to its
 * end and times it; countInstructions() uses it to start valgrind and then sums the dumps left
 * behind. The cases oneShot(), archiveCost() and twoJobs() each turn such figures into a ratio,
 * print a row and return whether the ratio is within its target. runArchiveBenchmarks() runs them
 * in turn and joins their verdicts. Children have to run one at a time, because processor time is
 * the difference of a process-wide counter.
 */
#include "bench/ArchiveBench.h"

#include "bench/CallgrindTotal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tessaly::bench {

namespace {

// Each target is the largest ratio that still passes: at 1.5, a bare parse of 40 ms allows the
// converter 60 ms.
constexpr double OneShotTarget = 1.5;
constexpr double ArchiveInstructionsTarget = 1.15;
constexpr double TwoJobsWallTarget = 0.6;

void print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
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
    // The counter is cumulative and grows when a child has been waited for, so one reading says
    // little and callers subtract two. A timeval of 1 s and 250000 us becomes 1250000000 ns.
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto nanoseconds = [](const timeval &time) {
        return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000;
    };
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

struct ChildRun
{
    // Stays false when the program did not start or crashed; a non-zero exit code still counts as
    // having run.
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
    child.setStandardOutputFile(QProcess::nullDevice());
    const qint64 before = childrenCpuNanoseconds();
    QElapsedTimer clock;
    // Started before the child, so the wall time includes creating the process.
    clock.start();
    child.start(program, arguments);
    ChildRun run;
    // There is no timeout, since a run under valgrind can take very long. The wait also reaps the
    // child, which must happen before the second reading of the counter below, or its time would
    // be missing from the difference.
    run.ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit;
    run.wallNanoseconds = clock.nsecsElapsed();
    run.cpuNanoseconds = childrenCpuNanoseconds() - before;
    return run;
}

// Takes its own copy, so sorting leaves the caller's list in order of measurement. An even count
// gives the upper of the two middle values: 4 values give index 2, 15 values index 7.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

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
    // Each call has a folder of its own, so the sum cannot pick up dumps of an earlier run. The
    // folder goes away on return, after the totals have been read.
    QTemporaryDir dumps;
    if (!dumps.isValid())
        return std::nullopt;
    // Callgrind replaces %p with the process id, which keeps the processes from overwriting each
    // other's dumps.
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
        // One unreadable dump voids the whole count, since a partial sum would make the program
        // look cheaper than it is.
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
    // The bare parse is counted without following children, the converter with them, because its
    // worker does part of the work.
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

bool oneShot(const ArchiveBenchOptions &options)
{
    QTemporaryDir output;
    QList<qint64> bare;
    QList<qint64> ours;
    for (int round = 0; round < options.oneShotRepeats; ++round) {
        // The two programs take turns within a round, so a slow spell of the machine tends to hit
        // both sides and not just one.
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
    // The floor is raised to at least 1 ns, which keeps a reading of zero from dividing by zero.
    const double ratio = double(median(ours)) / double(std::max<qint64>(median(bare), 1));
    print(QStringLiteral("one-shot %1: bare parse %2 ms, tessaly-convert + worker %3 ms (median of %4), ratio %5, "
                         "target <= %6: %7")
              .arg(QFileInfo(options.sampleDrawing).fileName(), QString::number(median(bare) / 1e6, 'f', 1),
                   QString::number(median(ours) / 1e6, 'f', 1), QString::number(options.oneShotRepeats),
                   QString::number(ratio, 'f', 2), QString::number(OneShotTarget, 'f', 2),
                   yesNo(ratio <= OneShotTarget)));
    // Comes after the verdict's row and leaves the verdict alone, even when callgrind fails.
    if (options.countInstructions)
        oneShotInstructions(options, output.path());
    return ratio <= OneShotTarget;
}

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
    const double ratio = double(ours) / double(std::max<qint64>(floor, 1));
    // Dividing by 1e6 suits both modes: instructions become millions of instructions, nanoseconds
    // become milliseconds. The unit %4 stands twice in the text, and arg() fills in both places.
    print(QStringLiteral("archive of %1 drawings, --jobs 1: bare parse %2 %4, tessaly-convert and its worker %3 %4, "
                         "ratio %5, target <= %6: %7")
              .arg(QString::number(options.archive.size()), QString::number(floor / 1e6, 'f', 1),
                   QString::number(ours / 1e6, 'f', 1), unit, QString::number(ratio, 'f', 3),
                   QString::number(ArchiveInstructionsTarget, 'f', 2), yesNo(ratio <= ArchiveInstructionsTarget)));
    return ratio <= ArchiveInstructionsTarget;
}

bool twoJobs(const ArchiveBenchOptions &options)
{
    QTemporaryDir output;
    // Best of two each: wall time on a shared machine only ever gets worse.
    qint64 one = 0;
    qint64 two = 0;
    for (int round = 0; round < 2; ++round) {
        const qint64 oneJob =
            runChild(options.convertProgram, convertArguments(output.path(), 1, options.archive)).wallNanoseconds;
        const qint64 twoJobs =
            runChild(options.convertProgram, convertArguments(output.path(), 2, options.archive)).wallNanoseconds;
        // The first round has to seed the minimum, as the initial 0 would win against every real
        // time. With 10.4 s and then 10.0 s, one ends as 10.0 s, and two may then be at most 6.0
        // s.
        one = round == 0 ? oneJob : std::min(one, oneJob);
        two = round == 0 ? twoJobs : std::min(two, twoJobs);
    }
    const double ratio = double(two) / double(std::max<qint64>(one, 1));
    print(QStringLiteral("archive of %1 drawings, wall time: --jobs 1 %2 s, --jobs 2 %3 s, ratio %4, target <= %5: %6")
              .arg(QString::number(options.archive.size()), QString::number(one / 1e9, 'f', 2),
                   QString::number(two / 1e9, 'f', 2), QString::number(ratio, 'f', 3),
                   QString::number(TwoJobsWallTarget, 'f', 2), yesNo(ratio <= TwoJobsWallTarget)));
    return ratio <= TwoJobsWallTarget;
}

} // namespace

bool runArchiveBenchmarks(const ArchiveBenchOptions &options)
{
    // Without both programs no case can be compared, and this counts as a target missed.
    if (options.convertProgram.isEmpty() || options.bareParseProgram.isEmpty()) {
        print(QStringLiteral("archive: tessaly-convert or tessaly-bench-bare-parse not given: not measured"));
        return false;
    }
    bool holds = true;
    // No sample drawing skips the one-shot case without failing it. The call stands to the left of
    // && here and below, so that each case still runs and prints its row after an earlier one has
    // missed its target.
    if (!options.sampleDrawing.isEmpty())
        holds = oneShot(options) && holds;
    if (options.archive.isEmpty()) {
        print(QStringLiteral("archive: no public drawings, not measured"));
        return holds;
    }
    holds = archiveCost(options) && holds;
    holds = twoJobs(options) && holds;
    return holds;
}

} // namespace tessaly::bench
