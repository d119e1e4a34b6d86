/*
 * Builds ten fixed decorative drawings in code, from a geometric poster to a collage of tilted
 * photos. Each drawing has its own function, which creates a DrawingBuilder, adds one page, lays
 * down a background, adds shapes from back to front and hands the result over with takeDrawing().
 * Fill and outline are builder state that stays in force until changed, so the order of set and
 * draw calls decides how a shape looks. creativeSample() is the entry point and turns an index
 * into one of these functions. Coordinates are millimetres, with y growing downwards.
 */
#include "tools/cdrgen/samples/SampleCategories.h"

#include "tools/cdrgen/samples/ProceduralImages.h"
#include "tools/cdrgen/samples/SampleKit.h"

#include <cmath>
#include <string>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;

Drawing formAndColour()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xf2ead3));
    b.setSolidFill(hex(0xd62828));
    b.setNoOutline();
    b.ellipse(80, 110, 62, 62);
    b.setSolidFill(hex(0x003049), 0.9);
    b.rectangle(95, 60, 95, 95);
    b.setSolidFill(hex(0xfcbf49), 0.85);
    b.curve(polygonPath({{20, 240}, {120, 120}, {180, 240}}));
    // The disc repeats the background colour and sits at about the middle of the blue square
    // (centre 142.5, 107.5), so it reads as a hole. It must be added after the square, and a new
    // background colour has to be repeated here.
    b.setSolidFill(hex(0xf2ead3));
    b.ellipse(142, 107, 20, 20);
    b.setNoFill();
    b.setOutline(2.5, hex(0x111111));
    PathBuilder line;
    line.moveTo(15, 40).lineTo(195, 190);
    b.curve(line);
    b.setOutline(1.0, hex(0x111111));
    b.ellipse(160, 210, 28, 28);
    // The last run's literal is split after its byte escapes because a hex escape swallows every
    // hex digit that follows, and the C of COLOUR is one. Joining the two pieces would change the
    // escape.
    b.text(18, 252,
           {TextRun{"FORM\xc2\xa0", "DejaVu Sans", 40, hex(0x111111)}, TextRun{"&", "DejaVu Sans", 40, hex(0xd62828)},
            TextRun{"\xc2\xa0"
                    "COLOUR",
                    "DejaVu Sans", 40, hex(0x003049)}});
    b.text(20, 275, {TextRun{"An exhibition of the modern school \xc2\xb7 Hall 3", "DejaVu Sans", 11, hex(0x333333)}});
    return b.takeDrawing();
}

Drawing tiles()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0x22223b));
    const Rgb palette[] = {hex(0xf72585), hex(0x7209b7), hex(0x3a0ca3), hex(0x4361ee), hex(0x4cc9f0)};
    // Twelve columns of 24.75 fill the 297 mm width exactly. Nine rows need 222.75 mm, more than
    // the page height, so the 6 mm taken off cy below shares the excess between the top (6 mm) and
    // the bottom (6.75 mm).
    const double size = 24.75;
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 12; ++column) {
            const double cx = column * size + size / 2, cy = row * size + size / 2 - 6;
            // row + column is constant along a diagonal, so colour, corner rounding and tilt all
            // run in diagonal bands.
            const Rgb c = palette[(row + column) % 5];
            b.setLinearFill((row * 12 + column) * 15.0, ramp(c, lighter(c, 0.45)));
            b.setOutline(0.4, hex(0x22223b));
            // rectangle() returns a reference to the shape it has just added. The tilt is set
            // through it at once, before another shape is added.
            Shape &tile = b.rectangle(cx - size * 0.36, cy - size * 0.36, size * 0.72, size * 0.72,
                                      (row + column) % 3 == 0 ? 4 : 0);
            // The sine takes radians, while 45 is the largest tilt in degrees. Diagonal 0 stays
            // upright, diagonal 3 gives 45 * sin(1.5), about 44.9 degrees, and diagonal 6 drops
            // back to about 6.4.
            tile.rotationDegrees = 45.0 * std::sin((row + column) * 0.5);
        }
    b.setSolidFill(hex(0x22223b), 0.85);
    b.setNoOutline();
    b.rectangle(60, 80, 177, 44, 6);
    centredText(b, w / 2, 90, "RHYTHM IN SQUARES", 24, hex(0xffffff));
    return b.takeDrawing();
}

