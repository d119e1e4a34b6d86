/*
 * Builds the car-themed sample drawings in code. Each sample function fills its own
 * DrawingBuilder, adds a page before drawing on it, paints from back to front and hands the result
 * over with takeDrawing() as its last step. Fill and outline are builder state that stays set
 * until the next call replaces it, so the order of style calls matters as much as the order of
 * shapes. Scenery helpers such as road() and house() draw through the same builder and leave their
 * last style behind for the caller. autoSample() picks a drawing by index, while menuCarSample()
 * stands alone.
 */
#include "tools/cdrgen/samples/SampleCategories.h"

#include "tools/cdrgen/samples/ProceduralImages.h"
#include "tools/cdrgen/samples/SampleKit.h"

#include <cmath>
#include <string>

namespace tessaly::cdrgen::samples {

namespace {

// Coordinates are in millimetres with y growing downwards, so "higher" means a smaller y. Portrait
// samples declare their own lower-case w and h instead of using these two.
constexpr double W = 297.0; // A4 landscape
constexpr double H = 210.0;

void road(DrawingBuilder &b, double top, double bottom, Rgb asphalt)
{
    b.setLinearFill(90, ramp(darker(asphalt, 0.3), asphalt));
    b.setNoOutline();
    b.rectangle(0, top, W, bottom - top);
    Outline line;
    line.visible = true;
    line.widthMm = 2.0;
    line.color = hex(0xfafafa);
    line.dashes = {6, 5};
    // Without this the asphalt gradient would still be the current fill when the centre line is
    // drawn.
    b.setNoFill();
    b.setOutline(line);
    PathBuilder centre;
    centre.moveTo(0, (top + bottom) / 2 + 8).lineTo(W, (top + bottom) / 2 + 8);
    b.curve(centre);
}

// Draws one ridge as a chain of cubic humps whose widths and heights come from dice seeded with
// seed, so two ridges need different seeds to look different. The area below the ridge is filled
// down to the page bottom, which means that whatever stands in front has to be drawn later.
void hills(DrawingBuilder &b, double baseY, double height, Rgb color, std::uint32_t seed)
{
    Dice dice(seed);
    PathBuilder path;
    // The ridge starts 10 mm left of the page and runs until it is at least 10 mm past the right
    // edge, so neither end of the shape shows.
    path.moveTo(-10, baseY);
    double x = -10;
    while (x < W + 10) {
        const double next = x + dice.uniform(30, 60);
        // Peaks lie 0.4 to 1.0 of height above baseY and joints at most 0.3, so a hump always
        // rises above the joint it ends in. With baseY 140 and height 45, peaks fall between y 122
        // and 95, joints between 140 and 126.5.
        const double peak = baseY - dice.uniform(0.4, 1.0) * height;
        // Both control points share the peak's y, which gives a rounded top. The curve stays below
        // that y: from 140 to 140 with a peak of 95 it reaches 106.25 halfway, three quarters of
        // the way up.
        path.cubicTo(x + (next - x) * 0.3, peak, x + (next - x) * 0.7, peak, next,
                     baseY - dice.uniform(0.0, 0.3) * height);
        x = next;
    }
    path.lineTo(W + 10, H).lineTo(-10, H).close();
    b.setLinearFill(90, ramp(darker(color, 0.25), color));
    b.setNoOutline();
    b.curve(path);
}

void title(DrawingBuilder &b, double x, double y, const std::string &big, const std::string &small, Rgb color)
{
    b.text(x, y, {TextRun{big, "DejaVu Sans", 40, color}});
    b.text(x + 1, y + 17, {TextRun{small, "DejaVu Sans", 14, lighter(color, 0.1)}});
}

Drawing sunsetCoupe()
{
    DrawingBuilder b;
    b.addPage(W, H);
    background(b, W, H, 90, ramp(hex(0xff8a3d), hex(0xd6457a), hex(0x2e1a5c)));
    b.setRadialFill(ramp(hex(0xfff7c2), hex(0xffc15e)));
    b.ellipse(200, 105, 32, 32);
    // The sun spans y 73 to 137, so the ridges drawn after it hide its lower part. The nearer,
    // darker ridge comes second and the road then covers both from y 150 down.
    hills(b, 140, 45, hex(0x5b2a6e), 7);
    hills(b, 150, 25, hex(0x3a1d4a), 11);
    road(b, 150, H, hex(0x3b3b46));
    car(b, 45, 190, 200, CarStyle{CarStyle::Body::Coupe, hex(0xd62828), hex(0x1d1d1d), hex(0xffd3b0), false});
    title(b, 18, 18, "SUNSET GT", "Two doors. One horizon.", hex(0xffffff));
    return b.takeDrawing();
}

// Lines up buildings 18 to 34 mm wide with gaps of 1 to 4 mm, from just left of the page until the
// right edge is passed. Walls stand on groundY and are 45 to 120 mm high, so with groundY 160 the
// tallest can reach y 40.
void skyline(DrawingBuilder &b, double groundY, std::uint32_t seed, Rgb wall, bool night)
{
    Dice dice(seed);
    double x = -5;
    while (x < W) {
        const double w = dice.uniform(18, 34);
        const double h = dice.uniform(45, 120);
        // The wall fill has to be set again for each building because the windows of the one
        // before leave their own solid fill behind.
        b.setLinearFill(0, ramp(darker(wall, 0.25), wall));
        b.setNoOutline();
        b.rectangle(x, groundY - h, w, h);
        // The limits keep windows off the wall edges. A wall 18 wide and 45 high gets columns at x
        // + 3 and x + 9, and four rows starting 40, 32, 24 and 16 mm above the ground.
        for (double wy = groundY - h + 5; wy < groundY - 8; wy += 8)
            for (double wx = x + 3; wx < x + w - 5; wx += 6) {
                // The dice are rolled by day too, although a limit of 0.0 lights no window.
                // Building sizes for a given seed therefore don't depend on night.
                const bool lit = dice.uniform(0, 1) < (night ? 0.45 : 0.0);
                b.setSolidFill(lit ? hex(0xffe08a) : darker(wall, night ? 0.45 : 0.2));
                b.rectangle(wx, wy, 3, 4.5);
            }
        x += w + dice.uniform(1, 4);
    }
}

Drawing citySedan()
{
    DrawingBuilder b;
    b.addPage(W, H);
    background(b, W, H, 90, ramp(hex(0x3a4f9a), hex(0x0b1030)));
    b.setRadialFill(ramp(hex(0xffffff), hex(0xe8e6c8)));
    b.ellipse(240, 35, 14, 14);
    b.setSolidFill(hex(0xffffff));
    Dice dice(5);
    // The stars go down to y 80 and the buildings can rise to y 40, so the skyline has to follow
    // them to hide those behind it.
    for (int i = 0; i < 40; ++i)
        b.curve(starPath(dice.uniform(5, W - 5), dice.uniform(5, 80), 1.2, 0.5, 4));
    skyline(b, 160, 21, hex(0x2b3157), true);
    road(b, 160, H, hex(0x2a2a2e));
    car(b, 60, 195, 175, CarStyle{CarStyle::Body::Sedan, hex(0x1f6fd1), hex(0x10151f), hex(0x8fc9ff), true});
    title(b, 18, 16, "MIDNIGHT SEDAN", "Quiet streets, bright lights.", hex(0xffffff));
    return b.takeDrawing();
}

Drawing vintagePoster()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xf3e6c4));
    // Sun rays behind the car.
    const double cx = w / 2, cy = 150;
    // Each ray is a triangle 7.5 degrees wide, repeated every 15 degrees, so gaps of equal width
    // show the paper colour. Ray 1, for example, runs from 15 to 22.5 degrees. The length of 160
    // passes the side edges (105 away) and the top (150 away), but not the corners, about 183
    // away.
    for (int i = 0; i < 24; ++i) {
        const double a0 = (i * 15.0) * 3.14159265 / 180.0, a1 = (i * 15.0 + 7.5) * 3.14159265 / 180.0;
        b.setSolidFill(i % 2 == 0 ? hex(0xe9c46a) : hex(0xf4a261));
        b.setNoOutline();
        b.curve(polygonPath({{cx, cy},
                             {cx + 160 * std::cos(a0), cy + 160 * std::sin(a0)},
                             {cx + 160 * std::cos(a1), cy + 160 * std::sin(a1)}}));
    }
    // The frames come after the rays, which would otherwise cover them. Turning the fill off keeps
    // the rays visible inside.
    b.setNoFill();
    b.setOutline(3, hex(0x264653));
    b.rectangle(8, 8, w - 16, h - 16, 6);
    b.setOutline(0.8, hex(0x264653));
    b.rectangle(13, 13, w - 26, h - 26, 4);
    b.setSolidFill(hex(0x264653));
    b.setNoOutline();
    b.rectangle(13, 13, w - 26, 62, 4);
    centredText(b, w / 2, 22, "CLASSIC", 44, hex(0xf3e6c4), "DejaVu Serif");
    centredText(b, w / 2, 48, "MOTOR SHOW", 22, hex(0xe9c46a), "DejaVu Serif");
    car(b, 22, 205, 166, CarStyle{CarStyle::Body::Vintage, hex(0x2a9d8f), hex(0x3d2b1f), hex(0xd8f3f0), false});
    b.setSolidFill(hex(0xe76f51));
    b.rectangle(13, 222, w - 26, 60, 4);
    centredText(b, w / 2, 230, "1957", 48, hex(0xffffff), "DejaVu Serif");
    centredText(b, w / 2, 262, "Sunday 14 July \xc2\xb7 Old Harbour Quay", 13, hex(0xfff3e0), "DejaVu Serif");
    return b.takeDrawing();
}

