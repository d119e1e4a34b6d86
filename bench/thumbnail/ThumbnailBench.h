#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// Measures, for each drawing, the processor time and peak memory of three
// ways through it, each in a fresh child process so that peaks do not mix:
//   conversion  CDR2SVG::convertToSVG alone (the viewer's cost),
//   rendered    a thumbnail made by converting and painting the page,
//   thumbnail   what file managers get (the embedded preview when it covers).
// The child runs a way `repeat` times and reports the fastest run, and the
// processor time of the whole process up to the end of its first run (what
// one thumbnail costs a file manager, which starts a process per file).
// When asked to count, the parent also runs each way once more under
// callgrind: the instructions of the whole process, every thread included,
// are the steady measure on a shared machine where processor time scatters.
//
// Runs on the main thread of its own process.
class ThumbnailBench
{
public:
    enum class Way { Conversion, Rendered, Thumbnail };

    // A rendered thumbnail may cost this many conversions of its drawing.
    static constexpr double TargetRatio = 1.5;

    struct Measure
    {
        bool ok = false;
        double milliseconds = 0.0;        // fastest run, warm
        double processMilliseconds = 0.0; // process start to the end of the first run
        long peakKilobytes = 0;
    };

    // Child side: measures one way over one drawing and prints the result
    // line the parent reads. Returns the process exit code.
    static int runCase(Way way, const QString &drawing, int size, int repeat);

    // Parent side: every drawing (files, or folders searched for *.cdr),
    // a table on standard output. Returns the process exit code.
    static int runAll(const QString &program, const QStringList &inputs, int size, int repeat, bool countInstructions);

    static QString wayName(Way way);
    static bool wayFromName(const QString &name, Way *way);

private:
    static Measure measureInChild(const QString &program, Way way, const QString &drawing, int size, int repeat);
    // -1 when callgrind could not count the child.
    static qint64 countInChild(const QString &program, Way way, const QString &drawing, int size);
    static QStringList drawingsIn(const QStringList &inputs);
};

} // namespace tessaly