// Both curves run between the same two tips, (cx, cy - r) and (cx, cy + r), and both bulge to the
// left. A cubic reaches three quarters of its control offset, so the outer edge lies about 1.01 r
// from cx and the inner one 0.525 r. With r = 22 the crescent is about 10.7 mm thick at its
// widest.
PathBuilder crescent(double cx, double cy, double r)
{
    PathBuilder path;
    path.moveTo(cx, cy - r)
        .cubicTo(cx - r * 1.35, cy - r, cx - r * 1.35, cy + r, cx, cy + r)
        .cubicTo(cx - r * 0.7, cy + r * 0.6, cx - r * 0.7, cy - r * 0.6, cx, cy - r)
        .close();
    return path;
}

Drawing starryNight()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0x4a2c6d), hex(0x1a1446), hex(0x05051a)));
    Dice dice(42);
    b.setNoOutline();
    for (int i = 0; i < 90; ++i) {
        const double r = dice.uniform(0.6, 3.2);
        b.setSolidFill(mix(hex(0xfff8d6), hex(0xbde0fe), dice.uniform(0, 1)), dice.uniform(0.5, 1.0));
        // A five-pointed star looks the same after a turn of 72 degrees, so 0 to 72 covers every
        // orientation. Star centres stop at y = 150 to leave the lower part of the page to the
        // hills and houses.
        b.curve(starPath(dice.uniform(0, w), dice.uniform(0, 150), r, r * 0.42, 5, dice.uniform(0, 72)));
    }
    b.setRadialFill(ramp(hex(0xfffbe6), hex(0xffe08a)));
    b.curve(crescent(235, 45, 22));
    // Swirling wind.
    Outline swirl;
    swirl.visible = true;
    swirl.widthMm = 1.2;
    swirl.color = hex(0x8ecae6);
    swirl.cap = Outline::Cap::Round;
    b.setNoFill();
    for (int i = 0; i < 4; ++i) {
        swirl.color = mix(hex(0x8ecae6), hex(0xffffff), i * 0.2);
        b.setOutline(swirl);
        PathBuilder path;
        const double y = 70 + i * 10;
        // The first cubic makes an S between two points at the same height. The second rises and
        // turns back, ending at x = 172, almost straight above the joint at x = 170, which forms
        // the curl. Each pass starts 15 mm further right and 10 mm lower, but the joint keeps its
        // x.
        path.moveTo(20 + i * 15, y)
            .cubicTo(80, y - 30, 120, y + 30, 170, y)
            .cubicTo(200, y - 18, 190, y - 40, 172, y - 30);
        b.curve(path);
    }
    // Hills and a village.
    b.setLinearFill(90, ramp(hex(0x0b0b1f), hex(0x1f2a48)));
    b.setNoOutline();
    b.curve(wavePath(0, w, 165, 10, 140, 30, h));
    // Each house is 12 mm wide on a 20 mm pitch. Its wall runs from y = 156 to 170, and its roof
    // overhangs by 2 mm on both sides with the ridge over the middle, at x + 6. The dark fill is
    // set again on each pass because the window leaves the yellow one active.
    for (int i = 0; i < 9; ++i) {
        const double x = 60 + i * 20, base = 168;
        b.setSolidFill(hex(0x141428));
        b.rectangle(x, base - 12, 12, 14);
        b.curve(polygonPath({{x - 2, base - 12}, {x + 6, base - 19}, {x + 14, base - 12}}));
        b.setSolidFill(hex(0xffd166));
        b.rectangle(x + 4, base - 8, 3, 3.5);
    }
    b.setSolidFill(hex(0x0a0a18));
    // A dark spire 125 mm tall, from the bottom edge up to y = 85. It is added after the hills and
    // houses so that it stands in the foreground.
    b.curve(PathBuilder().moveTo(35, h).cubicTo(30, 150, 42, 120, 40, 85).cubicTo(50, 120, 58, 160, 60, h).close());
    b.text(200, 180, {TextRun{"Good night", "DejaVu Serif", 26, hex(0xfff8d6)}});
    return b.takeDrawing();
}

