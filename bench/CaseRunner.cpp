/*
 * Measures one drawing at a time in the current process, by processor time and, under callgrind,
 * by instructions. Each case does its preparation first, then zeroes the counters, reads the
 * clock, works, reads the clock again and dumps the counters under the caller's name. Cleaning up
 * bitmap files comes last, so it enters neither figure. Outside callgrind the client requests do
 * nothing and the clock alone counts.
 */
#include "bench/CaseRunner.h"

#include "bench/NullDrawingInterface.h"
#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "export/DrawingWriter.h"
#include "export/OutputTransaction.h"
#include "export/PageSvg.h"
#include "export/PngWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>
#include <valgrind/callgrind.h>

#include <time.h>

namespace tessaly::bench {

namespace {

// Processor time of this process, user and system: on a machine shared with
// other work it stays put where wall time wanders with the load.
qint64 cpuNanoseconds()
{
    // User and system time come as seconds and nanoseconds; 2 s and 5 ns give 2000000005. Widening
    // to qint64 comes before the multiplication, which would overflow 32 bits from 3 s on.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

CaseResult runFloor(const QString &drawingPath, const char *dumpName)
{
    // Encoding the path stays outside the measured part, and the bytes must outlive the stream
    // that is opened from them.
    const QByteArray localPath = QFile::encodeName(drawingPath);
    CaseResult result;
    CALLGRIND_ZERO_STATS;
    const qint64 start = cpuNanoseconds();
    {
        // The inner scope destroys the stream and the interface before the clock is read again, so
        // their teardown is part of the floor.
        librevenge::RVNGFileStream input(localPath.constData());
        NullDrawingInterface nothing;
        try {
            // An exception from the parser counts as a drawing that failed. Uncaught, it would end
            // the child and lose the results of the drawings after it.
            result.ok = libcdr::CDRDocument::parse(&input, &nothing);
        } catch (...) {
            result.ok = false;
        }
    }
    result.cpuNanoseconds = cpuNanoseconds() - start;
    CALLGRIND_DUMP_STATS_AT(dumpName);
    return result;
}

CaseResult runConversion(const QString &drawingPath, const char *dumpName)
{
    CaseResult result;
    // Declared outside the measured scope because it is still needed after the dump to remove the
    // bitmap files.
    BitmapRecorder recorder;
    CALLGRIND_ZERO_STATS;
    const qint64 start = cpuNanoseconds();
    {
        CDR2SVG conversion(drawingPath, recorder);
        ConversionError error;
        result.ok = conversion.convertToSVG(&error);
        // Has to be read here, since the conversion and its text are gone after the scope ends.
        result.outputBytes = conversion.svgData().size();
    }
    result.cpuNanoseconds = cpuNanoseconds() - start;
    CALLGRIND_DUMP_STATS_AT(dumpName);
    recorder.removeRecordedFiles();
    return result;
}

CaseResult runExport(const QString &drawingPath, const char *dumpName)
{
    CaseResult result;
    BitmapRecorder recorder;
    CDR2SVG conversion(drawingPath, recorder);
    ConversionError error;
    // Converting is only preparation here and runs before the counters are zeroed. If it fails, or
    // there is no temporary folder, nothing is dumped and the result stays at ok = false with zero
    // time, so a callgrind run reports -1 for this drawing.
    const bool converted = conversion.convertToSVG(&error);
    QTemporaryDir destination;
    if (converted && destination.isValid()) {
        DrawingWriter::Target target;
        target.format = ExportFormat::Svg;
        target.path = destination.filePath(QStringLiteral("drawing.svg"));
        CALLGRIND_ZERO_STATS;
        const qint64 start = cpuNanoseconds();
        {
            // Destroying the transaction falls inside the scope, so whatever it does at its end is
            // counted as part of the export.
            OutputTransaction transaction;
            result.ok =
                DrawingWriter::write(ConvertedDrawing{conversion.svgData(), conversion.pageRanges(), recorder.files()},
                                     target, transaction)
                    .written;
            transaction.keep();
        }
        result.cpuNanoseconds = cpuNanoseconds() - start;
        CALLGRIND_DUMP_STATS_AT(dumpName);
        // The size of the converted text held in memory, not of the files written to the
        // destination.
        result.outputBytes = conversion.svgData().size();
    }
    recorder.removeRecordedFiles();
    return result;
}

// What File > Export as PNG does for one page at the default resolution:
// cut the page out, read it with librsvg, paint it, encode the PNG.
CaseResult runPng(const QString &drawingPath, const char *dumpName)
{
    CaseResult result;
    BitmapRecorder recorder;
    CDR2SVG conversion(drawingPath, recorder);
    ConversionError error;
    // A drawing that converts but has no pages is left out as well, because there would be no
    // first page to cut out.
    if (conversion.convertToSVG(&error) && !conversion.pageRanges().isEmpty()) {
        // The renderer gets the folder of the first recorded bitmap. A drawing without bitmaps
        // gets the general temporary folder instead.
        const QString imageFolder = recorder.files().isEmpty()
            ? QDir::tempPath()
            : QFileInfo(recorder.files().first().toLocalFile()).absolutePath();
        QByteArray png;
        QString failure;
        CALLGRIND_ZERO_STATS;
        const qint64 start = cpuNanoseconds();
        result.ok = PngWriter::render(PageSvg::firstPage(conversion), imageFolder, RasterOptions(), &png, &failure);
        result.cpuNanoseconds = cpuNanoseconds() - start;
        CALLGRIND_DUMP_STATS_AT(dumpName);
        result.outputBytes = png.size();
    }
    recorder.removeRecordedFiles();
    return result;
}

} // namespace

// Names must match exactly, including case. For an unknown name *kind keeps its old value, so
// callers must test the return value first.
bool caseKindFromName(const QString &name, CaseKind *kind)
{
    if (name == QLatin1String("floor"))
        *kind = CaseKind::Floor;
    else if (name == QLatin1String("ours"))
        *kind = CaseKind::Ours;
    else if (name == QLatin1String("export"))
        *kind = CaseKind::Export;
    else if (name == QLatin1String("png"))
        *kind = CaseKind::Png;
    else
        return false;
    return true;
}

CaseResult runCase(CaseKind kind, const QString &drawingPath, const char *dumpName)
{
    switch (kind) {
    case CaseKind::Floor:
        return runFloor(drawingPath, dumpName);
    case CaseKind::Ours:
        return runConversion(drawingPath, dumpName);
    case CaseKind::Export:
        return runExport(drawingPath, dumpName);
    case CaseKind::Png:
        return runPng(drawingPath, dumpName);
    }
    // Reached only with a value outside the enumeration; the default result says ok = false.
    return {};
}

qint64 peakResidentKilobytes()
{
    // VmHWM belongs to this program's own memory; getrusage's maxrss would
    // also count the parent's memory at the time it started this process.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmHWM:" is six characters long, so from "VmHWM:    5120 kB" mid(6) and trimming leave
        // "5120 kB", and the first word is the number.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace tessaly::bench
