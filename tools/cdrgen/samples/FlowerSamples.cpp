/*
 * Builds flower-themed vector drawings, and flowerSample hands one out by number. Each sample
 * function owns a local DrawingBuilder, adds a page before painting on it and gives the result
 * away with takeDrawing. Painting goes from back to front, so the order of statements decides what
 * hides what. Fill and outline are state held by the builder: a shape takes whatever was set last,
 * and that setting lasts until another call replaces it. Samples with randomly scattered elements
 * draw their numbers from a Dice with a fixed seed.
 */
#include "tools/cdrgen/samples/SampleCategories.h"

#include "tools/cdrgen/samples/ProceduralImages.h"
#include "tools/cdrgen/samples/SampleKit.h"

#include <cmath>
#include <string>
#include <tuple>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Landscape A4 in millimetres. The y axis points down, so larger y values lie nearer the bottom of
// the page.
constexpr double LW = 297.0;
constexpr double LH = 210.0;

// Takes colours as packed hexadecimal numbers and leaves rotationDegrees at its default; callers
// that want a turned flower set it on the returned copy.
FlowerStyle style(int petals, int rings, std::uint32_t petal, std::uint32_t tip, std::uint32_t heart,
                  double roundness = 0.6)
{
    FlowerStyle s;
    s.petals = petals;
    s.rings = rings;
    s.petal = hex(petal);
    s.petalTip = hex(tip);
    s.heart = hex(heart);
    s.roundness = roundness;
    return s;
}

Drawing sunflower()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0xfff3c4), hex(0x8ecae6)));
    // The stem goes down before the bloom so that the petals overlap its upper end, not the other
    // way round.
    stem(b, 150, 200, 150, 110, 12, hex(0x2d6a4f), 5);
    leaf(b, 152, 165, -30, 45, hex(0x40916c));
    leaf(b, 148, 180, 200, 40, hex(0x40916c));
    FlowerStyle s = style(22, 2, 0xf9a602, 0xffe066, 0x6f4518, 0.35);
    flower(b, 150, 85, 62, s);
    // This disc is painted over the centre that flower() has just drawn, which gives the seeds
    // below a wider, shaded ground.
    b.setRadialFill(ramp(hex(0x8b5e34), hex(0x6f4518), hex(0x3d2616)));
    b.setOutline(0.6, hex(0x3d2616));
    b.ellipse(150, 85, 24, 24);
    b.setSolidFill(hex(0x3d2616));
    b.setNoOutline();
    for (int i = 0; i < 90; ++i) {
        // The square root makes the area inside radius r grow evenly with i, so the seeds stay
        // equally dense. Seed 1 sits 2.64 from the centre, seed 4 at 5.28 and seed 89 at about
        // 24.9, just past the disc's radius of 24. The constant turn between seeds winds them into
        // spirals.
        const double r = 1.2 * std::sqrt(double(i)) * 2.2, a = i * 137.508 * Pi / 180.0;
        b.ellipse(150 + r * std::cos(a), 85 + r * std::sin(a), 0.9, 0.9);
    }
    b.text(18, 16, {TextRun{"Helianthus", "DejaVu Serif", 26, hex(0x6f4518)}});
    b.text(20, 32, {TextRun{"the flower that follows the sun", "DejaVu Serif", 11, hex(0x7f5539)}});
    return b.takeDrawing();
}

// Draws a cup-shaped bloom whose base is at (x, y) and which grows upward from there. All offsets
// scale with size: at 32 the middle tip is 30.4 above the base and the two outer tips 28.8. Fill
// and outline are left changed on return.
void tulip(DrawingBuilder &b, double x, double y, double size, Rgb colour)
{
    const double s = size;
    b.setLinearFill(90, ramp(darker(colour, 0.35), colour, lighter(colour, 0.35)));
    b.setOutline(0.4, darker(colour, 0.5));
    b.curve(PathBuilder()
                .moveTo(x - s * 0.35, y - s * 0.9)
                .lineTo(x - s * 0.18, y - s * 0.7)
                .lineTo(x, y - s * 0.95)
                .lineTo(x + s * 0.18, y - s * 0.7)
                .lineTo(x + s * 0.35, y - s * 0.9)
                .cubicTo(x + s * 0.42, y - s * 0.4, x + s * 0.25, y - s * 0.05, x, y)
                .cubicTo(x - s * 0.25, y - s * 0.05, x - s * 0.42, y - s * 0.4, x - s * 0.35, y - s * 0.9)
                .close());
    b.setSolidFill(lighter(colour, 0.3), 0.6);
    b.setNoOutline();
    b.curve(petalPath(x, y - s * 0.05, -90, s * 0.8, s * 0.25, 0.5));
}

