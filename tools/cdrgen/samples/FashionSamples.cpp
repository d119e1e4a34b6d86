/*
 * Builds ten fashion drawings, among them posters, a technical sheet, fabric swatches and a
 * lookbook, which fashionSample() selects by index. Each drawing function fills a DrawingBuilder
 * from back to front and returns takeDrawing(). Helpers for a dress, bag, shoe, shirt and hat draw
 * one item at a given place and size, so the pages only arrange them; people come from
 * fashionFigure(), styled through gown(). The helpers set the builder's fill and outline and do
 * not restore them, so code that draws after a helper has to set its own.
 */
#include "tools/cdrgen/samples/SampleCategories.h"

#include "tools/cdrgen/samples/ProceduralImages.h"
#include "tools/cdrgen/samples/SampleKit.h"

#include <cmath>
#include <string>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double PW = 210.0; // A4 portrait
constexpr double PH = 297.0;

// Turns packed 0xRRGGBB colours and two skirt settings into a figure style. accent and hat are not
// parameters and keep the defaults of FigureStyle, so callers that want them set them on the
// result. The flares passed in here range from 0.8 to 1.6.
FigureStyle gown(std::uint32_t dress, std::uint32_t shade, std::uint32_t hair, double flare, bool longSkirt)
{
    FigureStyle style;
    style.dress = hex(dress);
    style.dressShade = hex(shade);
    style.hair = hex(hair);
    style.skirtFlare = flare;
    style.longSkirt = longSkirt;
    return style;
}

Drawing autumnGala()
{
    DrawingBuilder b;
    b.addPage(PW, PH);
    background(b, PW, PH, 90, ramp(hex(0xf4d8b8), hex(0xfff6ec)));
    b.setSolidFill(hex(0xe9b384), 0.5);
    b.setNoOutline();
    b.ellipse(PW / 2, 140, 85, 110);
    Dice dice(3);
    for (int i = 0; i < 26; ++i) {
        const Rgb c = mix(hex(0xd35400), hex(0xf1c40f), dice.uniform(0, 1));
        // Leaves stay at least 40 mm above the bottom edge to keep the caption clear. They are
        // scattered before the figure is added, so she stands in front of them.
        leaf(b, dice.uniform(5, PW - 5), dice.uniform(5, PH - 40), dice.uniform(0, 360), dice.uniform(8, 16), c);
    }
    FigureStyle style = gown(0xa4161a, 0x660708, 0x2b1a12, 1.45, true);
    style.accent = hex(0xe0b040);
    fashionFigure(b, PW / 2, 40, 230, style);
    centredText(b, PW / 2, 10, "AUTUMN GALA", 30, hex(0x660708), "DejaVu Serif");
    centredText(b, PW / 2, 278, "Evening gown in silk taffeta \xc2\xb7 Look 07", 11, hex(0x5a3d2b), "DejaVu Serif");
    return b.takeDrawing();
}

Drawing springTrio()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    background(b, w, h, 0, ramp(hex(0xe0f7fa), hex(0xfce4ec)));
    b.setSolidFill(hex(0xffffff), 0.7);
    b.setNoOutline();
    b.rectangle(20, 175, 257, 3);
    FigureStyle left = gown(0x81d4fa, 0x0288d1, 0x6d4c41, 0.9, false);
    left.hat = true;
    left.accent = hex(0xfff59d);
    FigureStyle middle = gown(0xf48fb1, 0xc2185b, 0x212121, 1.2, true);
    FigureStyle right = gown(0xc5e1a5, 0x558b2f, 0xffcc80, 1.0, false);
    right.accent = hex(0xff8a65);
    // Top and height add up to 180 for all three figures (30 + 150 and 22 + 158), so the taller
    // middle one ends on the same line as the others. The centres are 73 mm apart.
    fashionFigure(b, 75, 30, 150, left);
    fashionFigure(b, 148, 22, 158, middle);
    fashionFigure(b, 221, 30, 150, right);
    b.text(16, 10,
           {TextRun{"SPRING", "DejaVu Sans", 22, hex(0x0288d1)},
            TextRun{"\xc2\xa0/\xc2\xa0", "DejaVu Sans", 22, hex(0x9e9e9e)},
            TextRun{"SUMMER", "DejaVu Sans", 22, hex(0xc2185b)}});
    b.text(205, 190, {TextRun{"Collection no. 12", "DejaVu Serif", 12, hex(0x616161)}});
    return b.takeDrawing();
}