void tree(DrawingBuilder &b, double x, double groundY, double size, Rgb leaves)
{
    b.setLinearFill(0, ramp(hex(0x5d4037), hex(0x8d6e63)));
    b.setNoOutline();
    b.rectangle(x - size * 0.06, groundY - size * 0.55, size * 0.12, size * 0.55);
    b.setRadialFill(ramp(lighter(leaves, 0.3), leaves, darker(leaves, 0.3)), -20, 20);
    b.ellipse(x, groundY - size * 0.7, size * 0.32, size * 0.3);
    b.ellipse(x - size * 0.2, groundY - size * 0.55, size * 0.22, size * 0.2);
    b.ellipse(x + size * 0.2, groundY - size * 0.56, size * 0.24, size * 0.2);
}

// Derives everything from width: walls are 0.7 of it high and the roof adds 0.45, so a house 60
// wide has walls of 42 and a ridge 69 above groundY. The eaves stick out a fixed 4 mm on both
// sides whatever the width.
void house(DrawingBuilder &b, double x, double groundY, double width, Rgb wall, Rgb roof)
{
    const double height = width * 0.7;
    b.setLinearFill(0, ramp(darker(wall, 0.1), wall));
    b.setOutline(0.5, darker(wall, 0.4));
    b.rectangle(x, groundY - height, width, height);
    b.setSolidFill(roof);
    b.setOutline(0.5, darker(roof, 0.4));
    b.curve(polygonPath({{x - 4, groundY - height},
                         {x + width / 2, groundY - height - width * 0.45},
                         {x + width + 4, groundY - height}}));
    b.setLinearFill(90, ramp(hex(0x90caf9), hex(0xe3f2fd)));
    b.setOutline(0.8, hex(0xffffff));
    // The windows cover 0.12 to 0.37 and 0.63 to 0.88 of the width, mirrored about the middle,
    // which leaves room for the door at 0.4 to 0.6.
    b.rectangle(x + width * 0.12, groundY - height * 0.75, width * 0.25, width * 0.22);
    b.rectangle(x + width * 0.63, groundY - height * 0.75, width * 0.25, width * 0.22);
    b.setSolidFill(darker(roof, 0.2));
    b.setOutline(0.5, darker(roof, 0.5));
    b.rectangle(x + width * 0.4, groundY - height * 0.5, width * 0.2, height * 0.5, 1.5);
}

