#include "bench/CaseRunner.h"

#include "bench/NullDrawingInterface.h"
#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "export/SVGExporter.h"

#include <QFile>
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
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

CaseResult runFloor(const QString &drawingPath, const char *dumpName)
{
    const QByteArray localPath = QFile::encodeName(drawingPath);
    CaseResult result;
    CALLGRIND_ZERO_STATS;
    const qint64 start = cpuNanoseconds();
    {
        librevenge::RVNGFileStream input(localPath.constData());
        NullDrawingInterface nothing;
        try {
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
    BitmapRecorder recorder;
    CALLGRIND_ZERO_STATS;
    const qint64 start = cpuNanoseconds();
    {
        CDR2SVG conversion(drawingPath, recorder);
        ConversionError error;
        result.ok = conversion.convertToSVG(&error);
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
    const bool converted = conversion.convertToSVG(&error);
    QTemporaryDir destination;
    if (converted && destination.isValid()) {
        const QString svgPath = destination.filePath(QStringLiteral("drawing.svg"));
        CALLGRIND_ZERO_STATS;
        const qint64 start = cpuNanoseconds();
        result.ok = SVGExporter::exportDrawing(conversion.svgData(), recorder.files(), svgPath).succeeded();
        result.cpuNanoseconds = cpuNanoseconds() - start;
        CALLGRIND_DUMP_STATS_AT(dumpName);
        result.outputBytes = conversion.svgData().size();
    }
    recorder.removeRecordedFiles();
    return result;
}

} // namespace

bool caseKindFromName(const QString &name, CaseKind *kind)
{
    if (name == QLatin1String("floor"))
        *kind = CaseKind::Floor;
    else if (name == QLatin1String("ours"))
        *kind = CaseKind::Ours;
    else if (name == QLatin1String("export"))
        *kind = CaseKind::Export;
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
    }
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
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace tessaly::bench