// Draws a flat garment outline with its seams. cx is the axis of symmetry, top the height of the
// neck points, and all offsets are design units multiplied by scale. In those units the hem is 60
// wide and its corners lie 90 below top, so a scale of 1.25 gives 75 and 112.5 mm.
void dressFlat(DrawingBuilder &b, double cx, double top, double scale, Rgb fill)
{
    PathBuilder dress;
    // The outline runs clockwise from the left neck point: neckline, right sleeve, right side,
    // hem, then back up the left side. The left half mirrors the right one, so an offset changed
    // on one side has to be changed on the other too.
    dress.moveTo(cx - 14 * scale, top)
        .cubicTo(cx - 6 * scale, top + 6 * scale, cx + 6 * scale, top + 6 * scale, cx + 14 * scale, top)
        .lineTo(cx + 22 * scale, top + 8 * scale)
        .lineTo(cx + 17 * scale, top + 16 * scale)
        .lineTo(cx + 13 * scale, top + 13 * scale)
        .cubicTo(cx + 11 * scale, top + 25 * scale, cx + 10 * scale, top + 30 * scale, cx + 11 * scale,
                 top + 36 * scale)
        .lineTo(cx + 30 * scale, top + 90 * scale)
        .cubicTo(cx + 10 * scale, top + 95 * scale, cx - 10 * scale, top + 95 * scale, cx - 30 * scale,
                 top + 90 * scale)
        .lineTo(cx - 11 * scale, top + 36 * scale)
        .cubicTo(cx - 10 * scale, top + 30 * scale, cx - 11 * scale, top + 25 * scale, cx - 13 * scale,
                 top + 13 * scale)
        .lineTo(cx - 17 * scale, top + 16 * scale)
        .lineTo(cx - 22 * scale, top + 8 * scale)
        .close();
    b.setSolidFill(fill);
    b.setOutline(0.6, hex(0x263238));
    b.curve(dress);
    Outline stitch;
    stitch.visible = true;
    stitch.widthMm = 0.3;
    stitch.color = hex(0x546e7a);
    stitch.dashes = {4, 3};
    // The seams are open curves, so the fill is switched off and they appear as dashed strokes
    // only.
    b.setNoFill();
    b.setOutline(stitch);
    PathBuilder waist;
    // The end points are the waist corners of the outline, 11 units either side of cx and 36 below
    // top. Moving the waist means changing both places.
    waist.moveTo(cx - 11 * scale, top + 36 * scale)
        .cubicTo(cx - 4 * scale, top + 38 * scale, cx + 4 * scale, top + 38 * scale, cx + 11 * scale, top + 36 * scale);
    b.curve(waist);
    PathBuilder hem;
    // The hem stitch runs 3 units above the edge, 3.75 mm at a scale of 1.25, and ends at 28 units
    // from cx, just inside the slanting sides.
    hem.moveTo(cx - 28 * scale, top + 87 * scale)
        .cubicTo(cx - 10 * scale, top + 92 * scale, cx + 10 * scale, top + 92 * scale, cx + 28 * scale,
                 top + 87 * scale);
    b.curve(hem);
    PathBuilder dart;
    dart.moveTo(cx - 6 * scale, top + 20 * scale).lineTo(cx - 5 * scale, top + 36 * scale);
    b.curve(dart);
    PathBuilder dart2;
    dart2.moveTo(cx + 6 * scale, top + 20 * scale).lineTo(cx + 5 * scale, top + 36 * scale);
    b.curve(dart2);
}

// Draws a dimension line with arrows at both ends and a label beside its midpoint. The label is
// the caller's text and is not computed from the points, so the two must be kept in step by hand.
// A line from (22, 178) to (98, 178) puts its label at (62, 173).
void measure(DrawingBuilder &b, double x0, double y0, double x1, double y1, const std::string &label)
{
    Outline line;
    line.visible = true;
    line.widthMm = 0.3;
    line.color = hex(0xd32f2f);
    line.arrowAtStart = true;
    line.arrowAtEnd = true;
    b.setNoFill();
    b.setOutline(line);
    PathBuilder path;
    path.moveTo(x0, y0).lineTo(x1, y1);
    b.curve(path);
    b.text((x0 + x1) / 2 + 2, (y0 + y1) / 2 - 5, {TextRun{label, "DejaVu Sans Mono", 8, hex(0xd32f2f)}});
}