Drawing streetScene()
{
    DrawingBuilder b;
    b.addPage(W, H);
    background(b, W, H, 90, ramp(hex(0xe0f4ff), hex(0x7cc4f0)));
    b.setSolidFill(hex(0xffffff), 0.85);
    b.setNoOutline();
    // Three overlapping ellipses make one cloud; the one at 150 spans x 130 to 176.
    for (double x : {150.0, 215.0, 270.0}) {
        b.ellipse(x, 30, 18, 8);
        b.ellipse(x + 12, 25, 14, 9);
        b.ellipse(x - 10, 27, 10, 6);
    }
    b.setSolidFill(hex(0x9ccc65));
    b.rectangle(0, 120, W, 30);
    house(b, 20, 132, 60, hex(0xffe0b2), hex(0xc0392b));
    house(b, 120, 132, 50, hex(0xd7ccc8), hex(0x37474f));
    house(b, 215, 132, 62, hex(0xfff9c4), hex(0x6d4c41));
    tree(b, 97, 140, 40, hex(0x43a047));
    tree(b, 195, 140, 34, hex(0x2e7d32));
    // The strip gets no edge because tree() has left the outline off. house() leaves one on, so
    // moving a house call between the trees and this line would change the look.
    b.setSolidFill(hex(0xbdbdbd));
    b.rectangle(0, 140, W, 10);
    road(b, 150, H, hex(0x455a64));
    car(b, 20, 190, 120, CarStyle{CarStyle::Body::Hatchback, hex(0xffc107), hex(0x212121), hex(0xb3e5fc), false});
    car(b, 160, 198, 125, CarStyle{CarStyle::Body::Van, hex(0xeceff1), hex(0x37474f), hex(0x81d4fa), true});
    b.setSolidFill(hex(0x212121));
    b.setNoOutline();
    b.rectangle(60, 167, 22, 6, 1);
    b.text(62, 167.2, {TextRun{"TAXI", "DejaVu Sans", 12, hex(0xffc107)}});
    title(b, 16, 10, "MAIN STREET", "Everyday cars, everyday places.", hex(0x263238));
    return b.takeDrawing();
}