Drawing tulipBouquet()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0xffe5ec), hex(0xfff8f0)));
    // One colour per tulip. The loop below counts to 7 by hand, so the array and the bound must
    // change together.
    const std::uint32_t colours[] = {0xe63946, 0xf4a261, 0xffafcc, 0x9d4edd, 0xffd60a, 0xe63946, 0xff8fab};
    for (int i = 0; i < 7; ++i) {
        // Spreads the blooms in an arch: the middle one (i = 3) is highest at y 70, and the outer
        // ones (i = 0 and 6) sit at y 106.
        const double topX = 50 + i * 18.5, topY = 70 + std::abs(i - 3) * 12.0;
        // The stems share one foot at (105, 215), below the vase's mouth at y 200, so the vase
        // painted later hides where they meet.
        stem(b, 105, 215, topX, topY, (i - 3) * 2.0, hex(0x52b788), 2.2);
        // Leaves go on tulips 0, 2, 4 and 6 only. The upright middle tulip gets none, so testing i
        // < 3 is enough to turn a leaf to the left or the right.
        if (i % 2 == 0)
            leaf(b, 105 + (topX - 105) * 0.5, 160, i < 3 ? 230 : -50, 38, hex(0x40916c));
        tulip(b, topX, topY, 32, hex(colours[i]));
    }
    // The vase and its ribbon.
    b.setLinearFill(0, ramp(hex(0x5e9fa3), hex(0xb8e0d2), hex(0x5e9fa3)));
    b.setOutline(0.6, hex(0x3c6e71));
    // The outline is symmetric about x = 105, the page centre: control point 150 pairs with 60,
    // 140 with 70, and 128 with 82. Move both of a pair to keep the vase even.
    b.curve(PathBuilder()
                .moveTo(78, 200)
                .lineTo(132, 200)
                .cubicTo(150, 240, 140, 270, 128, 282)
                .lineTo(82, 282)
                .cubicTo(70, 270, 60, 240, 78, 200)
                .close());
    b.setSolidFill(hex(0xe63946));
    b.setNoOutline();
    b.rectangle(74, 212, 62, 7);
    centredText(b, w / 2, 20, "For you", 30, hex(0xc9184a), "DejaVu Serif");
    return b.takeDrawing();
}

Drawing daisyField()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    b.bitmap(b.addImage(sceneryPhoto(220, 156, Scenery::Meadow, 31)), 0, 0, LW, LH);
    Dice dice(33);
    for (int i = 0; i < 60; ++i) {
        const double y = dice.uniform(120, 205);
        // Flowers lower on the page look nearer: size runs from 4 at y 120 to 16 at y 205. At y
        // 162.5 it is 10, with a stem 1.2 wide that starts 25 below the bloom.
        const double size = 4 + (y - 120) / 85 * 12;
        const double x = dice.uniform(0, LW);
        stem(b, x, y + size * 2.5, x, y, dice.uniform(-2, 2), hex(0x386641), size * 0.12);
        FlowerStyle s = style(14, 1, 0xffffff, 0xf1f1f1, 0xffc300, 0.4);
        // Fourteen petals repeat about every 25.7 degrees, so a range of 30 already covers all
        // distinct orientations.
        s.rotationDegrees = dice.uniform(0, 30);
        // Replaces the petal colour given to style(), turning roughly one daisy in five pink. The
        // tip colour stays as it was.
        s.petal = dice.uniform(0, 1) < 0.2 ? hex(0xffc8dd) : hex(0xffffff);
        flower(b, x, y, size, s);
    }
    b.setSolidFill(hex(0xffffff), 0.75);
    b.setNoOutline();
    b.rectangle(14, 12, 120, 26, 5);
    b.text(20, 16, {TextRun{"A field of daisies", "DejaVu Serif", 18, hex(0x386641)}});
    return b.takeDrawing();
}

