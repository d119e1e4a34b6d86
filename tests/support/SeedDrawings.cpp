/*
 * Builds six small drawings in memory, each paired with a name and taken from a DrawingBuilder of
 * its own. Where a helper uses fills or outlines, it sets them before the shapes they are meant
 * for, and it ends with takeDrawing(), so no builder carries over from one seed to the next.
 * seedDrawings() runs the helpers anew on each call and returns their results in a fixed order.
 */
#include "tests/support/SeedDrawings.h"

#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/PathBuilder.h"

#include <cstdint>

namespace tessaly::fuzz {
namespace {

using cdrgen::DrawingBuilder;
using cdrgen::GradientStop;
using cdrgen::Image;
using cdrgen::Outline;
using cdrgen::PathBuilder;
using cdrgen::Rgb;
using cdrgen::TextRun;

constexpr Rgb Red{200, 30, 30};
constexpr Rgb Blue{20, 40, 190};
constexpr Rgb Black{0, 0, 0};

// Fills the image row by row, three bytes to a pixel and no padding between rows, so 8 by 6 gives
// 144 bytes. Red and green swap between 255 and 0 with the parity of x + y, while blue climbs with
// x: pixel (1, 0) is 255, 0, 16. Blue wraps around from x = 16 on.
Image checkerImage(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t value = ((x + y) % 2) ? 255 : 0;
            image.rgb.insert(image.rgb.end(), {value, std::uint8_t(255 - value), std::uint8_t(x * 16)});
        }
    }
    return image;
}

SeedDrawing shapes()
{
    DrawingBuilder b;
    b.setSolidFill(Red);
    b.setOutline(0.5, Black);
    b.rectangle(10, 10, 50, 30, 4);
    b.setLinearFill(45, {GradientStop{Red, 0}, GradientStop{Blue, 100}});
    b.ellipse(100, 60, 30, 15).rotationDegrees = 30;
    b.setRadialFill({GradientStop{Blue, 0}, GradientStop{Red, 50}, GradientStop{Black, 100}}, 10, -10);
    b.curve(PathBuilder().moveTo(10, 100).lineTo(60, 120).cubicTo(70, 140, 90, 90, 110, 130).close());
    return {"shapes", b.takeDrawing()};
}

SeedDrawing outlines()
{
    DrawingBuilder b;
    Outline dashed;
    dashed.visible = true;
    dashed.widthMm = 1.0;
    dashed.color = Blue;
    dashed.dashes = {3, 1, 1, 1};
    dashed.cap = Outline::Cap::Round;
    dashed.join = Outline::Join::Bevel;
    dashed.arrowAtStart = true;
    dashed.arrowAtEnd = true;
    b.setOutline(dashed);
    b.setNoFill();
    b.curve(PathBuilder().moveTo(10, 10).lineTo(100, 50).lineTo(20, 90));
    b.setSolidFill(Red, 0.4);
    b.rectangle(40, 40, 60, 60).rotationDegrees = 15;
    return {"outlines", b.takeDrawing()};
}

SeedDrawing text()
{
    DrawingBuilder b;
    b.text(10, 10, {TextRun{"Hello, world", "Arial", 14, Black}, TextRun{"\nsecond line", "Times New Roman", 10, Blue}},
           80);
    return {"text", b.takeDrawing()};
}

SeedDrawing hostileText()
{
    DrawingBuilder b;
    // The explicit length of 16 keeps the NUL and the three letters after it; built from the bare
    // literal, the string would end at the NUL. The third run's text holds bytes that are not
    // valid UTF-8, while its font name is valid and includes a right-to-left override.
    b.text(10, 10,
           {TextRun{"<script>alert(1)</script> & \"quotes\" 'apostrophes' ]]> <!--", "Ar\"ial' <b>&amp;", 12, Red},
            TextRun{std::string("ctl\x01\x08\x0b\x1f end\x7f\0nul", 16), "</text><script>x()</script>", 9, Blue},
            TextRun{"bad utf8 \xff\xfe\xc3\x28 \xed\xa0\x80", "\xc3\xa9l\xc3\xa8ve \xe2\x80\xae", 9, Black}});
    b.addLayer("layer \"<onload=alert(1)>\" &");
    b.setSolidFill(Blue);
    b.rectangle(5, 5, 10, 10);
    return {"hostile-text", b.takeDrawing()};
}

SeedDrawing bitmaps()
{
    DrawingBuilder b;
    const int image = b.addImage(checkerImage(8, 6));
    b.bitmap(image, 10, 10, 40, 30).rotationDegrees = 10;
    b.setBitmapFill(image, 5, 5);
    b.rectangle(60, 10, 40, 40);
    return {"bitmaps", b.takeDrawing()};
}

SeedDrawing groupsAndPages()
{
    DrawingBuilder b;
    b.addPage(100, 80);
    b.beginGroup();
    b.setSolidFill(Red);
    b.rectangle(5, 5, 20, 20);
    b.beginGroup();
    b.ellipse(50, 40, 10, 10);
    b.endGroup();
    b.endGroup();
    b.addPage(300, 120);
    b.addLayer("second");
    b.setSolidFill(Blue);
    b.rectangle(10, 10, 100, 50);
    // Gets no shapes, so the seed also has an empty page.
    b.addPage(50, 50);
    return {"groups-pages", b.takeDrawing()};
}

} // namespace

std::vector<SeedDrawing> seedDrawings()
{
    return {shapes(), outlines(), text(), hostileText(), bitmaps(), groupsAndPages()};
}

} // namespace tessaly::fuzz