Drawing grandPrix()
{
    DrawingBuilder b;
    b.addPage(W, H);
    solidBackground(b, W, H, hex(0x4caf50));
    b.setBitmapFill(b.addImage(fabric(32, 32, Weave::Dots, hex(0x4caf50), hex(0x66bb6a))), 8, 8);
    b.rectangle(0, 0, W, H);
    // Track: a broad grey ring with kerbs and a dashed centre line.
    b.setNoFill();
    // The track is one thick stroke, not two shapes. A width of 34 puts its edges 17 to each side
    // of the 110 x 62 ellipse, and these are the 127 x 79 and 93 x 45 radii of the kerbs below.
    // Change the width or radii and the kerbs and start line have to follow.
    b.setOutline(34, hex(0x616161));
    b.ellipse(W / 2, H / 2 + 8, 110, 62);
    Outline kerb;
    kerb.visible = true;
    kerb.widthMm = 3;
    kerb.color = hex(0xe53935);
    kerb.dashes = {2, 2};
    b.setOutline(kerb);
    b.ellipse(W / 2, H / 2 + 8, 127, 79);
    b.ellipse(W / 2, H / 2 + 8, 93, 45);
    Outline centre;
    centre.visible = true;
    centre.widthMm = 1;
    centre.color = hex(0xffffff);
    centre.dashes = {8, 6};
    b.setOutline(centre);
    b.ellipse(W / 2, H / 2 + 8, 110, 62);
    // Start line in a chequered pattern.
    b.setBitmapFill(b.addImage(fabric(16, 16, Weave::Checker, hex(0xffffff), hex(0x111111))), 4, 4);
    b.setNoOutline();
    // Starts at the inner kerb, 45 below the centre, and is 34 high, so it ends at the outer kerb
    // at 79.
    b.rectangle(W / 2 - 3, H / 2 + 8 + 45, 6, 34);
    const Rgb paints[] = {hex(0xe53935), hex(0x1e88e5), hex(0xfdd835), hex(0x8e24aa), hex(0xff7043)};
    for (int i = 0; i < 5; ++i) {
        // Five cars at steps of 72 degrees, beginning at 30, share the ellipse evenly by angle.
        // The first sits near x 243.8, y 144 before its shift.
        const double a = (30.0 + i * 72.0) * 3.14159265 / 180.0;
        const double x = W / 2 + 110 * std::cos(a), y = H / 2 + 8 + 62 * std::sin(a);
        // The heading is the direction of travel along the ellipse, taken from its derivative
        // (-110 sin a, 62 cos a). atan2 wants y first, hence the order. At 30 degrees this gives
        // about 135.7.
        const double heading = std::atan2(62 * std::cos(a), -110 * std::sin(a)) * 180.0 / 3.14159265;
        // Odd cars move 6 mm outwards from the centre line and even ones 6 mm inwards, so they
        // don't run in single file.
        carTopView(b, x + (i % 2 ? 6 : -6) * std::cos(a), y + (i % 2 ? 6 : -6) * std::sin(a), 26, heading, paints[i]);
    }
    // Infield and title.
    b.setRadialFill(ramp(hex(0x81c784), hex(0x388e3c)));
    b.ellipse(W / 2, H / 2 + 8, 85, 38);
    centredText(b, W / 2, H / 2 - 6, "GRAND PRIX", 34, hex(0xffffff));
    centredText(b, W / 2, H / 2 + 14, "Round 7 \xc2\xb7 58 laps \xc2\xb7 305 km", 12, hex(0xf1f8e9));
    return b.takeDrawing();
}

