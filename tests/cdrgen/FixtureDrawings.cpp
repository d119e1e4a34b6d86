/*
 * Builds small drawings from fixed values, and writes a drawing to disk for a reader to open. Each
 * function drives its own DrawingBuilder: first a page, then fill and outline, then the shapes
 * that take them, and last takeDrawing, which hands over the result. Fill and outline are builder
 * state, so they must be set before the shape they are meant for. No state is shared between the
 * functions.
 */
#include "tests/cdrgen/FixtureDrawings.h"

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>

namespace tessaly::cdrgen::fixtures {

namespace {

DrawingBuilder a4()
{
    DrawingBuilder b;
    b.addPage(210.0, 297.0);
    return b;
}

// The gradient functions share this page and rectangle, so their drawings differ only in the fill.
Drawing oneShapeWithFill(const Fill &fill)
{
    DrawingBuilder b = a4();
    b.setFill(fill);
    b.rectangle(20, 30, 100, 60);
    return b.takeDrawing();
}

} // namespace

Drawing pagesOfSizes()
{
    DrawingBuilder b;
    // Millimetres: upright A4, the same turned on its side, and a small page. The rectangles take
    // half of each side (105 x 148.5, 148.5 x 105, 50 x 25), so a page read with another's size
    // shows up in its shape too.
    const double sizes[][2] = {{210.0, 297.0}, {297.0, 210.0}, {100.0, 50.0}};
    for (const auto &size : sizes) {
        b.addPage(size[0], size[1]);
        b.setSolidFill(Blue);
        b.rectangle(5, 5, size[0] / 2, size[1] / 2);
    }
    return b.takeDrawing();
}

Drawing solidRectangle()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Red);
    b.setOutline(0.5, Blue);
    // Whole or half inches in millimetres: 1 and 2 for the position, 3 by 1.5 for the size. A
    // reader that reports inches gives round numbers.
    b.rectangle(25.4, 50.8, 76.2, 38.1);
    return b.takeDrawing();
}

Drawing roundedRectangle()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Gold);
    b.rectangle(20, 20, 80, 50, 8);
    return b.takeDrawing();
}

Drawing rotatedRectangle()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Green);
    // rectangle returns the shape it has just added, so the angle is set on the stored shape.
    // Width and height stay 40 and 10; only the rotation tells that it stands upright.
    b.rectangle(80, 100, 40, 10).rotationDegrees = 90.0;
    return b.takeDrawing();
}

Drawing ellipse()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Blue);
    // Centre and radii, not a frame: the middle of the A4 page, with radii of 2 and 1 inches.
    b.ellipse(105, 148.5, 50.8, 25.4);
    return b.takeDrawing();
}

Drawing openAndClosedCurves()
{
    DrawingBuilder b = a4();
    b.setNoFill();
    b.setOutline(0.7, Red);
    PathBuilder open;
    // Without close() the path stays open. The cubic starts where the line ended, at (60, 180),
    // and its last pair, (140, 180), is the end point.
    open.moveTo(10, 200).lineTo(60, 180).cubicTo(80, 150, 120, 150, 140, 180);
    b.curve(open);
    b.setSolidFill(Green);
    PathBuilder closed;
    closed.moveTo(30, 40).lineTo(90, 40).lineTo(60, 90).close();
    b.curve(closed);
    return b.takeDrawing();
}

Drawing linearGradient()
{
    Fill fill;
    fill.kind = Fill::Kind::Linear;
    fill.angleDegrees = 30;
    fill.stops = {{Red, 0}, {Blue, 100}};
    return oneShapeWithFill(fill);
}

Drawing radialGradient()
{
    Fill fill;
    fill.kind = Fill::Kind::Radial;
    fill.stops = {{Gold, 0}, {Green, 100}};
    return oneShapeWithFill(fill);
}

Drawing threeStopGradient()
{
    Fill fill;
    fill.kind = Fill::Kind::Linear;
    fill.angleDegrees = 0;
    // The middle stop is off centre on purpose of the check: at 50 it could not be told from stops
    // spread evenly.
    fill.stops = {{Red, 0}, {Gold, 40}, {Blue, 100}};
    return oneShapeWithFill(fill);
}

Drawing styledOutline()
{
    DrawingBuilder b = a4();
    Outline outline;
    outline.visible = true;
    outline.widthMm = 1.5;
    outline.color = Green;
    outline.cap = Outline::Cap::Round;
    outline.join = Outline::Join::Bevel;
    b.setNoFill();
    b.setOutline(outline);
    // Three points make two open ends and one corner, so both the cap and the join have a place to
    // show.
    b.curve(PathBuilder().moveTo(20, 20).lineTo(120, 40).lineTo(40, 120));
    return b.takeDrawing();
}

