/*
 * Builds synthetic drawings in memory and writes them as .cdr files into one folder. The geometry,
 * colours and pixels come from fixed formulas over loop indexes, with no random source, so each
 * run describes the same drawings. Every series entry is recorded together with its path and
 * amount of work, then written; the first failure ends the run with an empty list.
 */
#include "bench/StressDrawings.h"

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/PathBuilder.h"

#include <QDir>

#include <cmath>
#include <cstdint>

namespace tessaly::bench {

namespace {

using cdrgen::Drawing;
using cdrgen::DrawingBuilder;
using cdrgen::Image;
using cdrgen::PathBuilder;
using cdrgen::Rgb;

constexpr int SegmentsPerCurve = 100;
constexpr int CurvesPerPage = 25;
constexpr int SegmentsPerPage = SegmentsPerCurve * CurvesPerPage;
constexpr double PageWidthMm = 210.0;
constexpr double PageHeightMm = 297.0;

// The casts keep the low eight bits: index 7 gives 259, 637 and 371, stored as 3, 125 and 115.
// Neighbouring indexes therefore get clearly different colours.
Rgb shade(int index)
{
    return Rgb{std::uint8_t(37 * index), std::uint8_t(91 * index), std::uint8_t(53 * index)};
}

// A wavy band of lines and cubics, so the writer meets both kinds of segment.
PathBuilder wavyCurve(int curveIndex)
{
    // The 25 curves start 277 / 25 = 11.08 mm apart, from 10 mm down to 275.92 mm. A step is 190 /
    // 100 = 1.9 mm, so the last point lies at x = 200 and leaves a 10 mm margin.
    const double top = 10.0 + curveIndex * (PageHeightMm - 20.0) / CurvesPerPage;
    const double step = (PageWidthMm - 20.0) / SegmentsPerCurve;
    PathBuilder path;
    path.moveTo(10.0, top);
    for (int segment = 1; segment <= SegmentsPerCurve; ++segment) {
        const double x = 10.0 + segment * step;
        const double y = top + 4.0 * std::sin(segment * 0.37 + curveIndex);
        // Odd segments are lines and even ones cubics, 50 of each in a curve. The control points
        // sit about one and two thirds of the way along the step, pulled 3 mm to opposite sides.
        if (segment % 2)
            path.lineTo(x, y);
        else
            path.cubicTo(x - step * 0.66, y - 3.0, x - step * 0.33, y + 3.0, x, y);
    }
    return path.close();
}

Drawing pathDrawing(int segments)
{
    DrawingBuilder builder;
    // Pages are always filled completely, so the count rounds up: 10000 segments give 4 pages, but
    // 2501 would give 2 pages with 5000. Zero gives no page.
    for (int page = 0; page * SegmentsPerPage < segments; ++page) {
        builder.addPage(PageWidthMm, PageHeightMm);
        for (int curve = 0; curve < CurvesPerPage; ++curve) {
            builder.setSolidFill(shade(page + curve));
            // Outline widths cycle through 0.25, 0.30, 0.35 and 0.40.
            builder.setOutline(0.25 + 0.05 * (curve % 4), shade(curve + 3));
            builder.curve(wavyCurve(curve));
        }
    }
    return builder.takeDrawing();
}

// Pixels are stored row by row with three bytes each, and values above 255 wrap around. The seed
// shifts the channels, so pictures with neighbouring seeds differ in content.
Image patternImage(int width, int height, int seed)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.rgb[at++] = std::uint8_t(x + seed);
            image.rgb[at++] = std::uint8_t(y * 3 + seed);
            image.rgb[at++] = std::uint8_t((x ^ y) + seed * 7);
        }
    }
    return image;
}

Drawing bitmapDrawing(int width, int height)
{
    DrawingBuilder builder;
    builder.addPage(PageWidthMm, PageHeightMm);
    const int image = builder.addImage(patternImage(width, height, 1));
    // The height follows the picture's proportions: 1024 by 160 pixels become 190 by 29.6875 mm.
    // Starting with 190.0 keeps the division from being done in integers.
    builder.bitmap(image, 10.0, 10.0, 190.0, 190.0 * height / width);
    return builder.takeDrawing();
}

Drawing manyBitmapsDrawing(int count)
{
    constexpr int BitmapsPerPage = 10;
    DrawingBuilder builder;
    for (int index = 0; index < count; ++index) {
        // Index 0 opens the first page, which must exist before a bitmap is placed; every tenth
        // picture opens another. The tenth on a page starts at 10 + 25 * 9 = 235 mm and ends at
        // 255, still inside the 297 mm.
        if (index % BitmapsPerPage == 0)
            builder.addPage(PageWidthMm, PageHeightMm);
        const int image = builder.addImage(patternImage(32, 32, index));
        builder.bitmap(image, 10.0, 10.0 + 25.0 * (index % BitmapsPerPage), 20.0, 20.0);
    }
    return builder.takeDrawing();
}

// Puts the path before the writer's reason, since the caller handles many files and passes only
// one message on.
bool write(const Drawing &drawing, const QString &path, QString *error)
{
    QString why;
    if (cdrgen::CdrWriter::writeFile(drawing, path, &why))
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + why;
    return false;
}

} // namespace

QList<StressDrawing> writeStressDrawings(const QString &directory, QString *error)
{
    const QDir dir(directory);
    QList<StressDrawing> drawings;
    for (int scale : {1, 10, 100}) {
        const int segments = 10000 * scale;
        // The entry goes in before the file exists so that its path can be reused for writing. On
        // failure the list is dropped, but files already written stay in the folder.
        drawings.append({QStringLiteral("paths"), scale, double(segments),
                         dir.filePath(QStringLiteral("paths-%1x.cdr").arg(scale))});
        if (!write(pathDrawing(segments), drawings.last().path, error))
            return {};
    }
    for (int scale : {1, 10, 100}) {
        // 1024 pixels wide, three bytes a pixel: 160 rows are half a megabyte.
        const int height = 160 * scale;
        // Megabytes are decimal here: 1024 * 160 * 3 / 1e6 = 0.49152 at scale 1.
        drawings.append({QStringLiteral("bitmap"), scale, 1024.0 * height * 3 / 1e6,
                         dir.filePath(QStringLiteral("bitmap-%1x.cdr").arg(scale))});
        if (!write(bitmapDrawing(1024, height), drawings.last().path, error))
            return {};
    }
    for (int scale : {1, 10, 100}) {
        const int bitmaps = 10 * scale;
        drawings.append({QStringLiteral("export"), scale, double(bitmaps),
                         dir.filePath(QStringLiteral("export-%1x.cdr").arg(scale))});
        if (!write(manyBitmapsDrawing(bitmaps), drawings.last().path, error))
            return {};
    }
    drawings.append({QStringLiteral("pages"), 10, 10.0, dir.filePath(QStringLiteral("pages-10.cdr"))});
    // A multiple of SegmentsPerPage, so exactly ten pages come out, matching the 10 units above.
    if (!write(pathDrawing(10 * SegmentsPerPage), drawings.last().path, error))
        return {};
    drawings.append({QStringLiteral("viewer"), 1, 0, dir.filePath(QStringLiteral("viewer.cdr"))});
    // 800000 segments make 320 pages.
    if (!write(pathDrawing(800000), drawings.last().path, error))
        return {};
    return drawings;
}

} // namespace tessaly::bench