// Draws a round dial whose scale starts at the lower left (135 degrees) and turns clockwise
// through 270 degrees to the lower right, leaving the gap at the bottom. value is the fraction of
// the sweep, not a reading: 0.62 on a 240 dial points to 148.8. It isn't clamped, so callers have
// to keep it between 0 and 1.
void gauge(DrawingBuilder &b, double cx, double cy, double r, double value, const std::string &label, int maxValue)
{
    b.setRadialFill(ramp(hex(0x37474f), hex(0x1c2529), hex(0x0b0f11)));
    b.setOutline(2.5, hex(0xb0bec5));
    b.ellipse(cx, cy, r, r);
    const double start = 135.0, sweep = 270.0;
    // 41 ticks make 40 steps of 6.75 degrees. Each fifth tick is longer and thicker, each tenth is
    // numbered, and those after tick 32 are red, the last fifth of the scale.
    for (int i = 0; i <= 40; ++i) {
        const double a = (start + sweep * i / 40.0) * 3.14159265 / 180.0;
        const double inner = i % 5 == 0 ? r * 0.78 : r * 0.86;
        b.setNoFill();
        b.setOutline(i % 5 == 0 ? 1.0 : 0.4, i > 32 ? hex(0xff5252) : hex(0xeceff1));
        PathBuilder tick;
        tick.moveTo(cx + std::cos(a) * inner, cy + std::sin(a) * inner)
            .lineTo(cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93);
        b.curve(tick);
        if (i % 10 == 0) {
            // Multiplying before the integer division matters: 8 * 10 / 40 is 2, whereas 10 / 40
            // alone would be 0. The labels are exact when maxValue is divisible by 4.
            const std::string number = std::to_string(maxValue * i / 40);
            centredText(b, cx + std::cos(a) * r * 0.62, cy + std::sin(a) * r * 0.62 - 3.5, number, 10, hex(0xeceff1));
        }
    }
    const double a = (start + sweep * value) * 3.14159265 / 180.0;
    // A unit vector at right angles to the needle; 2.2 mm along it to each side gives the needle a
    // base 4.4 mm wide.
    const double px = -std::sin(a), py = std::cos(a);
    b.setLinearFill(0, ramp(hex(0xff8a65), hex(0xd84315)));
    b.setNoOutline();
    b.curve(polygonPath({{cx + px * 2.2, cy + py * 2.2},
                         {cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85},
                         {cx - px * 2.2, cy - py * 2.2}}));
    // The hub is drawn last so that it covers the blunt base of the needle.
    b.setRadialFill(ramp(hex(0x90a4ae), hex(0x263238)));
    b.ellipse(cx, cy, r * 0.1, r * 0.1);
    centredText(b, cx, cy + r * 0.4, label, 11, hex(0xb0bec5));
}

Drawing dashboard()
{
    DrawingBuilder b;
    b.addPage(W, H);
    background(b, W, H, 90, ramp(hex(0x050607), hex(0x263238)));
    b.setLinearFill(90, ramp(hex(0x101417), hex(0x37474f)));
    b.setOutline(1, hex(0x546e7a));
    b.rectangle(15, 35, W - 30, 140, 30);
    // The dials sit 63.5 mm to each side of the page centre at 148.5.
    gauge(b, 85, 105, 55, 0.62, "km/h", 240);
    gauge(b, 212, 105, 55, 0.35, "rpm x1000", 8);
    b.setLinearFill(90, ramp(hex(0x003b46), hex(0x00838f)));
    b.setOutline(0.8, hex(0x4dd0e1));
    // Fits between the dials: at y 140 their circles reach x 127.4 and 169.6, and this box runs
    // from 128 to 169.
    b.rectangle(128, 140, 41, 22, 3);
    // The literal is split because C is a hexadecimal digit: written together, the escape would
    // read on and take the C as part of the degree sign's last byte.
    centredText(b, 148.5, 143,
                "21\xc2\xb0"
                "C",
                14, hex(0xe0f7fa));
    centredText(b, W / 2, 12, "DRIVER DISPLAY", 18, hex(0xcfd8dc));
    return b.takeDrawing();
}