Drawing dashedArrowLine()
{
    DrawingBuilder b = a4();
    Outline outline;
    outline.visible = true;
    outline.widthMm = 1.0;
    outline.color = Blue;
    outline.dashes = {4, 2};
    outline.arrowAtEnd = true;
    b.setNoFill();
    b.setOutline(outline);
    // Drawn from left to right, so the end that carries the arrow is the one at x = 180.
    b.curve(PathBuilder().moveTo(20, 150).lineTo(180, 150));
    return b.takeDrawing();
}

Drawing halfTransparentFill()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Red, 0.5);
    b.rectangle(10, 10, 50, 50);
    return b.takeDrawing();
}

Drawing groupOfTwo()
{
    DrawingBuilder b = a4();
    b.setSolidFill(Gold);
    // Stays outside the group: the page holds two top-level shapes, this rectangle and a group
    // with two children.
    b.rectangle(5, 5, 20, 20);
    b.beginGroup();
    b.setSolidFill(Red);
    b.rectangle(40, 40, 20, 20);
    b.setSolidFill(Blue);
    b.ellipse(80, 80, 10, 10);
    b.endGroup();
    return b.takeDrawing();
}

Drawing paintOrder()
{
    DrawingBuilder b = a4();
    const Rgb colours[] = {Red, Green, Blue};
    for (int i = 0; i < 3; ++i) {
        b.setSolidFill(colours[i]);
        // Each square is 60 mm wide and starts 10 mm further on (20, 30, 40), so all three overlap
        // from 40 to 80 both ways and a wrong order changes the visible colour there.
        b.rectangle(20 + i * 10, 20 + i * 10, 60, 60);
    }
    return b.takeDrawing();
}

Drawing twoLayers()
{
    DrawingBuilder b = a4();
    b.addLayer("Background");
    b.setSolidFill(Green);
    b.rectangle(0, 0, 210, 297);
    b.addLayer("Foreground");
    b.setSolidFill(Red);
    b.ellipse(105, 148, 40, 40);
    return b.takeDrawing();
}

Drawing textRuns()
{
    DrawingBuilder b = a4();
    // The second run's literal is split after \x9f because a hex escape takes in every hex digit
    // that follows, and the "e" of the word is one.
    b.text(20, 30,
           {TextRun{"Hello ", "DejaVu Sans", 24, Red},
            TextRun{"gr\xc3\xbc\xc3\x9f"
                    "e\nfrom",
                    "DejaVu Serif", 12, Green},
            TextRun{" Tessaly", "DejaVu Sans Mono", 18, Blue}});
    return b.takeDrawing();
}

Drawing paragraphFrame()
{
    DrawingBuilder b = a4();
    using Alignment = TextParagraph::Alignment;
    b.paragraphText(20, 30, 80, 45,
                    {{Alignment::Left, {TextRun{"Settings:\nWidth 20 mm", "DejaVu Sans", 12, Red}}},
                     {Alignment::Centre, {TextRun{"centred", "DejaVu Serif", 14, Green}}},
                     {Alignment::Right,
                      {TextRun{"to the ", "DejaVu Sans", 10, Blue}, TextRun{"right", "DejaVu Sans Mono", 16, Gold}}},
                     {Alignment::Justify, {TextRun{"set even on both sides", "DejaVu Sans", 12, Red}}}});
    return b.takeDrawing();
}

Drawing bitmap()
{
    DrawingBuilder b = a4();
    Image image;
    image.width = 5;
    image.height = 3;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Rows run one after another with three bytes to a pixel. Red gives the column (10 to
            // 170) and green the row (20, 90, 160), so swapped axes or channels are noticed. Pixel
            // (4, 2) is 170, 160, 140; no value leaves the range of a byte.
            image.rgb.push_back(std::uint8_t(40 * x + 10));
            image.rgb.push_back(std::uint8_t(70 * y + 20));
            image.rgb.push_back(std::uint8_t(200 - 10 * (x + y)));
        }
    b.bitmap(b.addImage(image), 30, 40, 50, 30);
    return b.takeDrawing();
}

Drawing bitmapFill()
{
    DrawingBuilder b = a4();
    Image tile;
    tile.width = 2;
    tile.height = 2;
    tile.rgb = {Red.r, Red.g, Red.b, Gold.r, Gold.g, Gold.b, Gold.r, Gold.g, Gold.b, Blue.r, Blue.g, Blue.b};
    b.setBitmapFill(b.addImage(tile), 10, 10);
    b.rectangle(20, 20, 100, 100);
    return b.takeDrawing();
}

QString writeInto(const QString &dir, const QString &name, const Drawing &drawing)
{
    // filePath only joins the names; it does not create dir.
    const QString path = QDir(dir).filePath(name + QStringLiteral(".cdr"));
    QString error;
    return CdrWriter::writeFile(drawing, path, &error) ? path : QString();
}

} // namespace tessaly::cdrgen::fixtures
