#include "bench/thumbnail/ThumbnailBench.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "tools/thumbnailer/ThumbnailRenderer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace tessaly {

namespace {

double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool runOnce(ThumbnailBench::Way way, const QString &drawing, int size)
{
    switch (way) {
    case ThumbnailBench::Way::Conversion: {
        BitmapRecorder bitmaps;
        CDR2SVG conversion(drawing);
        ConversionError error;
        const bool ok = conversion.convertToSVG(&error);
        bitmaps.stop();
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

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
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < repeat; ++i) {
        const double start = processorMilliseconds();
        if (!runOnce(way, drawing, size)) {
            std::printf("failed\n");
            return 1;
        }
        fastest = std::min(fastest, processorMilliseconds() - start);
    }
    std::printf("%.3f %ld\n", fastest, peakKilobytes());
    return 0;
}

ThumbnailBench::Measure ThumbnailBench::measureInChild(const QString &program, Way way, const QString &drawing, int size,
                                                       int repeat)
{
    QProcess child;
    child.start(program, {QStringLiteral("--case"), wayName(way), drawing, QString::number(size), QString::number(repeat)});
    Measure measure;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return measure;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return measure;
    measure.milliseconds = fields.at(0).toDouble(&measure.ok);
    measure.peakKilobytes = fields.at(1).toLong();
    return measure;
}

QStringList ThumbnailBench::drawingsIn(const QStringList &inputs)
{
    QStringList drawings;
    for (const QString &input : inputs) {
        if (QFileInfo(input).isDir()) {
            QStringList found;
            QDirIterator it(input, {QStringLiteral("*.cdr"), QStringLiteral("*.CDR")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                found.append(it.next());
            found.sort();
            drawings += found;
        } else {
            drawings.append(input);
        }
    }
    return drawings;
}

int ThumbnailBench::runAll(const QString &program, const QStringList &inputs, int size, int repeat)
{
    const QStringList drawings = drawingsIn(inputs);
    std::printf("thumbnail size %d px, fastest of %d runs, processor time in ms, peak memory in MB\n", size, repeat);
    std::printf("%-48s %10s %10s %7s %10s %8s %8s %8s\n", "drawing", "convert", "rendered", "ratio", "thumbnail",
                "MB conv", "MB rend", "MB thumb");
    std::vector<double> renderedRatios;
    std::vector<double> thumbnailRatios;
    std::vector<double> memoryRatios;
    for (const QString &drawing : drawings) {
        const Measure conversion = measureInChild(program, Way::Conversion, drawing, size, repeat);
        if (!conversion.ok) {
            std::printf("%-48s %10s\n", qPrintable(QFileInfo(drawing).fileName().left(48)), "fails");
            continue;
        }
        const Measure rendered = measureInChild(program, Way::Rendered, drawing, size, repeat);
        const Measure thumbnail = measureInChild(program, Way::Thumbnail, drawing, size, repeat);
        const double ratio = rendered.ok && conversion.milliseconds > 0 ? rendered.milliseconds / conversion.milliseconds : 0.0;
        if (rendered.ok && conversion.milliseconds > 0) {
            renderedRatios.push_back(ratio);
            memoryRatios.push_back(double(rendered.peakKilobytes) / double(conversion.peakKilobytes));
        }
        if (thumbnail.ok && conversion.milliseconds > 0)
            thumbnailRatios.push_back(thumbnail.milliseconds / conversion.milliseconds);
        std::printf("%-48s %10.1f %10.1f %7.2f %10.1f %8.1f %8.1f %8.1f\n", qPrintable(QFileInfo(drawing).fileName().left(48)),
                    conversion.milliseconds, rendered.milliseconds, ratio, thumbnail.milliseconds,
                    conversion.peakKilobytes / 1024.0, rendered.peakKilobytes / 1024.0, thumbnail.peakKilobytes / 1024.0);
        std::fflush(stdout);
    }
    std::printf("\n%zu drawings. rendered / conversion time: median %.2f, worst %.2f; "
                "thumbnail (with embedded previews) / conversion: median %.2f; "
                "peak memory rendered / conversion: median %.2f, worst %.2f\n",
                renderedRatios.size(), median(renderedRatios),
                renderedRatios.empty() ? 0.0 : *std::max_element(renderedRatios.begin(), renderedRatios.end()),
                median(thumbnailRatios), median(memoryRatios),
                memoryRatios.empty() ? 0.0 : *std::max_element(memoryRatios.begin(), memoryRatios.end()));
    return renderedRatios.empty() ? 1 : 0;
}

} // namespace tessaly