// Makes three portrait pages in one drawing. Shapes go to the page added last, so the blocks can't
// be mixed.
Drawing brochure()
{
    DrawingBuilder b;
    const double w = 210, h = 297;
    const CarStyle hero{CarStyle::Body::Sedan, hex(0x8e1b1b), hex(0x1a1a1a), hex(0xa7d8f2), false};
    // Cover.
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xfafafa));
    b.bitmap(b.addImage(sceneryPhoto(240, 230, Scenery::Mountains, 3)), 0, 0, w, 205);
    b.setLinearFill(90, ramp(hex(0x2b2b2b), hex(0x5a5a5a)));
    b.setNoOutline();
    b.rectangle(0, 165, w, 40);
    car(b, 20, 192, 170, hero);
    b.setSolidFill(hex(0x8e1b1b));
    b.setNoOutline();
    b.rectangle(0, 205, w, 92);
    b.text(16, 215, {TextRun{"AURELIA", "DejaVu Sans", 44, hex(0xffffff)}});
    b.text(17, 240, {TextRun{"The new touring sedan", "DejaVu Sans", 16, hex(0xffcdd2)}});
    b.text(17, 250, {TextRun{"Model year 2026", "DejaVu Sans", 12, hex(0xffffff)}});
    // Technical data.
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xffffff));
    b.setSolidFill(hex(0x8e1b1b));
    b.rectangle(0, 0, w, 40);
    b.text(16, 12, {TextRun{"Technical data", "DejaVu Sans", 26, hex(0xffffff)}});
    const char *rows[][2] = {{"Engine", "2.0 l four-cylinder, 180 kW"},
                             {"Gearbox", "8-speed automatic"},
                             {"0-100 km/h", "6.9 s"},
                             {"Top speed", "235 km/h"},
                             {"Length", "4 780 mm"},
                             {"Boot", "510 l"},
                             {"Consumption", "6.1 l / 100 km"}};
    double y = 55;
    // y moves on together with i, so the seven rows fill y 55 to 167 and a new entry in rows
    // lengthens the table without other changes.
    for (std::size_t i = 0; i < std::size(rows); ++i, y += 16) {
        b.setSolidFill(i % 2 == 0 ? hex(0xf5f5f5) : hex(0xffffff));
        b.setNoOutline();
        b.rectangle(16, y, w - 32, 16);
        b.text(20, y + 4, {TextRun{rows[i][0], "DejaVu Sans", 12, hex(0x8e1b1b)}});
        b.text(90, y + 4, {TextRun{rows[i][1], "DejaVu Sans", 12, hex(0x212121)}});
    }
    car(b, 20, 260, 170, CarStyle{CarStyle::Body::Sedan, hex(0x9e9e9e), hex(0x1a1a1a), hex(0xcfd8dc), true});
    // Colours.
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0xf4f1ea));
    b.text(16, 14, {TextRun{"Choose your colour", "DejaVu Sans", 24, hex(0x333333)}});
    const std::pair<const char *, std::uint32_t> paints[] = {{"Rosso", 0x8e1b1b},  {"Artic", 0xeceff1},
                                                             {"Nero", 0x212121},   {"Oceano", 0x1565c0},
                                                             {"Salvia", 0x558b2f}, {"Sabbia", 0xc8a165}};
    for (int i = 0; i < 6; ++i) {
        // The remainder picks the column and the integer division the row: card 3 lands at x 108,
        // top 130. The last row ends at 282, within the page height of 297.
        const double x = 12 + (i % 2) * 96, top = 50 + (i / 2) * 80;
        b.setSolidFill(hex(0xffffff));
        b.setOutline(0.3, hex(0xd7ccc8));
        b.rectangle(x, top, 90, 72, 4);
        car(b, x + 5, top + 52, 80,
            CarStyle{CarStyle::Body::Sedan, hex(paints[i].second), hex(0x1a1a1a), hex(0xa7d8f2), false});
        b.text(x + 6, top + 57, {TextRun{paints[i].first, "DejaVu Sans", 11, hex(0x424242)}});
    }
    return b.takeDrawing();
}