Drawing rose()
{
    DrawingBuilder b;
    const double s = 220;
    b.addPage(s, s);
    b.setRadialFill(ramp(hex(0x3c1518), hex(0x120607)));
    b.setNoOutline();
    b.rectangle(0, 0, s, s);
    stem(b, 110, 215, 112, 120, -10, hex(0x2d6a4f), 4);
    leaf(b, 110, 175, -20, 40, hex(0x40916c));
    leaf(b, 112, 160, 205, 35, hex(0x2d6a4f));
    // Petals wound in a spiral, outermost first.
    const double cx = 112, cy = 95;
    // Counts down because the petals shrink from length 50 at i = 17 to 12 at i = 0, and the small
    // inner ones must land on top. The last petal has half-axes of about 7.4 and 5.0 and lies 3.6
    // right of the centre.
    for (int i = 17; i >= 0; --i) {
        const double t = i / 17.0;
        const double angle = i * 137.5;
        const double length = 12 + 38 * t;
        const Rgb c = mix(hex(0x6a040f), hex(0xe5383b), 1.0 - t);
        b.setRadialFill(ramp(lighter(c, 0.25), c, darker(c, 0.35)));
        b.setOutline(0.4, darker(c, 0.5));
        b.curve(ellipsePath(cx + std::cos(angle * Pi / 180) * length * 0.3,
                            cy + std::sin(angle * Pi / 180) * length * 0.22, length * 0.62, length * 0.42, angle));
    }
    b.setRadialFill(ramp(hex(0xff758f), hex(0x9d0208)));
    b.setOutline(0.4, hex(0x6a040f));
    b.ellipse(cx, cy, 6, 5);
    centredText(b, s / 2, 12, "La vie en rose", 20, hex(0xffccd5), "DejaVu Serif");
    return b.takeDrawing();
}

// Draws one limb from (x0, y0) to (x1, y1), then calls itself for two thinner limbs at the far end
// until depth reaches 0, where three blossoms are placed instead. Depth must start at 0 or above,
// since only equality with 0 stops the recursion. A start depth of 4 gives 31 limbs and 48
// blossoms, and a width of 7 shrinks to about 1.25 at the twigs.
void blossomBranch(DrawingBuilder &b, double x0, double y0, double x1, double y1, double width, int depth, Dice &dice)
{
    Outline bark;
    bark.visible = true;
    bark.widthMm = width;
    bark.color = hex(0x4a2c2a);
    bark.cap = Outline::Cap::Round;
    // Fill and outline are set again in each call because blossoms painted by an earlier limb may
    // have left other settings on the builder.
    b.setNoFill();
    b.setOutline(bark);
    // The control points are pushed 6 up and 6 down, which gives an S-bend. The push does not
    // scale with length, so short twigs look more crooked than the trunk.
    b.curve(PathBuilder().moveTo(x0, y0).cubicTo(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3 - 6, x0 + (x1 - x0) * 0.7,
                                                 y0 + (y1 - y0) * 0.7 + 6, x1, y1));
    if (depth == 0) {
        for (int i = 0; i < 3; ++i) {
            FlowerStyle s = style(5, 1, 0xffc2d1, 0xfff0f3, 0xff8fab, 0.9);
            s.rotationDegrees = dice.uniform(0, 72);
            flower(b, x1 + dice.uniform(-6, 6), y1 + dice.uniform(-6, 6), dice.uniform(4, 7), s);
        }
        return;
    }
    const double dx = x1 - x0, dy = y1 - y0;
    for (int k = 0; k < 2; ++k) {
        // The angle is in radians, about 20 to 40 degrees, with one child turned each way. The two
        // lines below rotate the parent's direction by it and shorten it to 0.7.
        const double turn = (k == 0 ? -1 : 1) * dice.uniform(0.35, 0.7);
        const double nx = x1 + (dx * std::cos(turn) - dy * std::sin(turn)) * 0.7;
        const double ny = y1 + (dx * std::sin(turn) + dy * std::cos(turn)) * 0.7;
        blossomBranch(b, x1, y1, nx, ny, width * 0.65, depth - 1, dice);
    }
}