Drawing technicalFlats()
{
    DrawingBuilder b;
    b.addPage(PW, PH);
    b.setBitmapFill(b.addImage(texture(64, 64, Grain::Paper, hex(0xfafaf5), hex(0xe8e4d8), 12)), 40, 40);
    b.setNoOutline();
    b.rectangle(0, 0, PW, PH);
    b.setNoFill();
    b.setOutline(0.1, hex(0xb0bec5));
    // Steps of 10 are exact in a double, so the loops hit their limits without drift. Vertical
    // lines stand at 10 to 200 and horizontal ones at 30 to 260, which are also the ends of the
    // crossing lines, so the grid closes on all sides.
    for (double x = 10; x < PW; x += 10) {
        PathBuilder line;
        line.moveTo(x, 30).lineTo(x, 260);
        b.curve(line);
    }
    for (double y = 30; y <= 260; y += 10) {
        PathBuilder line;
        line.moveTo(10, y).lineTo(PW - 10, y);
        b.curve(line);
    }
    dressFlat(b, 60, 60, 1.25, hex(0xffffff));
    dressFlat(b, 150, 60, 1.25, hex(0xeceff1));
    // The arrows are tied to the position and scale of the two dresses. At 1.25 the first hem
    // spans x = 22.5 to 97.5 and reaches down to about y = 177, hence the width line at 178. The
    // second waist is 27.5 mm wide at y = 105, hence 136 to 164 at 106. The labels state the
    // arrows' lengths: 98 - 22 = 76, 176 - 60 = 116 and 164 - 136 = 28.
    measure(b, 22, 178, 98, 178, "W 76");
    measure(b, 104, 60, 104, 176, "L 116");
    measure(b, 136, 106, 164, 106, "waist 28");
    b.text(12, 10, {TextRun{"TECHNICAL FLAT \xe2\x80\x94 STYLE D-204", "DejaVu Sans Mono", 13, hex(0x263238)}});
    b.text(45, 190, {TextRun{"FRONT", "DejaVu Sans Mono", 10, hex(0x263238)}});
    b.text(138, 190, {TextRun{"BACK", "DejaVu Sans Mono", 10, hex(0x263238)}});
    const char *notes[] = {"Fabric: cotton poplin 120 g/m\xc2\xb2", "Seam allowance: 1 cm", "Topstitch hem 2 cm",
                           "Invisible zip, centre back 55 cm"};
    for (int i = 0; i < 4; ++i)
        b.text(14, 270 + i * 6, {TextRun{notes[i], "DejaVu Sans Mono", 8, hex(0x37474f)}});
    return b.takeDrawing();
}

// x and y are the top left corner of the bag's body and w is its width at the top. Every other
// measure of the shape is a fraction of w, while line widths stay fixed. The handle rises 0.375 w
// above y and the base sags to about 0.745 w below it, so w = 60 at y = 75 covers y = 52.5 to
// about 119.7.
void handbag(DrawingBuilder &b, double x, double y, double w, Rgb colour)
{
    b.setNoFill();
    Outline strap;
    strap.visible = true;
    strap.widthMm = 2.2;
    strap.color = darker(colour, 0.3);
    strap.cap = Outline::Cap::Round;
    b.setOutline(strap);
    // The handle comes first so that the body, added over it, covers its lower ends.
    PathBuilder handle;
    handle.moveTo(x + w * 0.25, y).cubicTo(x + w * 0.25, y - w * 0.5, x + w * 0.75, y - w * 0.5, x + w * 0.75, y);
    b.curve(handle);
    b.setLinearFill(90, ramp(darker(colour, 0.25), lighter(colour, 0.2)));
    b.setOutline(0.5, darker(colour, 0.5));
    b.curve(PathBuilder()
                .moveTo(x, y)
                .lineTo(x + w, y)
                .lineTo(x + w * 1.08, y + w * 0.7)
                .cubicTo(x + w * 0.7, y + w * 0.76, x + w * 0.3, y + w * 0.76, x - w * 0.08, y + w * 0.7)
                .close());
    // The flap shares the body's top edge and narrows to a fifth of w at 0.3 w down. The clasp is
    // centred on that lower edge, so the two heights belong together.
    b.setSolidFill(darker(colour, 0.15));
    b.curve(PathBuilder()
                .moveTo(x, y)
                .lineTo(x + w, y)
                .lineTo(x + w * 0.6, y + w * 0.3)
                .lineTo(x + w * 0.4, y + w * 0.3)
                .close());
    b.setRadialFill(ramp(hex(0xfff8e1), hex(0xc9a227)));
    b.setOutline(0.3, hex(0x8d6e00));
    b.ellipse(x + w * 0.5, y + w * 0.3, w * 0.05, w * 0.05);
}