Drawing desertPickup()
{
    DrawingBuilder b;
    b.addPage(W, H);
    b.bitmap(b.addImage(sceneryPhoto(300, 212, Scenery::Desert, 9)), 0, 0, W, H);
    b.setSolidFill(hex(0x8d6e63), 0.5);
    b.setNoOutline();
    b.rectangle(0, 160, W, 50);
    car(b, 50, 192, 200, CarStyle{CarStyle::Body::Pickup, hex(0xef6c00), hex(0x3e2723), hex(0xb3e5fc), false});
    b.setSolidFill(hex(0x000000), 0.45);
    b.rectangle(0, 0, W, 36);
    // The second run has no position of its own and follows the first, so the space after RANGE is
    // what separates them.
    b.text(16, 8,
           {TextRun{"RANGE ", "DejaVu Sans", 26, hex(0xffffff)}, TextRun{"4x4", "DejaVu Sans", 26, hex(0xffb74d)}});
    b.text(200, 14, {TextRun{"Built for the long road", "DejaVu Serif", 11, hex(0xffe0b2)}});
    return b.takeDrawing();
}

// Draws a line with arrows at both ends and puts the label 8 mm above its midpoint. The label is
// the caller's text and isn't calculated from the length. The arrowed outline remains set
// afterwards.
void dimension(DrawingBuilder &b, double x0, double y0, double x1, double y1, const std::string &label)
{
    Outline line;
    line.visible = true;
    line.widthMm = 0.35;
    line.color = hex(0xffffff);
    line.arrowAtStart = true;
    line.arrowAtEnd = true;
    b.setNoFill();
    b.setOutline(line);
    PathBuilder path;
    path.moveTo(x0, y0).lineTo(x1, y1);
    b.curve(path);
    centredText(b, (x0 + x1) / 2, (y0 + y1) / 2 - 8, label, 10, hex(0xffffff), "DejaVu Sans Mono");
}

Drawing blueprint()
{
    DrawingBuilder b;
    b.addPage(W, H);
    solidBackground(b, W, H, hex(0x0d47a1));
    b.setNoFill();
    b.setOutline(0.15, hex(0x42a5f5));
    // The grid comes first so that the car and the dimensions lie over it. Lines run from 0 to 290
    // across and from 0 to 210 down, the last one on the bottom edge.
    for (double x = 0; x <= W; x += 10) {
        PathBuilder line;
        line.moveTo(x, 0).lineTo(x, H);
        b.curve(line);
    }
    for (double y = 0; y <= H; y += 10) {
        PathBuilder line;
        line.moveTo(0, y).lineTo(W, y);
        b.curve(line);
    }
    car(b, 48, 150, 200, CarStyle{CarStyle::Body::Coupe, hex(0x1e5bb8), hex(0xbbdefb), hex(0x64b5f6), false});
    // The end points repeat the car's position and length (48 and 48 + 200), so they have to be
    // changed along with the car call.
    dimension(b, 48, 170, 248, 170, "4 520");
    dimension(b, 262, 150, 262, 82, "1 360");
    Outline dashed;
    dashed.visible = true;
    dashed.widthMm = 0.3;
    dashed.color = hex(0xbbdefb);
    dashed.dashes = {6, 3, 1, 3};
    // Replaces the outline left by dimension(); otherwise both axes would be solid and carry
    // arrows.
    b.setOutline(dashed);
    PathBuilder axis;
    axis.moveTo(90, 60).lineTo(90, 185);
    b.curve(axis);
    PathBuilder axis2;
    axis2.moveTo(204, 60).lineTo(204, 185);
    b.curve(axis2);
    b.setNoFill();
    b.setOutline(0.6, hex(0xffffff));
    b.rectangle(200, 182, 90, 22);
    b.text(204, 185, {TextRun{"COUPE GT \xe2\x80\x94 SIDE ELEVATION", "DejaVu Sans Mono", 9, hex(0xffffff)}});
    b.text(204, 194, {TextRun{"scale 1:25 \xc2\xb7 sheet 1/4", "DejaVu Sans Mono", 8, hex(0xbbdefb)}});
    return b.takeDrawing();
}