Drawing festivalPoster()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0x240046), hex(0x10002b)));
    b.setNoFill();
    const Rgb colours[] = {hex(0xff006e), hex(0xfb5607), hex(0xffbe0b), hex(0x8338ec), hex(0x3a86ff)};
    for (int i = 0; i < 14; ++i) {
        Outline wave;
        wave.visible = true;
        wave.widthMm = 1.4;
        wave.color = colours[i % 5];
        wave.cap = Outline::Cap::Round;
        b.setOutline(wave);
        PathBuilder path;
        const double y = 120 + i * 4.5;
        // The swing changes from wave to wave: 10 for i = 0, about 34 for i = 3 and about -14 for
        // i = 10. A negative value swaps crests and troughs.
        const double a = 10 + 25 * std::sin(i * 0.45);
        // Six segments of 35 mm span the 210 mm page. Each one leaves its start along (12, -a) and
        // reaches its end along the same direction, so the joints are smooth. Changing 12 or 23
        // alone would put a kink or uneven speed at each joint.
        path.moveTo(0, y);
        for (int k = 0; k < 6; ++k)
            path.cubicTo(k * 35 + 12, y - a, k * 35 + 23, y + a, (k + 1) * 35, y);
        b.curve(path);
    }
    b.setRadialFill(ramp(hex(0xffbe0b), hex(0xff006e)));
    b.setNoOutline();
    b.ellipse(160, 60, 30, 30);
    b.text(14, 18, {TextRun{"SUMMER", "DejaVu Sans", 48, hex(0xffffff)}});
    b.text(14, 38, {TextRun{"SOUND", "DejaVu Sans", 48, hex(0xffbe0b)}});
    b.text(16, 62 + 8, {TextRun{"FESTIVAL 2026", "DejaVu Sans", 16, hex(0xff006e)}});
    const char *lineup[][2] = {{"FRIDAY", "The Night Owls \xc2\xb7 Velvet Engines \xc2\xb7 Kora"},
                               {"SATURDAY", "Blue Lagoon Trio \xc2\xb7 M\xc3\xa1ria \xc2\xb7 Echo Park"},
                               {"SUNDAY", "Orchestra of Lights \xc2\xb7 Sol \xc2\xb7 Tide"}};
    for (int i = 0; i < 3; ++i) {
        b.text(16, 205 + i * 14, {TextRun{lineup[i][0], "DejaVu Sans", 12, hex(0xffbe0b)}});
        b.text(50, 205 + i * 14, {TextRun{lineup[i][1], "DejaVu Sans", 12, hex(0xffffff)}});
    }
    b.setSolidFill(hex(0xff006e));
    // The corner radius is half the height, which turns the bar into a pill. It runs from 14 to
    // 196 and is therefore centred on the page, like the text placed on it.
    b.rectangle(14, 262, 182, 20, 10);
    centredText(b, w / 2, 265.5, "3 DAYS \xc2\xb7 40 ARTISTS \xc2\xb7 1 BEACH", 13, hex(0xffffff));
    return b.takeDrawing();
}

Drawing mandala()
{
    DrawingBuilder b;
    const double s = 220;
    b.addPage(s, s);
    b.setRadialFill(ramp(hex(0xfff1e6), hex(0xf8d7c4)));
    b.setNoOutline();
    b.rectangle(0, 0, s, s);
    const double c = s / 2;
    // One circle of equal petals. from and to are packed colours that are converted with hex()
    // when a petal is drawn, and offset turns the whole ring in degrees.
    struct Ring
    {
        int petals;
        double length, width;
        std::uint32_t from, to;
        double offset;
    };
    // The rings go from longest to shortest petals, so each later ring leaves the tips of the
    // earlier ones visible. The non-zero offsets are half of that ring's own spacing: 20 petals
    // are 18 degrees apart and start at 9, 12 are 30 apart and start at 15, 8 are 45 apart and
    // start at 22.5.
    const Ring rings[] = {{24, 100, 16, 0x6a040f, 0xd00000, 0}, {20, 84, 18, 0xdc2f02, 0xf48c06, 9},
                          {16, 66, 20, 0xffba08, 0xfff3b0, 0},  {12, 48, 20, 0x1b4965, 0x5fa8d3, 15},
                          {10, 32, 16, 0x2a9d8f, 0xb7efc5, 0},  {8, 18, 12, 0x9d0208, 0xffb4a2, 22.5}};
    for (const Ring &ring : rings)
        for (int i = 0; i < ring.petals; ++i) {
            // 360.0 keeps the division in floating point. With 16 petals the step is 22.5 degrees,
            // which integer arithmetic would cut to 22.
            const double angle = ring.offset + 360.0 * i / ring.petals;
            b.setLinearFill(-angle, ramp(hex(ring.from), hex(ring.to)));
            b.setOutline(0.3, darker(hex(ring.from), 0.4));
            b.curve(petalPath(c, c, angle, ring.length, ring.width, 0.5));
        }
    b.setRadialFill(ramp(hex(0xffffff), hex(0xffba08), hex(0x9d0208)));
    b.setOutline(0.5, hex(0x6a040f));
    b.ellipse(c, c, 8, 8);
    Outline dots;
    dots.visible = true;
    dots.widthMm = 1.5;
    dots.color = hex(0x6a040f);
    // Short dashes with round caps read as beads. The circle's radius of 104 lies between the
    // longest petals, at 100, and the page edge, at 110.
    dots.dashes = {1, 3};
    dots.cap = Outline::Cap::Round;
    b.setNoFill();
    b.setOutline(dots);
    b.ellipse(c, c, 104, 104);
    return b.takeDrawing();
}

