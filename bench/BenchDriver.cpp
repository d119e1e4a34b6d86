/*
 * Measures what converting drawings costs beyond a floor, prints a table for each selected part
 * and turns the verdicts into an exit code. runBenchmarks first writes the stress drawings into a
 * temporary folder, which has to last until the final part has read them. CaseProcess supplies the
 * figures, from native runs or from callgrind; measureGroup folds those of a group of files into
 * one GroupResult, and printScaling compares three such results of growing size. The viewer and
 * archive parts are handed to a separate program and to runArchiveBenchmarks. A missed target is
 * remembered, but the remaining parts still run.
 */
#include "bench/BenchDriver.h"

#include "bench/ArchiveBench.h"
#include "bench/CaseProcess.h"
#include "bench/StressDrawings.h"
#include "tests/support/RepeatedBitmapsDrawing.h"
#include "tools/cdrgen/CdrWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tessaly::bench {

namespace {

// Upper limits: ours over floor for a group, peak memory over its computed base, and the larger
// over the smaller of two slopes.
constexpr double ConversionRatioTarget = 1.10;
constexpr double MemoryFactorTarget = 2.0;
constexpr double LinearSpreadTarget = 1.3;
// Rounds of native runs when processor time is the cost. With instruction counting a single round
// is made, since it then supplies only peaks, sizes and the processor time columns.
constexpr int WallRepeats = 2;
// A page as a PNG at 150 dpi may cost this many times the drawing's whole
// conversion to SVG (median over the drawings of a group).
constexpr double PngRatioTarget = 2.0;

// The figures of one group of files, as measureGroup adds them up and printConversionRow shows
// them. Costs are in instructions or nanoseconds depending on counted, so two results can be
// compared by cost only when that flag agrees.
struct GroupResult
{
    QString name;
    int files = 0;
    bool counted = false; // instructions, else processor time
    qint64 floorCost = 0;
    qint64 oursCost = 0;
    qint64 floorCpuNanoseconds = 0;
    qint64 oursCpuNanoseconds = 0;
    qint64 floorPeakKilobytes = 0; // the largest over the group's files
    qint64 oursPeakKilobytes = 0;
    qint64 memoryLimitKilobytes = 0; // of the file whose peak comes closest to its limit
    // Cleared by a single file over its own limit, even when the peaks shown for the group lie
    // below the limit shown.
    bool memoryHolds = true;
    qint64 outputBytes = 0;
    int failures = 0; // files that libcdr or we could not read
    QString worstFile;
    double worstRatio = 0.0;