// Draws a shoe pointing right, with x, y at its back end and the toe at x + length. The sole lies
// just below y, but the heel goes down to 0.3 of the length: a 45 mm shoe at y = 140 stands on y =
// 153.5. Place shoes by that lower value.
void shoe(DrawingBuilder &b, double x, double y, double length, Rgb colour)
{
    b.setLinearFill(90, ramp(darker(colour, 0.3), lighter(colour, 0.25)));
    b.setOutline(0.5, darker(colour, 0.55));
    b.curve(
        PathBuilder()
            .moveTo(x, y)
            .cubicTo(x + length * 0.1, y - length * 0.42, x + length * 0.2, y - length * 0.45, x + length * 0.28,
                     y - length * 0.42)
            .cubicTo(x + length * 0.45, y - length * 0.2, x + length * 0.7, y - length * 0.18, x + length,
                     y - length * 0.05)
            .cubicTo(x + length * 1.02, y, x + length * 0.95, y + length * 0.03, x + length * 0.85, y + length * 0.03)
            .lineTo(x + length * 0.1, y + length * 0.03)
            .close());
    b.setSolidFill(darker(colour, 0.5));
    b.setNoOutline();
    b.curve(polygonPath({{x + length * 0.02, y},
                         {x + length * 0.1, y},
                         {x + length * 0.08, y + length * 0.3},
                         {x + length * 0.05, y + length * 0.3}}));
}

Drawing accessories()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xf8f4ef));
    b.setSolidFill(hex(0xe8ddd0));
    b.setNoOutline();
    b.rectangle(0, 150, w, 60);
    handbag(b, 25, 75, 60, hex(0x8e3b46));
    handbag(b, 115, 85, 46, hex(0x355c7d));
    shoe(b, 185, 140, 45, hex(0xc0392b));
    shoe(b, 235, 145, 42, hex(0x2c3e50));
    // Sunglasses and a string of pearls.
    b.setLinearFill(90, ramp(hex(0x111111), hex(0x5d4037)));
    b.setOutline(0.8, hex(0xc9a227));
    // The lenses are 14 mm wide from centre to edge, so their inner edges are at 214 and 222. The
    // bridge runs from 213 to 223 to overlap both, and it keeps the gold outline set for them.
    b.ellipse(200, 60, 14, 10);
    b.ellipse(236, 60, 14, 10);
    b.setNoFill();
    b.curve(PathBuilder().moveTo(213, 58).cubicTo(216, 54, 220, 54, 223, 58));
    b.setRadialFill(ramp(hex(0xffffff), hex(0xe0d6cc)), -20, 20);
    b.setOutline(0.2, hex(0xbcaaa4));
    // Seventeen pearls follow half a sine wave: y starts at 170, sinks to 195 in the middle and
    // returns to 170. They are 5.6 mm apart across and 6 mm wide, so they overlap slightly where
    // the string is nearly level.
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        const double x = 40 + t * 90, y = 170 + std::sin(t * 3.14159265) * 25;
        b.ellipse(x, y, 3, 3);
    }
    const std::pair<double, const char *> tags[] = {
        {30, "Tote \xe2\x82\xac 240"}, {115, "Clutch \xe2\x82\xac 180"}, {190, "Pumps \xe2\x82\xac 150"}};
    // The tags sit at y = 120, just under both bags, whose bases end at about 119.7 and 119.3.
    // Larger or lower bags would run into them.
    for (const auto &[x, label] : tags)
        b.text(x, 120, {TextRun{label, "DejaVu Serif", 11, hex(0x4e342e)}});
    b.text(16, 10, {TextRun{"ACCESSORIES", "DejaVu Sans", 24, hex(0x4e342e)}});
    return b.takeDrawing();
}