Drawing lowPoly()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    const int columns = 16, rows = 11;
    std::vector<PointMm> grid;
    Dice dice(8);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            // Border points are not shifted, so the mesh reaches the page edges without gaps.
            // Inner points move by up to 7 mm each way. Cells are about 18.6 by 19.1 mm, so
            // neighbouring points keep their order and triangles do not fold over.
            const bool edge = r == 0 || c == 0 || r == rows || c == columns;
            grid.push_back(
                {c * w / columns + (edge ? 0 : dice.uniform(-7, 7)), r * h / rows + (edge ? 0 : dice.uniform(-7, 7))});
        }
    // The grid is stored row by row with columns + 1 points per row, so at(1, 2) reads entry 19.
    // This must match the order of the loops that fill it.
    auto at = [&](int r, int c) { return grid[std::size_t(r * (columns + 1) + c)]; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const PointMm p[] = {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)};
            for (int t = 0; t < 2; ++t) {
                // Both triangles share the diagonal from the top left to the bottom right corner.
                // t = 0 takes the top right corner and t = 1 the bottom left one.
                const PointMm a = p[0], m = t == 0 ? p[1] : p[3], z = p[2];
                // The triangle's centroid, scaled to 0..1 on both axes, decides its colour. The
                // ridge line below starts from 0.55 and is raised by two bell curves, to about
                // 0.25 near cx = 0.45 and about 0.39 near cx = 0.8.
                const double cy = (a.y + m.y + z.y) / 3 / h, cx = (a.x + m.x + z.x) / 3 / w;
                // A mountain ridge in the middle, sky above, lake below.
                const double ridge = 0.55 - 0.3 * std::exp(-std::pow((cx - 0.45) * 4.0, 2.0))
                    - 0.12 * std::exp(-std::pow((cx - 0.8) * 6.0, 2.0));
                // ridge stays between about 0.25 and 0.55, so neither cy / ridge nor the division
                // by 0.7 - ridge can meet a zero. The three bands join at ridge and 0.7, and each
                // fraction runs from 0 to 1 within its band; cy = 0.85, for instance, gives 0.5.
                Rgb colour;
                if (cy < ridge)
                    colour = mix(hex(0x355070), hex(0xeaac8b), cy / ridge);
                else if (cy < 0.7)
                    colour = mix(hex(0x6d597a), hex(0x2b2d42), (cy - ridge) / (0.7 - ridge));
                else
                    colour = mix(hex(0xb56576), hex(0x355070), (cy - 0.7) / 0.3);
                // One triangle of each cell is lightened and the other darkened, by up to 12
                // percent, which makes the cells look like facets.
                colour = mix(colour, t == 0 ? hex(0xffffff) : hex(0x000000), dice.uniform(0.0, 0.12));
                b.setSolidFill(colour);
                // An outline in the triangle's own colour overlaps its neighbours slightly and
                // covers the seams between them.
                b.setOutline(0.15, colour);
                b.curve(polygonPath({a, m, z}));
            }
        }
    b.setRadialFill(ramp(hex(0xfff3d6), hex(0xffcf99)));
    b.setNoOutline();
    b.curve(polygonPath({{220, 40}, {232, 33}, {244, 40}, {244, 54}, {232, 61}, {220, 54}}));
    b.text(16, 180, {TextRun{"LOW POLY PEAKS", "DejaVu Sans", 18, hex(0xffffff)}});
    return b.takeDrawing();
}