    // A ratio of sums, so large drawings weigh more than small ones: floors of 100 and 10 with
    // ours at 105 and 20 give 125 / 110 = 1.14, though the small drawing alone stands at 2.0.
    // Gives 0 when no floor cost was added.
    double ratio() const { return floorCost > 0 ? double(oursCost) / double(floorCost) : 0.0; }
    bool holds() const { return ratio() <= ConversionRatioTarget && memoryHolds; }
};

void print(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

QString megabytes(qint64 kilobytes)
{
    return QString::number(kilobytes / 1024.0, 'f', 1);
}

QString milliseconds(qint64 nanoseconds)
{
    return QString::number(nanoseconds / 1e6, 'f', 1);
}

// Dividing by 1e6 turns instructions into millions of them, and nanoseconds into milliseconds, so
// the two kinds of cost differ here only in their unit text.
QString cost(qint64 value, bool counted)
{
    return counted ? QString::number(value / 1e6, 'f', 1) + QStringLiteral(" MIr")
                   : milliseconds(value) + QStringLiteral(" ms");
}

QString yesNo(bool holds)
{
    return holds ? QStringLiteral("yes") : QStringLiteral("NO");
}

// Pads each cell to its column's width, or to 10 where no width is given. A longer cell is not
// cut; it pushes the rest of its line to the right.
QString row(const QStringList &cells, const QList<int> &widths)
{
    QString line;
    for (int index = 0; index < cells.size(); ++index)
        line += cells[index].leftJustified(widths.value(index, 10)) + u' ';
    return line.trimmed();
}

// The native runs repeated: the least processor time counts, the largest peak.
QList<FileMeasurement> measureNative(const CaseProcess &process, const QString &kind, const QStringList &files,
                                     int repeats, QString *error)
{
    QList<FileMeasurement> best;
    for (int round = 0; round < repeats; ++round) {
        // The results are matched to the files by index, so a list of another length cannot be
        // used and ends the measurement with an empty one.
        const QList<FileMeasurement> measured = process.runNative(kind, files, error);
        if (measured.size() != files.size())
            return {};
        if (best.isEmpty()) {
            best = measured;
            continue;
        }
        // Only time and peak are merged; the ok flag and the output size stay those of the first
        // round. Times of 80 and 75 ms with peaks of 50 and 52 MB leave 75 ms and 52 MB.
        for (int index = 0; index < files.size(); ++index) {
            best[index].cpuNanoseconds = std::min(best[index].cpuNanoseconds, measured[index].cpuNanoseconds);
            best[index].peakKilobytes = std::max(best[index].peakKilobytes, measured[index].peakKilobytes);
        }
    }
    return best;
}

// Measures both sides natively in either mode, because peaks, output sizes and ok flags come from
// those runs; counting adds the callgrind runs on top. Returns nothing when any of the lists lacks
// a file, with the message left in error.
std::optional<GroupResult> measureGroup(const CaseProcess &process, const QString &name, const QStringList &files,
                                        bool counted, QString *error)
{
    const int repeats = counted ? 1 : WallRepeats;
    const QList<FileMeasurement> floor = measureNative(process, QStringLiteral("floor"), files, repeats, error);
    const QList<FileMeasurement> ours = measureNative(process, QStringLiteral("ours"), files, repeats, error);
    if (floor.size() != files.size() || ours.size() != files.size())
        return std::nullopt;
    QList<qint64> floorCosts;
    QList<qint64> oursCosts;
    if (counted) {
        floorCosts = process.countInstructions(QStringLiteral("floor"), files, error);
        oursCosts = process.countInstructions(QStringLiteral("ours"), files, error);
        if (floorCosts.size() != files.size() || oursCosts.size() != files.size())
            return std::nullopt;
    } else {
        for (int index = 0; index < files.size(); ++index) {
            floorCosts.append(floor[index].cpuNanoseconds);
            oursCosts.append(ours[index].cpuNanoseconds);
        }
    }

    GroupResult result;
    result.name = name;
    result.files = int(files.size());
    result.counted = counted;
    // Below any possible share, so the first file with a comparable share sets the printed limit.
    double closestToLimit = -1.0;
    for (int index = 0; index < files.size(); ++index) {
        // These sums take in files that fail further down, while floorCost and oursCost leave them
        // out. Even in processor time the cpu columns can therefore exceed the costs the ratio is
        // made of.
        result.floorCpuNanoseconds += floor[index].cpuNanoseconds;
        result.oursCpuNanoseconds += ours[index].cpuNanoseconds;
        result.floorPeakKilobytes = std::max(result.floorPeakKilobytes, floor[index].peakKilobytes);
        result.oursPeakKilobytes = std::max(result.oursPeakKilobytes, ours[index].peakKilobytes);
        result.outputBytes += ours[index].outputBytes;
        // Within twice what the text itself and libcdr's own parse need.
        const qint64 limit = qint64(MemoryFactorTarget * (ours[index].outputBytes / 1024 + floor[index].peakKilobytes));
        const double share = double(ours[index].peakKilobytes) / double(limit);
        // The row has room for one limit, so it shows that of the file with the largest share of
        // its own: 100 of 120 MB (0.83) goes before 150 of 200 MB (0.75).
        if (share > closestToLimit) {
            closestToLimit = share;
            result.memoryLimitKilobytes = limit;
        }
        if (ours[index].peakKilobytes > limit)
            result.memoryHolds = false;
        // Failing on one side is enough to drop the file from both sums, so that the ratio
        // compares the same drawings above and below the line.
        if (!floor[index].ok || !ours[index].ok) {
            ++result.failures;
            continue;
        }
        // A negative count is no cost and would lower the sum; such a file is passed over without
        // being counted as a failure.
        if (floorCosts[index] < 0 || oursCosts[index] < 0)
            continue;
        result.floorCost += floorCosts[index];
        result.oursCost += oursCosts[index];
        const double ratio = floorCosts[index] > 0 ? double(oursCosts[index]) / double(floorCosts[index]) : 0.0;
        if (ratio > result.worstRatio) {
            result.worstRatio = ratio;
            result.worstFile = QFileInfo(files[index]).fileName();
        }
    }
    return result;
}

// Shared by the header and the rows; a column added to one needs its cell in the other and a width
// at the same place here.
const QList<int> ConversionWidths{34, 5, 14, 14, 7, 10, 10, 9, 9, 9, 6};

void printConversionHeader()
{
    print(row({QStringLiteral("case"), QStringLiteral("files"), QStringLiteral("floor"), QStringLiteral("ours"),
               QStringLiteral("ratio"), QStringLiteral("floor cpu"), QStringLiteral("ours cpu"),
               QStringLiteral("floor MB"), QStringLiteral("ours MB"), QStringLiteral("limit MB"),
               QStringLiteral("holds")},
              ConversionWidths));
}

void printConversionRow(const GroupResult &result)
{
    print(row({result.name, QString::number(result.files), cost(result.floorCost, result.counted),
               cost(result.oursCost, result.counted), QString::number(result.ratio(), 'f', 3),
               milliseconds(result.floorCpuNanoseconds), milliseconds(result.oursCpuNanoseconds),
               megabytes(result.floorPeakKilobytes), megabytes(result.oursPeakKilobytes),
               megabytes(result.memoryLimitKilobytes), yesNo(result.holds())},
              ConversionWidths));
    // For a single file the worst ratio would only repeat the row's own. The line informs and does
    // not enter the verdict, which rests on the group's ratio.
    if (result.files > 1 && !result.worstFile.isEmpty())
        print(QStringLiteral("    worst single drawing: %1, ratio %2 (%3)")
                  .arg(result.worstFile, QString::number(result.worstRatio, 'f', 3),
                       result.worstRatio <= ConversionRatioTarget ? QStringLiteral("within") : QStringLiteral("over")));
    if (result.failures)
        print(QStringLiteral("    %1 drawing(s) neither libcdr nor we could read (left out of the ratio)")
                  .arg(result.failures));
}

// Every drawing in the folder and its subfolders, in a fixed order.
// The corpus drawings of more than one page, as its MANIFEST.tsv lists
// them (a "file" and a "pages" column); none without one.
QStringList multiPageDrawingsIn(const QString &directory)
{
    QFile manifest(QDir(directory).filePath(QStringLiteral("MANIFEST.tsv")));
    if (directory.isEmpty() || !manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The columns are found by their names, so their order in the manifest does not matter.
    // Without either of them the result is empty.
    const QList<QByteArray> header = manifest.readLine().trimmed().split('\t');
    const qsizetype fileColumn = header.indexOf("file");
    const qsizetype pagesColumn = header.indexOf("pages");
    if (fileColumn < 0 || pagesColumn < 0)
        return {};
    QStringList drawings;
    while (!manifest.atEnd()) {
        const QList<QByteArray> fields = manifest.readLine().trimmed().split('\t');
        const QString path = QDir(directory).filePath(QString::fromUtf8(fields.value(fileColumn)));
        // value() gives an empty field when a line is too short, and its page count then reads as
        // 0. So blank and broken lines drop out like drawings of one page, as do entries whose
        // file is not there.
        if (fields.value(pagesColumn).toInt() > 1 && path.endsWith(QLatin1String(".cdr"), Qt::CaseInsensitive)
            && QFileInfo::exists(path))
            drawings.append(path);
    }
    drawings.sort();
    return drawings;
}

// The archive part's drawing of repeated bitmaps: the dozen pictures of
// the tests' fixture at 400 x 300 pixels (360 KB each as read), so the
// bitmaps weigh in the run as photographs do.
test::RepeatedBitmaps repeatedBitmapsLayout()
{
    test::RepeatedBitmaps layout;
    layout.width = 400;
    layout.height = 300;
    return layout;
}

// Gives an empty list for an empty or missing folder, which the callers take as nothing to
// measure.
QStringList drawingsIn(const QString &directory)
{
    QStringList files;
    if (directory.isEmpty() || !QDir(directory).exists())
        return files;
    QDirIterator it(directory, {QStringLiteral("*.cdr"), QStringLiteral("*.CDR")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The iterator promises no order. Sorting makes the archive part, which takes the first few of
    // this list, pick the same drawings on each run.
    files.sort();
    return files;
}

// Costs per unit of work between neighbouring scales: a linear cost gives
// the same figure for 1x to 10x as for 10x to 100x, whatever the fixed cost.
struct Slopes
{
    double low = 0.0;
    double high = 0.0;
    // The larger slope over the smaller, whichever scale it belongs to. When the smaller is zero
    // or negative a quotient would mean nothing; the result is then 0, which holds() counts as a
    // miss.
    double spread() const
    {
        const double smaller = std::min(low, high);
        return smaller > 0 ? std::max(low, high) / smaller : 0.0;
    }
    bool holds() const { return spread() > 0 && spread() <= LinearSpreadTarget; }
};

// Needs three values with differing units. The differences cancel a fixed cost: units 1, 10, 100
// with costs 15, 60, 510 give 45 / 9 = 5 and 450 / 90 = 5, a spread of 1. Costs of 1, 100, 10000
// grow with the square and give 11 and 110, a spread of 10.
Slopes slopes(const QList<double> &units, const QList<double> &values)
{
    Slopes result;
    result.low = (values[1] - values[0]) / (units[1] - units[0]);
    result.high = (values[2] - values[1]) / (units[2] - units[1]);
    return result;
}

struct SeriesPoint
{
    double units = 0.0;
    GroupResult result;
};

// Prints the slopes of our cost, of the floor's cost and of our peak memory for one series. The
// verdict takes the first and the last; the floor's row is there to compare with.
bool printScaling(const QString &series, const QString &unit, const QList<SeriesPoint> &points)
{
    // A point is missing when its measurement failed, and two slopes cannot be formed from fewer
    // than three. The series then fails without a row.
    if (points.size() != 3)
        return false;
    QList<double> units;
    QList<double> costs;
    QList<double> floorCosts;
    QList<double> peaks;
    bool counted = true;
    // Instructions and nanoseconds cannot share a slope. If one point was too large to be counted,
    // all three fall back to processor time, which each result carries in either mode.
    for (const SeriesPoint &point : points)
        counted = counted && point.result.counted;
    for (const SeriesPoint &point : points) {
        units.append(point.units);
        costs.append(double(counted ? point.result.oursCost : point.result.oursCpuNanoseconds));
        floorCosts.append(double(counted ? point.result.floorCost : point.result.floorCpuNanoseconds));
        peaks.append(double(point.result.oursPeakKilobytes));
    }
    const Slopes time = slopes(units, costs);
    const Slopes floorTime = slopes(units, floorCosts);
    const Slopes memory = slopes(units, peaks);
    const QString costUnit = counted ? QStringLiteral("Ir") : QStringLiteral("ns");
    print(row({series, QStringLiteral("%1 per %2").arg(costUnit, unit), QString::number(time.low, 'f', 1),
               QString::number(time.high, 'f', 1), QString::number(time.spread(), 'f', 2), yesNo(time.holds())},
              {10, 18, 14, 14, 8, 6}));
    // libcdr's own growth, for comparison: ours cannot be straighter.
    print(row({series, QStringLiteral("floor %1 per %2").arg(costUnit, unit), QString::number(floorTime.low, 'f', 1),
               QString::number(floorTime.high, 'f', 1), QString::number(floorTime.spread(), 'f', 2),
               QStringLiteral("(info)")},
              {10, 18, 14, 14, 8, 6}));
    print(row({series, QStringLiteral("KB per %1").arg(unit), QString::number(memory.low, 'f', 3),
               QString::number(memory.high, 'f', 3), QString::number(memory.spread(), 'f', 2), yesNo(memory.holds())},
              {10, 18, 14, 14, 8, 6}));
    return time.holds() && memory.holds();
}

// Measures the three export drawings twice: callgrind's counts give the slope, native runs give
// time, text size and whether the file was saved. The flag measured tells a failed measurement,
// which the caller reports, from a missed target; both return false.
bool printExportScaling(const CaseProcess &process, const QList<StressDrawing> &drawings, QString *error,
                        bool *measured)
{
    // Filled side by side, so that units[i] belongs to files[i] and to the i-th figure of each
    // measurement.
    QStringList files;
    QList<double> units;
    for (const StressDrawing &drawing : drawings) {
        if (drawing.series == QLatin1String("export")) {
            files.append(drawing.path);
            units.append(drawing.units);
        }
    }
    const QList<qint64> counts = process.countInstructions(QStringLiteral("export"), files, error);
    const QList<FileMeasurement> native = process.runNative(QStringLiteral("export"), files, error);
    *measured = counts.size() == files.size() && native.size() == files.size() && files.size() == 3;
    if (!*measured)
        return false;
    QList<double> costs;
    for (int index = 0; index < files.size(); ++index) {
        costs.append(double(counts[index]));
        print(row({QStringLiteral("export %1 bitmaps").arg(units[index]),
                   QString::number(counts[index] / 1e6, 'f', 2) + QStringLiteral(" MIr"),
                   milliseconds(native[index].cpuNanoseconds) + QStringLiteral(" ms"),
                   megabytes(native[index].outputBytes / 1024) + QStringLiteral(" MB text"),
                   native[index].ok ? QStringLiteral("saved") : QStringLiteral("FAILED")},
                  {22, 14, 12, 14, 8}));
    }
    const Slopes perBitmap = slopes(units, costs);
    print(row({QStringLiteral("export"), QStringLiteral("Ir per bitmap"), QString::number(perBitmap.low, 'f', 0),
               QString::number(perBitmap.high, 'f', 0), QString::number(perBitmap.spread(), 'f', 2),
               yesNo(perBitmap.holds())},
              {10, 18, 14, 14, 8, 6}));
    // A failed save can be cheap and still give straight slopes, so the slope alone does not
    // decide.
    bool allSaved = true;
    for (const FileMeasurement &measurement : native)
        allSaved = allSaved && measurement.ok;
    return perBitmap.holds() && allSaved;
}

// Export as PNG of the first page at 150 dpi against the conversion of the
// same drawing, both in processor time of native children (rendering under
// callgrind would take hours): the per-drawing ratios of one group.
struct PngRatios
{
    QList<double> ratios;
    qint64 conversionTotal = 0;
    qint64 pictureTotal = 0;

    // Joins the individual ratios rather than two medians, so in the combined row each drawing
    // counts once, whichever group it came from.
    void add(const PngRatios &other)
    {
        ratios += other.ratios;
        conversionTotal += other.conversionTotal;
        pictureTotal += other.pictureTotal;
    }
};

// Returns false only when a whole run gave no usable list. Drawings that fail on either side are
// skipped, so success can still leave no ratios at all, a case printPngRow reports.
bool measurePngRatios(const CaseProcess &process, const QStringList &files, PngRatios *measured, QString *error)
{
    const QList<FileMeasurement> conversions = process.runNative(QStringLiteral("ours"), files, error);
    const QList<FileMeasurement> pictures = process.runNative(QStringLiteral("png"), files, error);
    if (conversions.size() != files.size() || pictures.size() != files.size())
        return false;
    for (int index = 0; index < files.size(); ++index) {
        // The conversion's time is the divisor, so a reading of zero has to be left out as well.
        if (!conversions[index].ok || !pictures[index].ok || conversions[index].cpuNanoseconds <= 0)
            continue;
        measured->ratios.append(double(pictures[index].cpuNanoseconds) / double(conversions[index].cpuNanoseconds));
        measured->conversionTotal += conversions[index].cpuNanoseconds;
        measured->pictureTotal += pictures[index].cpuNanoseconds;
    }
    return true;
}

// One row: the group's median ratio against the target.
bool printPngRow(const QString &name, PngRatios measured)
{
    if (measured.ratios.isEmpty()) {
        print(name + QStringLiteral(": no drawing converted"));
        return false;
    }
    QList<double> &ratios = measured.ratios;
    std::sort(ratios.begin(), ratios.end());
    const qsizetype middle = ratios.size() / 2;
    // An even count averages the two middle ratios: 1.4, 1.8, 2.1 and 2.5 give 1.95, which holds
    // against 2.0 although two drawings lie above it.
    const double median = ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2.0;
    const bool holds = median <= PngRatioTarget;
    print(row({name, QString::number(ratios.size()), milliseconds(measured.conversionTotal),
               milliseconds(measured.pictureTotal), QString::number(median, 'f', 2),
               QString::number(ratios.last(), 'f', 2), yesNo(holds)},
              {10, 7, 14, 14, 8, 8, 6}));
    return holds;
}

// The samples, the public drawings, and the target's median over both
// together.
bool printPngRatios(const CaseProcess &process, const QList<QPair<QString, QStringList>> &groups, QString *error)
{
    PngRatios all;
    int measuredGroups = 0;
    for (const auto &[name, files] : groups) {
        if (files.isEmpty()) {
            print(name + QStringLiteral(": no drawings, not measured"));
            continue;
        }
        PngRatios measured;
        if (!measurePngRatios(process, files, &measured, error)) {
            print(name + QStringLiteral(": measuring failed: ") + *error);
            return false;
        }
        // The group's own verdict is dropped on purpose of the rule that only the joined median
        // counts; a group may miss the target while both together hold it.
        printPngRow(name, measured);
        all.add(measured);
        ++measuredGroups;
    }
    // With no group measured the part fails, and the combined row is not printed.
    return measuredGroups > 0 && printPngRow(QStringLiteral("both"), all);
}

// The viewer benchmark prints its own rows; a missing program is reported.
bool runViewer(const QString &viewerProgram, const QStringList &arguments)
{
    if (viewerProgram.isEmpty() || !QFileInfo::exists(viewerProgram)) {
        print(QStringLiteral("viewer benchmark not built: not measured"));
        return false;
    }
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A measuring run on a headless machine, never a user's session.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(viewerProgram, arguments);
    // Waits without a time limit; false here means the program could not be started or waited for.
    // A crash or a non-zero exit code is caught by the return statement, after the rows have been
    // printed.
    if (!viewer.waitForFinished(-1)) {
        print(QStringLiteral("viewer benchmark did not run: %1").arg(viewer.errorString()));
        return false;
    }
    // The viewer's rows are collected while it runs and passed on in one piece, so they appear
    // after it has ended.
    const QByteArray output = viewer.readAllStandardOutput();
    std::fputs(output.constData(), stdout);
    std::fflush(stdout);
    return viewer.exitStatus() == QProcess::NormalExit && viewer.exitCode() == 0;
}

void printMachine()
{
    print(QStringLiteral("machine: %1, %2 processor(s), kernel %3")
              .arg(QSysInfo::prettyProductName(), QString::number(QThread::idealThreadCount()),
                   QSysInfo::kernelVersion()));
}

} // namespace

// Returns 0 when every measured target holds, 1 when one is missed or a measurement fails, and 2
// when the working folder or the stress drawings cannot be made.
int runBenchmarks(const BenchOptions &options)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        print(QStringLiteral("cannot create a working folder: %1").arg(work.errorString()));
        return 2;
    }
    QString error;
    print(QStringLiteral("writing stress drawings..."));
    // Written whichever parts are selected, since the scaling, export and viewer parts all draw on
    // this list.
    const QList<StressDrawing> stress = writeStressDrawings(work.path(), &error);
    if (stress.isEmpty()) {
        print(QStringLiteral("cannot write the stress drawings: %1").arg(error));
        return 2;
    }
    const CaseProcess process(options.program);
    printMachine();
    print(QStringLiteral("costs: %1; ratio = ours / floor, target <= %2; memory limit = %3 x (XHTML size + floor peak)")
              .arg(options.countInstructions
                       ? QStringLiteral("callgrind instructions (MIr), processor time where marked ms")
                       : QStringLiteral("processor time (user + system)"),
                   QString::number(ConversionRatioTarget, 'f', 2), QString::number(MemoryFactorTarget, 'f', 0)));
    print(QString());
    printConversionHeader();

    bool allHold = true;
    // Measures and prints one group and folds its verdict into allHold. An empty group is reported
    // and leaves the verdict alone, while a failed measurement clears it. The result is handed
    // back so that the stress series can keep it as a point.
    auto measure = [&](const QString &name, const QStringList &files, bool counted) -> std::optional<GroupResult> {
        if (files.isEmpty()) {
            print(name + QStringLiteral(": no drawings, not measured"));
            return std::nullopt;
        }
        std::optional<GroupResult> result = measureGroup(process, name, files, counted, &error);
        if (!result) {
            print(name + QStringLiteral(": measuring failed: ") + error);
            allHold = false;
            return std::nullopt;
        }
        printConversionRow(*result);
        allHold = allHold && result->holds();
        return result;
    };

    // An empty list of parts selects them all.
    auto selected = [&](const char *part) {
        return options.parts.isEmpty() || options.parts.contains(QLatin1String(part));
    };
    if (selected("samples"))
        measure(QStringLiteral("samples"), drawingsIn(options.samplesDirectory), options.countInstructions);
    if (selected("corpus"))
        measure(QStringLiteral("corpus"), drawingsIn(options.corpusDirectory), options.countInstructions);

    QList<SeriesPoint> paths;
    QList<SeriesPoint> bitmaps;
    for (const StressDrawing &drawing : stress) {
        if (drawing.series != QLatin1String("paths") && drawing.series != QLatin1String("bitmap"))
            continue;
        if (!selected(qPrintable(drawing.series)))
            continue;
        // Callgrind slows a program down many times over, so scales above the limit are run
        // natively. With a limit of 10 the 100x drawing is timed, and printScaling then uses
        // processor time for its whole series.
        const bool counted = options.countInstructions && drawing.scale <= options.largestCountedScale;
        const QString name = QStringLiteral("stress %1 %2x").arg(drawing.series).arg(drawing.scale);
        // Only a successful measurement becomes a point; after a failure the series stays short
        // and printScaling turns it down.
        if (std::optional<GroupResult> result = measure(name, {drawing.path}, counted))
            (drawing.series == QLatin1String("paths") ? paths : bitmaps).append({drawing.units, *result});
    }

    if (!paths.isEmpty() || !bitmaps.isEmpty()) {
        print(QString());
        print(QStringLiteral("scaling: cost per unit from 1x to 10x and from 10x to 100x, target spread <= %1")
                  .arg(LinearSpreadTarget, 0, 'f', 1));
        print(row({QStringLiteral("series"), QStringLiteral("per unit"), QStringLiteral("1x-10x"),
                   QStringLiteral("10x-100x"), QStringLiteral("spread"), QStringLiteral("holds")},
                  {10, 18, 14, 14, 8, 6}));
        // The call comes before && so that its rows are printed even when an earlier target was
        // missed; the parts below are joined in the same way.
        if (!paths.isEmpty())
            allHold = printScaling(QStringLiteral("paths"), QStringLiteral("segment"), paths) && allHold;
        if (!bitmaps.isEmpty())
            allHold = printScaling(QStringLiteral("bitmap"), QStringLiteral("MB"), bitmaps) && allHold;
    }

    if (selected("export")) {
        print(QString());
        print(QStringLiteral("export (Save as SVG), callgrind instructions of the export alone"));
        bool exportMeasured = false;
        // Counts instructions even when countInstructions is off, as the slope of this part is
        // taken from callgrind alone.
        allHold = printExportScaling(process, stress, &error, &exportMeasured) && allHold;
        if (!exportMeasured)
            print(QStringLiteral("export: measuring failed: ") + error);
    }

    if (selected("png")) {
        print(QString());
        print(QStringLiteral("png: the first page at 150 dpi against the conversion to SVG, processor time, "
                             "target: median of both groups <= %1")
                  .arg(PngRatioTarget, 0, 'f', 1));
        print(
            row({QStringLiteral("group"), QStringLiteral("files"), QStringLiteral("convert ms"),
                 QStringLiteral("png ms"), QStringLiteral("median"), QStringLiteral("worst"), QStringLiteral("holds")},
                {10, 7, 14, 14, 8, 8, 6}));
        allHold = printPngRatios(process,
                                 {{QStringLiteral("samples"), drawingsIn(options.samplesDirectory)},
                                  {QStringLiteral("corpus"), drawingsIn(options.corpusDirectory)}},
                                 &error)
            && allHold;
    }

    if (selected("viewer")) {
        print(QString());
        // One argument list in two sections, divided by --pages. Drawings of the viewer series
        // stand in both, and the paths drawing at 1x stands in the first only.
        QStringList viewerDrawings;
        for (const StressDrawing &drawing : stress)
            if (drawing.series == QLatin1String("viewer")
                || (drawing.series == QLatin1String("paths") && drawing.scale == 1))
                viewerDrawings.append(drawing.path);
        // Shown page by page: the ten-page drawing, the 320 pages of the
        // viewer's own and the corpus's drawings of several pages.
        viewerDrawings.append(QStringLiteral("--pages"));
        for (const StressDrawing &drawing : stress)
            if (drawing.series == QLatin1String("pages") || drawing.series == QLatin1String("viewer"))
                viewerDrawings.append(drawing.path);
        viewerDrawings.append(multiPageDrawingsIn(options.corpusDirectory));
        allHold = runViewer(options.viewerProgram, viewerDrawings) && allHold;
    }

    if (selected("archive")) {
        print(QString());
        print(QStringLiteral("tessaly-convert as a whole program against libcdr's parse in a bare process"));
        ArchiveBenchOptions archive;
        archive.convertProgram = options.convertProgram;
        archive.bareParseProgram = options.bareParseProgram;
        archive.countInstructions = options.countInstructions;
        // The list is sorted by path, so the cut takes the same leading drawings each time; a
        // corpus smaller than archiveSize is used whole.
        archive.archive = drawingsIn(options.corpusDirectory).mid(0, options.archiveSize);
        // The smallest built-in sample: where start-up weighs most.
        QStringList samples = drawingsIn(options.samplesDirectory);
        std::sort(samples.begin(), samples.end(), [](const QString &left, const QString &right) {
            return QFileInfo(left).size() < QFileInfo(right).size();
        });
        // Empty when there are no samples, which makes runArchiveBenchmarks leave out the one-shot
        // case.
        archive.sampleDrawing = samples.value(0);
        archive.repeatedBitmaps = work.filePath(QStringLiteral("repeated-bitmaps.cdr"));
        if (!cdrgen::CdrWriter::writeFile(test::repeatedBitmapsDrawing(repeatedBitmapsLayout()),
                                          archive.repeatedBitmaps, &error)) {
            print(QStringLiteral("cannot write the drawing of repeated bitmaps: %1").arg(error));
            // An empty path leaves the case out, so the archive part does not run on a drawing
            // that was not fully written.
            archive.repeatedBitmaps.clear();
        }
        allHold = runArchiveBenchmarks(archive) && allHold;
    }

    print(QString());
    print(allHold ? QStringLiteral("every target holds") : QStringLiteral("some target does NOT hold"));
    return allHold ? 0 : 1;
}

} // namespace tessaly::bench