Drawing swatches()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xfbfaf7));
    // a and c are packed colours, passed to fabric() in this order after conversion with hex().
    struct Swatch
    {
        Weave weave;
        std::uint32_t a, c;
        const char *name;
    };
    const Swatch list[] = {
        {Weave::Plaid, 0x8b1e3f, 0x1b3a4b, "Tartan"},        {Weave::Stripes, 0xf1faee, 0x1d3557, "Breton"},
        {Weave::Dots, 0xe63946, 0xf1faee, "Polka"},          {Weave::Houndstooth, 0xf5f5f5, 0x222222, "Houndstooth"},
        {Weave::Checker, 0xffe8d6, 0xcb997e, "Gingham"},     {Weave::Denim, 0x1f3b73, 0x6d8fc7, "Denim"},
        {Weave::Plaid, 0x2d6a4f, 0xd8f3dc, "Country check"}, {Weave::Stripes, 0xfff1e6, 0xe76f51, "Candy"}};
    for (int i = 0; i < 8; ++i) {
        // Integer division and remainder lay the eight entries out in two rows of four. Entry 5 is
        // in column 1 of row 1, at x = 86, y = 120.
        const double x = 18 + (i % 4) * 68, y = 36 + (i / 4) * 84;
        const int image = b.addImage(fabric(48, 48, list[i].weave, hex(list[i].a), hex(list[i].c)));
        // The shadow is the same rounded square moved by 2 mm. It must be added before the swatch,
        // and without an outline, so that only a soft edge shows at the right and bottom.
        b.setSolidFill(hex(0x000000), 0.15);
        b.setNoOutline();
        b.rectangle(x + 2, y + 2, 58, 58, 3);
        b.setBitmapFill(image, 16, 16);
        b.setOutline(0.4, hex(0x9e9e9e));
        b.rectangle(x, y, 58, 58, 3);
        b.text(x, y + 62, {TextRun{list[i].name, "DejaVu Sans", 11, hex(0x333333)}});
    }
    b.text(18, 10, {TextRun{"FABRIC LIBRARY", "DejaVu Sans", 22, hex(0x1d3557)}});
    return b.takeDrawing();
}

// Draws a shirt on a design grid of 100 units, scaled so that size is its height in millimetres.
// cx is the middle and top the height of the neck points. The sleeves reach 48 units to either
// side, so a size of 70 gives a width of 67.2 mm.
void tshirt(DrawingBuilder &b, double cx, double top, double size, Rgb colour)
{
    const double s = size / 100.0;
    // Dark, light, dark across the width makes the body look rounded. The outline below is
    // symmetric about cx, so offsets have to be changed in pairs.
    b.setLinearFill(0, ramp(darker(colour, 0.12), lighter(colour, 0.1), darker(colour, 0.12)));
    b.setOutline(0.5, darker(colour, 0.45));
    b.curve(PathBuilder()
                .moveTo(cx - 18 * s, top)
                .cubicTo(cx - 8 * s, top + 10 * s, cx + 8 * s, top + 10 * s, cx + 18 * s, top)
                .lineTo(cx + 48 * s, top + 14 * s)
                .lineTo(cx + 38 * s, top + 36 * s)
                .lineTo(cx + 28 * s, top + 31 * s)
                .lineTo(cx + 29 * s, top + 100 * s)
                .lineTo(cx - 29 * s, top + 100 * s)
                .lineTo(cx - 28 * s, top + 31 * s)
                .lineTo(cx - 38 * s, top + 36 * s)
                .lineTo(cx - 48 * s, top + 14 * s)
                .close());
}