Drawing retroSunset()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0xff6ad5), hex(0x8c1eff), hex(0x1a0536)));
    b.setLinearFill(90, ramp(hex(0xff2975), hex(0xffd319)));
    b.setNoOutline();
    b.ellipse(w / 2, 105, 55, 55);
    // The bands start 8 mm apart and grow from 1.5 to 6 mm, so the strips of sun between them get
    // thinner downwards. At 120 mm they are wider than the sun's 110 mm diameter. The ground added
    // next covers everything from y = 130 down.
    for (int i = 0; i < 6; ++i) {
        b.setSolidFill(hex(0x8c1eff));
        b.rectangle(w / 2 - 60, 110 + i * 8.0, 120, 1.5 + i * 0.9);
    }
    b.setLinearFill(90, ramp(hex(0x0d0221), hex(0x1a0536)));
    b.rectangle(0, 130, w, 80);
    b.setNoFill();
    b.setOutline(0.6, hex(0xff2975));
    // Lines are 8 mm apart on the horizon and 45 mm apart at the bottom edge, so extended upwards
    // they would meet near y = 113. The outer ones end far outside the page: i = 12 reaches x =
    // 688.5.
    for (int i = -12; i <= 12; ++i) {
        PathBuilder line;
        line.moveTo(w / 2 + i * 8, 130).lineTo(w / 2 + i * 45, h);
        b.curve(line);
    }
    for (int i = 0; i < 8; ++i) {
        // The power of 1.8 crowds the lines towards the horizon for perspective: i = 0 gives y =
        // 130, i = 1 about 132.4, i = 6 about 190.6 and i = 7 exactly the bottom edge.
        const double y = 130 + std::pow(i / 7.0, 1.8) * 80;
        PathBuilder line;
        line.moveTo(0, y).lineTo(w, y);
        b.curve(line);
    }
    b.setLinearFill(90, ramp(hex(0x2d0a4e), hex(0x541388)));
    b.setOutline(0.6, hex(0x00f0ff));
    b.curve(polygonPath({{0, 130}, {30, 98}, {55, 115}, {80, 90}, {105, 130}}));
    b.curve(polygonPath({{190, 130}, {215, 95}, {240, 112}, {268, 86}, {297, 130}}));
    b.text(70, 20,
           {TextRun{"NEON\xc2\xa0", "DejaVu Sans", 40, hex(0x00f0ff)},
            TextRun{"DRIVE", "DejaVu Sans", 40, hex(0xff2975)}});
    return b.takeDrawing();
}

Drawing typography()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xfefae0));
    b.setSolidFill(hex(0xbc6c25));
    b.setNoOutline();
    b.rectangle(0, 0, 14, h);
    b.text(24, 20, {TextRun{"Less", "DejaVu Serif", 64, hex(0x283618)}});
    b.text(26, 52, {TextRun{"but", "DejaVu Sans", 36, hex(0xbc6c25)}});
    b.text(24, 72, {TextRun{"better.", "DejaVu Serif", 64, hex(0x606c38)}});
    b.setNoFill();
    b.setOutline(0.8, hex(0x283618));
    PathBuilder rule;
    rule.moveTo(24, 150).lineTo(190, 150);
    b.curve(rule);
    b.text(24, 158, {TextRun{"Good design is as little design as possible.", "DejaVu Serif", 13, hex(0x283618)}});
    b.text(24, 166, {TextRun{"Concentrate on the essential aspects,", "DejaVu Serif", 13, hex(0x283618)}});
    b.text(24, 174, {TextRun{"and leave out the rest.", "DejaVu Serif", 13, hex(0xbc6c25)}});
    const char *glyphs = "Aa Bb Cc Dd Ee Ff Gg";
    b.text(24, 215, {TextRun{glyphs, "DejaVu Sans Mono", 18, hex(0x606c38)}});
    b.text(
        24, 235,
        {TextRun{
            "\xce\xb1\xce\xb2\xce\xb3 \xc3\xa5\xc3\xa4\xc3\xb6 \xc3\xa7\xc3\xa9\xc3\xa8 \xc5\x93\xc3\xa6 \xe2\x82\xac",
            "DejaVu Serif", 18, hex(0xdda15e)}});
    b.setSolidFill(hex(0x283618));
    b.rectangle(24, 262, 60, 14, 7);
    b.text(31, 264.5, {TextRun{"TYPE WEEK", "DejaVu Sans", 11, hex(0xfefae0)}});
    return b.takeDrawing();
}