Drawing cherryBlossom()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0xfdf0f2), hex(0xdbe7f0)));
    b.setSolidFill(hex(0xe63946), 0.85);
    b.setNoOutline();
    b.ellipse(220, 70, 34, 34);
    Dice dice(58);
    // Starting at x = -5 puts the limb's rounded end outside the page.
    blossomBranch(b, -5, 150, 70, 120, 7, 4, dice);
    // The loose petals have their own Dice, so changing the depth or the draws of the tree does
    // not move them.
    Dice petals(59);
    for (int i = 0; i < 24; ++i) {
        b.setSolidFill(hex(0xffc2d1), 0.8);
        b.curve(petalPath(petals.uniform(60, 290), petals.uniform(120, 205), petals.uniform(0, 360), 4, 3, 0.9));
    }
    b.text(200, 150, {TextRun{"Hanami", "DejaVu Serif", 30, hex(0x9d0208)}});
    b.text(200, 180, {TextRun{"sakura season", "DejaVu Serif", 14, hex(0x6d6875)}});
    return b.takeDrawing();
}

Drawing lotusPond()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0x0b3d4f), hex(0x2a9d8f), hex(0xc8f1ea)));
    Outline ripple;
    ripple.visible = true;
    ripple.widthMm = 0.5;
    ripple.color = hex(0xc8f1ea);
    b.setNoFill();
    b.setOutline(ripple);
    for (int i = 1; i <= 4; ++i)
        b.ellipse(150, 150, 30.0 * i, 8.0 * i);
    // The literals need their decimal points: the list is deduced from its elements, so all three
    // tuples must have the same type.
    for (const auto &[x, y, r] :
         {std::tuple{60.0, 160.0, 26.0}, std::tuple{235.0, 140.0, 22.0}, std::tuple{200.0, 185.0, 18.0}}) {
        b.setRadialFill(ramp(hex(0x95d5b2), hex(0x2d6a4f)));
        b.setOutline(0.5, hex(0x1b4332));
        // The path leaves the centre for the rim at y - 3, goes round the pad and comes back at y
        // + 3. Closing it to the centre cuts the notch, 6 high at the rim.
        b.curve(PathBuilder()
                    .moveTo(x, y)
                    .lineTo(x + r, y - 3)
                    .cubicTo(x + r, y - r * 0.7, x - r, y - r * 0.7, x - r, y)
                    .cubicTo(x - r, y + r * 0.4, x + r, y + r * 0.4, x + r, y + 3)
                    .close());
    }
    b.setNoOutline();
    // Three fans of 7, 5 and 3 petals, each centred on -90 degrees, which is straight up. The back
    // fan spans -174 to -6 in steps of 28 and the front one -110 to -70 in steps of 20. Petals
    // shorten from 52 to 32, so the later fans leave the earlier ones visible behind them.
    for (int layer = 0; layer < 3; ++layer) {
        const int count = 7 - layer * 2;
        for (int i = 0; i < count; ++i) {
            const double angle = -90 + (i - (count - 1) / 2.0) * (28.0 - layer * 4.0);
            const Rgb c = mix(hex(0xff8fab), hex(0xfff0f3), layer * 0.35);
            b.setLinearFill(-angle, ramp(lighter(c, 0.4), c, darker(c, 0.15)));
            b.setOutline(0.4, hex(0xc9184a));
            b.curve(petalPath(150, 148, angle, 52 - layer * 10, 20 - layer * 3, 0.3));
        }
    }
    // Only the fill changes here; the flower's centre keeps the outline set for the last petal.
    b.setRadialFill(ramp(hex(0xffe066), hex(0xf9a602)));
    b.ellipse(150, 140, 6, 3);
    b.text(16, 14, {TextRun{"LOTUS", "DejaVu Serif", 28, hex(0xffffff)}});
    return b.takeDrawing();
}

Drawing wallpaper()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0x1d3557));
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column) {
            // Odd rows shift by half a column step, 17.5, so motifs sit between those of the row
            // above. Flowers and leaf pairs then alternate by the parity of row plus column.
            const double x = 18 + column * 35 + (row % 2) * 17.5, y = 20 + row * 37;
            if ((row + column) % 2 == 0) {
                FlowerStyle s = style(6, 1, 0xf1faee, 0xffffff, 0xe63946, 0.7);
                s.rotationDegrees = row * 10.0;
                flower(b, x, y, 11, s);
            } else {
                leaf(b, x - 5, y + 3, -40, 12, hex(0xa8dadc));
                leaf(b, x + 5, y + 3, 220, 12, hex(0x457b9d));
            }
        }
    return b.takeDrawing();
}