Drawing tshirts()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0xdfe7fd), hex(0xf7f9ff)));
    const Rgb colours[] = {hex(0xffffff), hex(0x264653), hex(0xe9c46a), hex(0xe76f51)};
    for (int i = 0; i < 4; ++i) {
        // A pitch of 72 mm leaves 4.8 mm between the sleeves of neighbouring shirts at size 70.
        // The last shirt ends at x = 289.6, still on the page.
        const double cx = 40 + i * 72, top = 50;
        tshirt(b, cx, top, 70, colours[i]);
        const double py = top + 32;
        // Each shirt gets its own print around py, 32 mm below the neck points. Prints that are
        // shapes set fill and outline themselves, because tshirt() has left its own gradient
        // active.
        switch (i) {
        case 0:
            b.setLinearFill(90, ramp(hex(0xe76f51), hex(0xf4a261)));
            b.setNoOutline();
            b.curve(starPath(cx, py, 14, 6, 5));
            break;
        case 1:
            // Five stripes of 3 mm with 2 mm gaps, in alternating colours. Their half width of 19
            // mm just fits the body, which is 19.6 mm from the middle to the side at the narrowest
            // point below the sleeves.
            for (int k = 0; k < 5; ++k) {
                b.setSolidFill(k % 2 ? hex(0xe9c46a) : hex(0x2a9d8f));
                b.setNoOutline();
                b.rectangle(cx - 19, py - 12 + k * 5, 38, 3);
            }
            break;
        case 2:
            b.setRadialFill(ramp(hex(0xffffff), hex(0x2a9d8f)));
            b.setOutline(0.6, hex(0x264653));
            b.ellipse(cx, py, 13, 13);
            break;
        default:
            centredText(b, cx, py - 6, "HELLO", 14, hex(0xffffff));
            break;
        }
        b.text(cx - 20, 130,
               {TextRun{std::string("Tee no. ") + std::to_string(i + 1), "DejaVu Sans", 11, hex(0x3d405b)}});
    }
    b.text(16, 12, {TextRun{"GRAPHIC TEES", "DejaVu Sans", 24, hex(0x3d405b)}});
    b.text(16, 180, {TextRun{"100% organic cotton \xc2\xb7 sizes XS\xe2\x80\x93XL", "DejaVu Sans", 11, hex(0x3d405b)}});
    return b.takeDrawing();
}

Drawing magazineCover()
{
    DrawingBuilder b;
    b.addPage(PW, PH);
    background(b, PW, PH, 90, ramp(hex(0xc9ada7), hex(0xf2e9e4)));
    b.setRadialFill(ramp(hex(0xffffff), hex(0xc9ada7)));
    b.setNoOutline();
    b.ellipse(PW / 2, 160, 90, 120);
    FigureStyle style = gown(0x22223b, 0x0b0b18, 0x9a8c98, 0.8, false);
    style.accent = hex(0xc9a227);
    style.hat = true;
    // The figure stands 20 mm right of the page centre, which leaves the left side to the cover
    // lines.
    fashionFigure(b, PW / 2 + 20, 62, 220, style);
    b.text(12, 6, {TextRun{"MODE", "DejaVu Serif", 80, hex(0x4a4e69)}});
    b.text(14, 40, {TextRun{"ISSUE 09 \xc2\xb7 SEPTEMBER", "DejaVu Sans", 10, hex(0x22223b)}});
    const char *lines[] = {"The new", "black", "is black", "", "50 looks", "for autumn"};
    // An empty entry draws nothing but still uses up its 11 mm, which makes a gap between two
    // groups of lines. Entries 1 and 4 are the emphasised ones, picked by position, so inserting a
    // line means adjusting these indices.
    for (int i = 0; i < 6; ++i)
        if (*lines[i])
            b.text(14, 90 + i * 11,
                   {TextRun{lines[i], i == 1 || i == 4 ? "DejaVu Serif" : "DejaVu Sans", i == 1 || i == 4 ? 20.0 : 12.0,
                            i == 1 || i == 4 ? hex(0x9a031e) : hex(0x22223b)}});
    b.setSolidFill(hex(0x9a031e));
    b.ellipse(40, 240, 24, 24);
    centredText(b, 40, 231, "NEW", 14, hex(0xffffff));
    centredText(b, 40, 240, "talents", 10, hex(0xffffff));
    return b.takeDrawing();
}