Drawing parkingLot()
{
    DrawingBuilder b;
    b.addPage(W, H);
    b.setBitmapFill(b.addImage(texture(64, 64, Grain::Paper, hex(0x50555a), hex(0x8a9096), 4)), 30, 30);
    b.setNoOutline();
    b.rectangle(0, 0, W, H);
    b.setNoFill();
    b.setOutline(1.2, hex(0xfafafa));
    for (int row = 0; row < 2; ++row) {
        const double top = row == 0 ? 20 : 130;
        // Ten bays need eleven lines, hence <=. The last one is at x 277.
        for (int i = 0; i <= 10; ++i) {
            PathBuilder line;
            line.moveTo(20 + i * 25.7, top).lineTo(20 + i * 25.7, top + 60);
            b.curve(line);
        }
    }
    const Rgb paints[] = {hex(0xe53935), hex(0x1e88e5), hex(0xfafafa), hex(0x212121), hex(0xfdd835),
                          hex(0x43a047), hex(0x8d6e63), hex(0x90a4ae), hex(0xff7043), hex(0x5e35b1)};
    Dice dice(17);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i) {
            // Leaves about one bay in five empty.
            if (dice.uniform(0, 1) < 0.2)
                continue;
            // 12.85 is half a bay and 30 half a line's length, so the first car is centred at
            // (32.85, 50). The two rows face opposite ways.
            const double cx = 20 + i * 25.7 + 12.85, cy = (row == 0 ? 20 : 130) + 30;
            // The argument of below() has to match the number of paints.
            carTopView(b, cx, cy, 42, row == 0 ? 90 : -90, paints[dice.below(10)]);
        }
    Outline arrow;
    arrow.visible = true;
    arrow.widthMm = 2;
    arrow.color = hex(0xffeb3b);
    arrow.dashes = {4, 3};
    arrow.arrowAtEnd = true;
    b.setNoFill();
    b.setOutline(arrow);
    PathBuilder lane;
    lane.moveTo(10, 105).lineTo(280, 105);
    b.curve(lane);
    b.setSolidFill(hex(0x1565c0));
    b.setOutline(1, hex(0xffffff));
    b.rectangle(250, 88, 30, 30, 4);
    centredText(b, 265, 91, "P", 36, hex(0xffffff));
    return b.takeDrawing();
}

} // namespace

// Index 9 and any value outside 0 to 8, negative ones included, give the parking lot, so a further
// sample needs its own case before the default.
Drawing autoSample(int index)
{
    switch (index) {
    case 0:
        return sunsetCoupe();
    case 1:
        return citySedan();
    case 2:
        return vintagePoster();
    case 3:
        return streetScene();
    case 4:
        return grandPrix();
    case 5:
        return dashboard();
    case 6:
        return brochure();
    case 7:
        return desertPickup();
    case 8:
        return blueprint();
    default:
        return parkingLot();
    }
}

Drawing menuCarSample()
{
    DrawingBuilder b;
    b.addPage(W, H);
    background(b, W, H, 90, ramp(hex(0x9e9e9e), hex(0xf5f5f5), hex(0xffffff)));
    // Studio floor with a soft reflection.
    b.setLinearFill(90, ramp(hex(0xbdbdbd), hex(0xeeeeee)));
    b.setNoOutline();
    b.rectangle(0, 150, W, 60);
    b.setRadialFill(ramp(hex(0xffffff), hex(0xe0e0e0)));
    // With its centre at 172 and a radius of 22, the bright patch starts right at the floor's back
    // edge, y 150. The car follows so that it stands on the patch.
    b.ellipse(W / 2, 172, 140, 22);
    car(b, 28, 176, 240, CarStyle{CarStyle::Body::Coupe, hex(0xb3001b), hex(0x111111), hex(0x37474f), false});
    b.text(20, 20,
           {TextRun{"ROSSO ", "DejaVu Sans", 34, hex(0xb3001b)},
            TextRun{"coup\xc3\xa9", "DejaVu Serif", 34, hex(0x212121)}});
    b.text(21, 40, {TextRun{"Studio edition \xc2\xb7 deep red, hand polished", "DejaVu Sans", 12, hex(0x616161)}});
    return b.takeDrawing();
}

} // namespace tessaly::cdrgen::samples