Drawing birthdayCard()
{
    DrawingBuilder b;
    const double w = 148, h = 210; // A5
    b.addPage(w, h);
    b.setBitmapFill(b.addImage(texture(64, 64, Grain::Paper, hex(0xfffaf0), hex(0xf2e8cf), 2)), 30, 30);
    b.setNoOutline();
    b.rectangle(0, 0, w, h);
    b.setNoFill();
    b.setOutline(0.8, hex(0xbc4749));
    b.rectangle(6, 6, w - 12, h - 12, 3);
    const std::tuple<double, double, double, std::uint32_t, std::uint32_t> blooms[] = {
        {40, 60, 22, 0xf28482, 0xffe5d9},
        {95, 50, 18, 0xf6bd60, 0xfff3b0},
        {72, 95, 26, 0x84a59d, 0xe9f5db},
        {118, 92, 14, 0xf5cac3, 0xffffff},
        {30, 112, 14, 0xbc4749, 0xf7e1d7}};
    // Leaves for the whole bunch are painted before the first bloom, so no leaf can cover a
    // neighbouring flower. That is why the list is walked twice.
    for (const auto &[x, y, r, petal, tip] : blooms) {
        leaf(b, x, y, 120, r * 1.3, hex(0x6a994e));
        leaf(b, x, y, 20, r * 1.1, hex(0x386641));
    }
    for (const auto &[x, y, r, petal, tip] : blooms)
        flower(b, x, y, r, style(8, 2, petal, tip, 0xffd166, 0.7));
    centredText(b, w / 2, 140, "Happy", 30, hex(0xbc4749), "DejaVu Serif");
    centredText(b, w / 2, 160, "Birthday!", 30, hex(0x386641), "DejaVu Serif");
    centredText(b, w / 2, 186, "with love from all of us", 10, hex(0x6a994e), "DejaVu Serif");
    return b.takeDrawing();
}

// Draws a pot standing on y = base, tapering to 0.76 of its width at the foot. With width 40 and
// base 170 the body spans y 138 to 170 and the rim y 134 to 140.4. Plants that should rise out of
// it must be painted first and end behind the rim or body.
void pot(DrawingBuilder &b, double cx, double base, double width, Rgb colour)
{
    b.setLinearFill(0, ramp(darker(colour, 0.25), lighter(colour, 0.15), darker(colour, 0.25)));
    b.setOutline(0.5, darker(colour, 0.5));
    b.curve(polygonPath({{cx - width / 2, base - width * 0.8},
                         {cx + width / 2, base - width * 0.8},
                         {cx + width * 0.38, base},
                         {cx - width * 0.38, base}}));
    b.rectangle(cx - width * 0.55, base - width * 0.9, width * 1.1, width * 0.16, 1);
}