Drawing moodBoard()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xf5f0e6));
    b.bitmap(b.addImage(sceneryPhoto(160, 120, Scenery::Sea, 21)), 15, 20, 110, 80);
    b.bitmap(b.addImage(sceneryPhoto(120, 120, Scenery::Sunset, 22)), 132, 20, 75, 80);
    b.bitmap(b.addImage(fabric(64, 64, Weave::Stripes, hex(0xf1faee), hex(0x457b9d))), 15, 108, 60, 60);
    const std::uint32_t palette[] = {0x1d3557, 0x457b9d, 0xa8dadc, 0xf1faee, 0xe63946};
    // Five chips of 22 mm on a 25 mm pitch run from x = 84 to 206, close to the right edge of the
    // photo above at 207.
    for (int i = 0; i < 5; ++i) {
        b.setSolidFill(hex(palette[i]));
        b.setOutline(0.3, hex(0xbdbdbd));
        b.rectangle(84 + i * 25, 108, 22, 40, 2);
        // Eight bytes hold the hash sign, six hex digits and the terminating zero exactly. That
        // fits as long as palette values stay within 0xFFFFFF. The format pads with zeros, so a
        // small value still gives six digits.
        char code[8];
        std::snprintf(code, sizeof code, "#%06X", palette[i]);
        b.text(84 + i * 25, 150, {TextRun{code, "DejaVu Sans Mono", 6.5, hex(0x455a64)}});
    }
    fashionFigure(b, 250, 18, 170, gown(0x457b9d, 0x1d3557, 0xf4a261, 1.1, false));
    b.text(86, 165, {TextRun{"Riviera", "DejaVu Serif", 30, hex(0x1d3557)}});
    b.text(88, 185, {TextRun{"mood board \xc2\xb7 resort 2027", "DejaVu Sans", 10, hex(0x457b9d)}});
    return b.takeDrawing();
}

// Draws one of six hats. cx, cy is the centre of the brim or lower edge, the crown rises above it,
// and all offsets are fractions of size. kind picks the shape, and any value other than 0 to 4
// gives the top hat. The gradient and outline set first apply to the main parts, and most cases
// then change the fill for a trim.
void hat(DrawingBuilder &b, double cx, double cy, double size, int kind, Rgb colour)
{
    const double s = size;
    b.setLinearFill(90, ramp(darker(colour, 0.3), lighter(colour, 0.2)));
    b.setOutline(0.5, darker(colour, 0.55));
    switch (kind) {
    case 0: // fedora
        // The brim is added before the crown so that the crown hides its back part, and the band
        // goes on last, slightly wider than the crown's base.
        b.ellipse(cx, cy, s * 0.55, s * 0.12);
        b.curve(PathBuilder()
                    .moveTo(cx - s * 0.3, cy)
                    .cubicTo(cx - s * 0.32, cy - s * 0.5, cx + s * 0.32, cy - s * 0.5, cx + s * 0.3, cy)
                    .close());
        b.setSolidFill(hex(0x212121));
        b.rectangle(cx - s * 0.31, cy - s * 0.12, s * 0.62, s * 0.08);
        break;
    case 1: // sun hat
        b.ellipse(cx, cy, s * 0.7, s * 0.18);
        b.ellipse(cx, cy - s * 0.12, s * 0.3, s * 0.22);
        b.setSolidFill(hex(0xef476f));
        b.rectangle(cx - s * 0.3, cy - s * 0.1, s * 0.6, s * 0.06);
        break;
    case 2: // beanie
        b.curve(PathBuilder()
                    .moveTo(cx - s * 0.35, cy)
                    .cubicTo(cx - s * 0.38, cy - s * 0.65, cx + s * 0.38, cy - s * 0.65, cx + s * 0.35, cy)
                    .close());
        b.setSolidFill(darker(colour, 0.2));
        b.rectangle(cx - s * 0.37, cy - s * 0.1, s * 0.74, s * 0.16, s * 0.04);
        // The crown's curve peaks at about 0.49 s above cy, so a bobble centred at 0.5 s sits
        // right on top of it.
        b.setRadialFill(ramp(lighter(colour, 0.5), colour));
        b.ellipse(cx, cy - s * 0.5, s * 0.1, s * 0.1);
        break;
    case 3: // cap
        b.curve(PathBuilder()
                    .moveTo(cx - s * 0.33, cy)
                    .cubicTo(cx - s * 0.33, cy - s * 0.45, cx + s * 0.33, cy - s * 0.45, cx + s * 0.33, cy)
                    .close());
        b.curve(PathBuilder()
                    .moveTo(cx + s * 0.2, cy)
                    .cubicTo(cx + s * 0.5, cy - s * 0.05, cx + s * 0.7, cy + s * 0.02, cx + s * 0.6, cy + s * 0.08)
                    .lineTo(cx + s * 0.2, cy + s * 0.06)
                    .close());
        break;
    case 4: // beret
        // The beret needs a tilted ellipse, so it uses ellipsePath(), which takes an angle, in
        // place of ellipse().
        b.curve(ellipsePath(cx, cy - s * 0.12, s * 0.42, s * 0.17, -8));
        b.setSolidFill(darker(colour, 0.3));
        b.rectangle(cx - s * 0.02, cy - s * 0.35, s * 0.04, s * 0.08);
        break;
    default: // top hat
        b.ellipse(cx, cy, s * 0.45, s * 0.09);
        b.rectangle(cx - s * 0.25, cy - s * 0.6, s * 0.5, s * 0.6);
        b.setSolidFill(hex(0xb71c1c));
        b.rectangle(cx - s * 0.25, cy - s * 0.14, s * 0.5, s * 0.08);
        break;
    }
}