Drawing paperWaves()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    background(b, w, h, 90, ramp(hex(0xcaf0f8), hex(0xffe5ec)));
    b.setRadialFill(ramp(hex(0xfff3b0), hex(0xffb703)));
    b.setNoOutline();
    b.ellipse(220, 60, 26, 26);
    const std::uint32_t blues[] = {0x90e0ef, 0x48cae4, 0x00b4d8, 0x0096c7, 0x0077b6, 0x023e8a};
    // Each layer starts 19 mm lower than the one before and is added over it, so the sheets
    // overlap towards the viewer.
    for (int i = 0; i < 6; ++i) {
        const Rgb c = hex(blues[i]);
        // A soft shadow under each layer gives the paper-cut depth.
        b.setSolidFill(hex(0x03045e), 0.2);
        b.curve(wavePath(0, w, 95 + i * 19 + 2.5, 6 + i, 90 - i * 6, i * 23, h));
        b.setLinearFill(90, ramp(darker(c, 0.15), lighter(c, 0.2)));
        b.curve(wavePath(0, w, 95 + i * 19, 6 + i, 90 - i * 6, i * 23, h));
        // The boat is added between layers 2 and 3, so it floats in front of the third sheet while
        // later sheets may cover it. The fills it leaves behind do no harm, as each pass sets its
        // own first.
        if (i == 2) {
            b.setSolidFill(hex(0xffffff));
            b.curve(polygonPath({{120, 118}, {140, 118}, {130, 90}}));
            b.setSolidFill(hex(0xe63946));
            b.curve(PathBuilder().moveTo(110, 118).lineTo(150, 118).lineTo(143, 126).lineTo(117, 126).close());
        }
    }
    b.text(16, 16,
           {TextRun{"paper\xc2\xa0", "DejaVu Serif", 30, hex(0x023e8a)},
            TextRun{"sea", "DejaVu Serif", 30, hex(0x0096c7)}});
    return b.takeDrawing();
}

Drawing collage()
{
    DrawingBuilder b;
    const double w = 297, h = 210;
    b.addPage(w, h);
    b.setBitmapFill(b.addImage(texture(96, 96, Grain::Wood, hex(0x8d5a2b), hex(0xc58c52), 5)), 60, 60);
    b.setNoOutline();
    b.rectangle(0, 0, w, h);
    // x and y give the top left corner of the frame before it is turned. angle is in degrees and
    // is shared by shadow, frame and picture.
    struct Snap
    {
        Scenery scenery;
        double x, y, angle;
        const char *caption;
    };
    const Snap snaps[] = {{Scenery::Mountains, 20, 22, 6, "Alps, August"},
                          {Scenery::Sea, 160, 16, -5, "Blue bay"},
                          {Scenery::Meadow, 30, 112, -4, "Spring meadow"},
                          {Scenery::CityNight, 165, 108, 5, "City lights"}};
    std::uint32_t seed = 1;
    for (const Snap &snap : snaps) {
        const int image = b.addImage(sceneryPhoto(160, 110, snap.scenery, seed++));
        b.setSolidFill(hex(0x000000), 0.3);
        b.rectangle(snap.x + 2.5, snap.y + 3, 110, 88).rotationDegrees = snap.angle;
        b.setSolidFill(hex(0xfdfdfd));
        b.setOutline(0.2, hex(0xd0d0d0));
        b.rectangle(snap.x, snap.y, 110, 88).rotationDegrees = snap.angle;
        // The picture turns with its frame about the same centre.
        const double a = snap.angle * Pi / 180.0;
        const double fcx = snap.x + 55, fcy = snap.y + 44;
        const double dx = 0, dy = -6;
        const double pcx = fcx + dx * std::cos(a) + dy * std::sin(a), pcy = fcy - dx * std::sin(a) + dy * std::cos(a);
        b.bitmap(image, pcx - 50, pcy - 34.5, 100, 69).rotationDegrees = snap.angle;
        // The caption's anchor, 35 mm below the frame's centre, follows the same rotation.
        // centredText() is given no angle, so the words themselves are not tilted with the frame.
        const double tx = fcx + 0 * std::cos(a) + 35 * std::sin(a), ty = fcy + 35 * std::cos(a);
        centredText(b, tx, ty - 4, snap.caption, 11, hex(0x37474f), "DejaVu Serif");
    }
    return b.takeDrawing();
}

} // namespace

// Indices 0 to 8 select a drawing, and any other value, negative ones included, gives the collage
// instead of an error. The drawing is built anew on each call.
Drawing creativeSample(int index)
{
    switch (index) {
    case 0:
        return formAndColour();
    case 1:
        return tiles();
    case 2:
        return starryNight();
    case 3:
        return festivalPoster();
    case 4:
        return mandala();
    case 5:
        return lowPoly();
    case 6:
        return retroSunset();
    case 7:
        return typography();
    case 8:
        return paperWaves();
    default:
        return collage();
    }
}

} // namespace tessaly::cdrgen::samples