Drawing pottedPlants()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0xd4a373), hex(0xfefae0)));
    b.setSolidFill(hex(0xccd5ae));
    b.setNoOutline();
    b.rectangle(0, 170, LW, 40);
    // Cactus with a flower.
    b.setLinearFill(0, ramp(hex(0x2d6a4f), hex(0x74c69d), hex(0x2d6a4f)));
    b.setOutline(0.5, hex(0x1b4332));
    b.rectangle(50, 80, 22, 75, 11);
    b.rectangle(32, 100, 12, 30, 6);
    b.rectangle(78, 95, 12, 28, 6);
    b.setNoFill();
    b.setOutline(0.6, hex(0x1b4332));
    // Two short strokes bridge the gaps of 6 between the trunk and the arms.
    b.curve(PathBuilder().moveTo(44, 125).lineTo(50, 125));
    b.curve(PathBuilder().moveTo(72, 118).lineTo(78, 118));
    flower(b, 61, 80, 9, style(8, 1, 0xff4d6d, 0xffccd5, 0xffd166));
    pot(b, 61, 170, 40, hex(0xbc6c25));
    // Daisy in a blue pot.
    for (int i = 0; i < 3; ++i) {
        stem(b, 150, 140, 130 + i * 20, 70 + (i % 2) * 15, (i - 1) * 5.0, hex(0x40916c), 1.6);
        flower(b, 130 + i * 20, 70 + (i % 2) * 15, 12, style(12, 1, 0xffffff, 0xf8f9fa, 0xffb703, 0.4));
    }
    leaf(b, 150, 135, -60, 20, hex(0x52b788));
    leaf(b, 150, 135, 240, 20, hex(0x52b788));
    pot(b, 150, 170, 36, hex(0x457b9d));
    // Trailing ivy.
    pot(b, 235, 170, 42, hex(0xe9c46a));
    for (int vine = 0; vine < 3; ++vine) {
        const double x0 = 222 + vine * 13, drop = 20 + vine * 14;
        stem(b, x0, 133, x0 + (vine - 1) * 14, 133 + drop, (vine - 1) * 6.0, hex(0x2d6a4f), 1.0);
        for (int i = 0; i < 4; ++i) {
            // Leaves sit at a quarter, half, three quarters and the full length of the straight
            // line between the vine's ends.
            const double t = (i + 1) / 4.0;
            leaf(b, x0 + (vine - 1) * 14 * t, 133 + drop * t, i % 2 ? 30 : 150, 11, hex(i % 2 ? 0x2d6a4f : 0x52b788));
        }
    }
    b.text(16, 14, {TextRun{"Window sill", "DejaVu Serif", 24, hex(0x6f4518)}});
    return b.takeDrawing();
}

Drawing wreath()
{
    DrawingBuilder b;
    const double s = 220;
    b.addPage(s, s);
    b.addPage(s, s);
    Drawing pages = b.takeDrawing(); // two empty square pages to fill below
    (void)pages;
    DrawingBuilder out;
    for (int page = 0; page < 2; ++page) {
        out.addPage(s, s);
        const Rgb ground = page == 0 ? hex(0xfdfcdc) : hex(0x0f4c5c);
        solidBackground(out, s, s, ground);
        const double c = s / 2, r = 70;
        for (int i = 0; i < 36; ++i) {
            const double a = i * 10.0;
            const double x = c + r * std::cos(a * Pi / 180), y = c + r * std::sin(a * Pi / 180);
            // At ring angle a the tangent is a + 90, so a + 100 tilts the leaf 10 degrees towards
            // the centre. Leaves of length 22 at a spacing of about 12 overlap into a closed ring.
            leaf(out, x, y, a + 100, 22, hex(i % 2 ? 0x2d6a4f : 0x588157));
        }
        const std::uint32_t colours[] = {0xe76f51, 0xf4a261, 0xe9c46a, 0xffafcc, 0xcdb4db};
        for (int i = 0; i < 10; ++i) {
            // Ten blooms stand 36 degrees apart, and the second page shifts them by half a step.
            // With five colours, blooms facing each other across the ring match.
            const double a = i * 36.0 + page * 18.0;
            const double x = c + r * std::cos(a * Pi / 180), y = c + r * std::sin(a * Pi / 180);
            FlowerStyle fs = style(page == 0 ? 8 : 6, 2, colours[i % 5], 0xfffbe6, 0xffd166, 0.6);
            fs.rotationDegrees = a;
            flower(out, x, y, 14, fs);
        }
        centredText(out, c, c - 12, page == 0 ? "Welcome" : "Season's", 24, page == 0 ? hex(0x2d6a4f) : hex(0xfdfcdc),
                    "DejaVu Serif");
        centredText(out, c, c + 6, page == 0 ? "home" : "greetings", 24, page == 0 ? hex(0xe76f51) : hex(0xe9c46a),
                    "DejaVu Serif");
    }
    return out.takeDrawing();
}

} // namespace

// Builds the chosen drawing afresh on each call. Numbers outside 0 to 8, negative ones included,
// give the wreath, so no index is rejected.
Drawing flowerSample(int index)
{
    switch (index) {
    case 0:
        return sunflower();
    case 1:
        return tulipBouquet();
    case 2:
        return daisyField();
    case 3:
        return rose();
    case 4:
        return cherryBlossom();
    case 5:
        return lotusPond();
    case 6:
        return wallpaper();
    case 7:
        return birthdayCard();
    case 8:
        return pottedPlants();
    default:
        return wreath();
    }
}

} // namespace tessaly::cdrgen::samples