Drawing hats()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xfff8f0));
    const char *names[] = {"Fedora", "Sun hat", "Beanie", "Cap", "Beret", "Top hat"};
    const std::uint32_t colours[] = {0x8d6e63, 0xf2cc8f, 0x3d5a80, 0xe07a5f, 0x9c2c4f, 0x2b2d42};
    // One index selects the name, the colour and the shape that hat() draws, so the two arrays
    // must keep the order of the cases there. The layout is two rows of three: i = 4 gives cx =
    // 150, cy = 170.
    for (int i = 0; i < 6; ++i) {
        const double cx = 55 + (i % 3) * 95, cy = 85 + (i / 3) * 85;
        b.setSolidFill(hex(0xffffff));
        b.setOutline(0.3, hex(0xe0d5c8));
        // The backdrop is centred 10 mm above cy because the crown rises from there. It reaches
        // down to cy + 24, so the name at cy + 20 starts inside it.
        b.ellipse(cx, cy - 10, 40, 34);
        hat(b, cx, cy, 60, i, hex(colours[i]));
        centredText(b, cx, cy + 20, names[i], 12, hex(0x5d4037), "DejaVu Serif");
    }
    b.text(16, 10, {TextRun{"MILLINERY", "DejaVu Serif", 24, hex(0x5d4037)}});
    return b.takeDrawing();
}

Drawing lookbook()
{
    DrawingBuilder b;
    // One page of the lookbook: gown colours, the two background colours, the cut and the texts.
    struct Look
    {
        std::uint32_t dress, shade, hair, bg1, bg2;
        double flare;
        bool longSkirt;
        bool hat;
        const char *title, *note;
    };
    const Look looks[] = {
        {0x006d77, 0x023e45, 0x3e2723, 0xedf6f9, 0x83c5be, 1.3, true, false, "Look 01", "Teal satin column dress"},
        {0xffb703, 0xfb8500, 0x212121, 0xfff3d6, 0xffd670, 0.9, false, true, "Look 02",
         "Saffron day dress with a boater"},
        {0x6a4c93, 0x3c096c, 0xe07a5f, 0xf3e8ff, 0xc8b6ff, 1.6, true, false, "Look 03", "Violet tulle ball gown"}};
    // Each entry adds a page of its own before drawing, so the result has as many pages as looks
    // has entries. Text colours are darkened from the gown's shade, so a new look needs no
    // separate text colour.
    for (const Look &look : looks) {
        b.addPage(PW, PH);
        background(b, PW, PH, 90, ramp(hex(look.bg2), hex(look.bg1)));
        FigureStyle style = gown(look.dress, look.shade, look.hair, look.flare, look.longSkirt);
        style.hat = look.hat;
        fashionFigure(b, PW / 2, 45, 215, style);
        b.text(14, 12, {TextRun{look.title, "DejaVu Serif", 28, darker(hex(look.shade), 0.2)}});
        b.text(15, 275, {TextRun{look.note, "DejaVu Sans", 11, darker(hex(look.shade), 0.3)}});
    }
    return b.takeDrawing();
}

} // namespace

// Indices 0 to 8 select a drawing, and everything else, including 9 and negative values, gives the
// lookbook. A new case therefore has to be added above default to be reachable under its own
// number.
Drawing fashionSample(int index)
{
    switch (index) {
    case 0:
        return autumnGala();
    case 1:
        return springTrio();
    case 2:
        return technicalFlats();
    case 3:
        return accessories();
    case 4:
        return swatches();
    case 5:
        return tshirts();
    case 6:
        return magazineCover();
    case 7:
        return moodBoard();
    case 8:
        return hats();
    default:
        return lookbook();
    }
}

} // namespace tessaly::cdrgen::samples
