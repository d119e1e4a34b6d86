/*
 * Writes single-page CDR drawings with one shape in the middle for the thumbnail tests. Page sizes
 * in millimetres come from one function, which both the writer and the aspect ratio use, so the
 * expected proportions cannot drift from the drawing.
 */
#include "tests/thumbnails/GeneratedDrawings.h"

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

namespace tessaly::testing {

namespace {

using cdrgen::DrawingBuilder;
using cdrgen::Rgb;

struct PageMm
{
    double width;
    double height;
};

PageMm pageOf(GeneratedDrawing::Kind kind)
{
    switch (kind) {
    case GeneratedDrawing::Kind::RedRectangleOnPortraitPage:
        return {210.0, 297.0};
    case GeneratedDrawing::Kind::BlueEllipseOnLandscapePage:
        return {297.0, 210.0};
    case GeneratedDrawing::Kind::GreenBitmapOnSquarePage:
        return {100.0, 100.0};
    }
    return {0.0, 0.0};
}

cdrgen::Image greenImage()
{
    cdrgen::Image image;
    image.width = 16;
    image.height = 16;
    for (int i = 0; i < image.width * image.height; ++i)
        image.rgb.insert(image.rgb.end(), {0, 200, 0});
    return image;
}

} // namespace

bool GeneratedDrawing::write(Kind kind, const QString &path, QString *error)
{
    const PageMm page = pageOf(kind);
    DrawingBuilder builder;
    builder.addPage(page.width, page.height);
    builder.setNoOutline();
    switch (kind) {
    case Kind::RedRectangleOnPortraitPage:
        builder.setSolidFill(Rgb{255, 0, 0});
        // Centred by hand: (210 - 100) / 2 = 55 and (297 - 100) / 2 = 98.5, so a new page size in
        // pageOf needs new numbers here.
        builder.rectangle(55.0, 98.5, 100.0, 100.0);
        break;
    case Kind::BlueEllipseOnLandscapePage:
        builder.setSolidFill(Rgb{0, 0, 255});
        // 148.5 and 105 are half of the page's 297 by 210.
        builder.ellipse(148.5, 105.0, 60.0, 40.0);
        break;
    case Kind::GreenBitmapOnSquarePage:
        builder.bitmap(builder.addImage(greenImage()), 25.0, 25.0, 50.0, 50.0);
        break;
    }
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, error);
}

double GeneratedDrawing::pageAspect(Kind kind)
{
    const PageMm page = pageOf(kind);
    return page.width / page.height;
}

} // namespace tessaly::testing
