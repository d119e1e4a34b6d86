/*
 * Builds everyday design samples such as a leaflet, a chart, a map and a calendar; otherSample
 * picks one by number and menuBirdSample stands apart as its own entry point. Each sample fills a
 * local DrawingBuilder from the background forward and returns the finished Drawing. Layout is
 * mostly fixed coordinates, so elements that touch or line up often depend on numbers repeated in
 * separate calls. Shapes use the fill and outline set last on the builder, which is why these are
 * reset between groups of shapes.
 */
#include "tools/cdrgen/samples/SampleCategories.h"

#include "tools/cdrgen/samples/ProceduralImages.h"
#include "tools/cdrgen/samples/SampleKit.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double LW = 297.0;
constexpr double LH = 210.0;
// Portrait A4 in millimetres, the landscape page above turned on its side.
constexpr double PW = 210.0;
constexpr double PH = 297.0;

// Returns a stroke with round caps and joins by value, so a caller can add dashes or an arrowhead
// to its own copy before passing it to setOutline.
Outline line(double width, Rgb colour)
{
    Outline outline;
    outline.visible = true;
    outline.widthMm = width;
    outline.color = colour;
    outline.cap = Outline::Cap::Round;
    outline.join = Outline::Join::Round;
    return outline;
}

Drawing travelLeaflet()
{
    DrawingBuilder b;
    b.addPage(PW, PH);
    b.bitmap(b.addImage(sceneryPhoto(200, 280, Scenery::Sea, 41)), 0, 0, PW, PH);
    b.setSolidFill(hex(0x023047), 0.55);
    b.setNoOutline();
    // The tinted panel reaches the bottom edge exactly (190 + 107 = 297) and must lie between the
    // photo and the text, which needs it for contrast.
    b.rectangle(0, 190, PW, 107);
    b.text(16, 200, {TextRun{"DISCOVER", "DejaVu Sans", 22, hex(0xffb703)}});
    b.text(16, 215, {TextRun{"the Blue Coast", "DejaVu Serif", 36, hex(0xffffff)}});
    b.text(16, 250, {TextRun{"Seven days of sun, sea and small harbours.", "DejaVu Sans", 12, hex(0xe0f2fe)}});
    // From here on everything goes onto the second page; the cover has to be finished before this
    // call.
    b.addPage(PW, PH);
    solidBackground(b, PW, PH, hex(0xf8f9fa));
    const struct
    {
        Scenery scenery;
        const char *title;
        const char *text;
    } stops[] = {{Scenery::Sea, "Day 1-2 \xc2\xb7 The bay", "Boat trips, swimming and grilled fish."},
                 {Scenery::Mountains, "Day 3-4 \xc2\xb7 The hills", "Walks above the lakes, mountain huts."},
                 {Scenery::Sunset, "Day 5-7 \xc2\xb7 The cape", "Sunsets from the lighthouse."}};
    for (int i = 0; i < 3; ++i) {
        // Three bands 92 apart start at y 16, 108 and 200. The photos are 80 high, so the last one
        // ends at 280, inside the page.
        const double top = 16 + i * 92;
        b.bitmap(b.addImage(sceneryPhoto(150, 100, stops[i].scenery, 50 + i)), 14, top, 96, 80);
        b.text(118, top + 12, {TextRun{stops[i].title, "DejaVu Sans", 13, hex(0x023047)}});
        b.text(118, top + 26, {TextRun{stops[i].text, "DejaVu Sans", 9.5, hex(0x495057)}});
        b.setSolidFill(hex(0xffb703));
        b.setNoOutline();
        // A corner radius of half the height makes the price tag a pill. The label has to follow
        // it, or the tag would cover the text.
        b.rectangle(118, top + 45, 50, 10, 5);
        // The euro sign is written as its UTF-8 bytes. The space after it also ends the last hex
        // escape, which would otherwise take in the digits that follow.
        b.text(123, top + 46.5, {TextRun{"from \xe2\x82\xac 890", "DejaVu Sans", 9, hex(0x023047)}});
    }
    return b.takeDrawing();
}

Drawing businessCards()
{
    DrawingBuilder b;
    const double w = 90, h = 55;
    b.addPage(w, h);
    background(b, w, h, 30, ramp(hex(0x0f2027), hex(0x2c5364)));
    b.setSolidFill(hex(0x2ec4b6));
    b.setNoOutline();
    b.curve(starPath(18, 27.5, 9, 4, 6));
    b.text(32, 16, {TextRun{"Lena Marsh", "DejaVu Sans", 13, hex(0xffffff)}});
    b.text(32, 24, {TextRun{"Landscape architect", "DejaVu Sans", 7.5, hex(0x2ec4b6)}});
    b.text(32, 36, {TextRun{"+49 30 1234 567", "DejaVu Sans Mono", 6.5, hex(0xcbd5e1)}});
    b.text(32, 42, {TextRun{"lena@marsh-studio.example", "DejaVu Sans Mono", 6.5, hex(0xcbd5e1)}});
    b.addPage(w, h);
    solidBackground(b, w, h, hex(0x2ec4b6));
    b.setNoFill();
    b.setOutline(line(0.4, hex(0xffffff)));
    // Eight rings widen from 6 by 4 to 41 by 28.5. Half the card's height is 27.5, so the
    // outermost ring runs just off the top and bottom edges.
    for (int i = 0; i < 8; ++i)
        b.ellipse(w / 2, h / 2, 6.0 + i * 5.0, 4.0 + i * 3.5);
    b.setSolidFill(hex(0x0f2027));
    b.setNoOutline();
    // The dark plate covers the middle of the rings so that the name on it stays readable.
    b.rectangle(w / 2 - 26, h / 2 - 7, 52, 14, 7);
    centredText(b, w / 2, h / 2 - 4.3, "MARSH STUDIO", 11, hex(0xffffff));
    return b.takeDrawing();
}

Drawing barChart()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    solidBackground(b, LW, LH, hex(0xffffff));
    b.text(20, 12, {TextRun{"Renewable energy share", "DejaVu Sans", 20, hex(0x22223b)}});
    // The text literal is split after the dash because a hex escape takes in all hex digits that
    // follow; joined up, the digits of 2025 would become part of it.
    b.text(21, 30,
           {TextRun{"per cent of electricity generated, 2016\xe2\x80\x93"
                    "2025",
                    "DejaVu Sans", 10, hex(0x6c757d)}});
    // The base line and the scale are shared by the grid, the bars and the trend line: 25 units
    // per ten per cent, so 2.5 per point.
    const double baseY = 180, left = 40, width = 230;
    b.setNoFill();
    b.setOutline(line(0.25, hex(0xdee2e6)));
    // Grid lines run from 0% at y 180 to 50% at y 55. Values above 50 have no line of their own,
    // and their bars rise past the top one.
    for (int i = 0; i <= 5; ++i) {
        const double y = baseY - i * 25;
        b.curve(PathBuilder().moveTo(left, y).lineTo(left + width, y));
        b.text(18, y - 3, {TextRun{std::to_string(i * 10) + "%", "DejaVu Sans", 8, hex(0x6c757d)}});
    }
    const double values[] = {29, 33, 35, 40, 45, 41, 44, 51, 54, 58};
    for (int i = 0; i < 10; ++i) {
        // The height uses the same 2.5 per point as the grid: 29 gives 72.5, so that bar's top is
        // at y 107.5, while 58 reaches y 35.
        const double x = left + 6 + i * 22.5, height = values[i] * 2.5;
        const Rgb c = mix(hex(0x90e0ef), hex(0x0077b6), i / 9.0);
        b.setLinearFill(90, ramp(darker(c, 0.15), lighter(c, 0.2)));
        b.setNoOutline();
        b.rectangle(x, baseY - height, 15, height, 1.5);
        // The cast to int keeps the label short, since std::to_string on a double would print six
        // decimals.
        centredText(b, x + 7.5, baseY - height - 7, std::to_string(int(values[i])), 8, hex(0x023e8a));
        centredText(b, x + 7.5, baseY + 3, std::to_string(2016 + i), 8, hex(0x495057));
    }
    Outline trend = line(1.2, hex(0xf77f00));
    trend.dashes = {3, 2};
    trend.arrowAtEnd = true;
    b.setNoFill();
    b.setOutline(trend);
    // The trend is placed by hand, not computed from values. It starts 12 above the 29% level, at
    // y 95.5, and ends 12 above the 60% level, at y 18. New data needs new points here.
    b.curve(PathBuilder()
                .moveTo(left + 13, baseY - 29 * 2.5 - 12)
                .cubicTo(left + 90, baseY - 38 * 2.5 - 12, left + 150, baseY - 44 * 2.5 - 12, left + 222,
                         baseY - 60 * 2.5 - 12));
    b.setSolidFill(hex(0xf77f00));
    b.setNoOutline();
    b.ellipse(250, 48, 14, 14);
    // The badge is the last value minus the first, 58 - 29, typed in as text, so it must be
    // updated along with the array. It overlaps the tops of the last bars and is therefore painted
    // after them.
    centredText(b, 250, 42.5, "+29", 12, hex(0xffffff));
    return b.takeDrawing();
}

Drawing cityMap()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    solidBackground(b, LW, LH, hex(0xf1efe9));
    Dice dice(44);
    // Blocks between the streets.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 9; ++column) {
            b.setSolidFill(mix(hex(0xe0dccf), hex(0xd6d0c2), dice.uniform(0, 1)));
            b.setOutline(0.2, hex(0xc8c1b0));
            b.rectangle(8 + column * 32, 8 + row * 33, 26, 27, 2);
        }
    // Park and river.
    b.setSolidFill(hex(0xb7e4c7));
    b.setOutline(0.3, hex(0x74c69d));
    // Covers exactly four blocks and the streets between them, columns 3 and 4 of rows 2 and 3: x
    // from 104 to 162 and y from 74 to 134.
    b.rectangle(104, 74, 58, 60, 4);
    b.setSolidFill(hex(0x52b788));
    b.setNoOutline();
    for (int i = 0; i < 12; ++i)
        b.ellipse(110 + dice.uniform(0, 46), 80 + dice.uniform(0, 48), 3, 3);
    b.setNoFill();
    b.setOutline(line(14, hex(0x8ecae6)));
    // Both ends lie beyond the page, at x -5 and 305, so the river runs off the sheet. The roads
    // are stroked after it and so appear to bridge it.
    b.curve(PathBuilder().moveTo(-5, 40).cubicTo(60, 70, 40, 150, 120, 160).cubicTo(190, 170, 230, 120, 305, 150));
    b.setOutline(line(3, hex(0xffffff)));
    b.curve(PathBuilder().moveTo(0, 101).lineTo(LW, 101));
    b.curve(PathBuilder().moveTo(197, 0).lineTo(197, LH));
    b.setOutline(line(5, hex(0xffd166)));
    b.curve(PathBuilder().moveTo(0, 200).lineTo(60, 140).lineTo(150, 40).lineTo(190, 0));
    Outline route = line(1.6, hex(0xe63946));
    route.dashes = {2, 2};
    route.arrowAtEnd = true;
    b.setOutline(route);
    // The first and last points are the positions of the two markers below. Moving a marker means
    // moving the matching end of the route as well.
    b.curve(PathBuilder().moveTo(30, 185).lineTo(67, 134).lineTo(130, 104).lineTo(230, 104).lineTo(262, 60));
    // Markers.
    for (const auto &[x, y, label] : {std::tuple{30.0, 185.0, "Station"}, std::tuple{262.0, 60.0, "Museum"}}) {
        b.setSolidFill(hex(0xe63946));
        b.setOutline(0.5, hex(0xffffff));
        // The pin's tip is at (x, y), the place being marked, and its body rises 16 above that.
        // The white dot goes at y - 11, in the wider part.
        b.curve(PathBuilder()
                    .moveTo(x, y)
                    .cubicTo(x - 8, y - 8, x - 6, y - 16, x, y - 16)
                    .cubicTo(x + 6, y - 16, x + 8, y - 8, x, y)
                    .close());
        b.setSolidFill(hex(0xffffff));
        b.setNoOutline();
        b.ellipse(x, y - 11, 2, 2);
        b.setSolidFill(hex(0xffffff), 0.85);
        b.rectangle(x + 5, y - 16, 30, 8, 2);
        b.text(x + 7, y - 15, {TextRun{label, "DejaVu Sans", 8, hex(0x1d3557)}});
    }
    b.text(112, 136, {TextRun{"City Park", "DejaVu Sans", 9, hex(0x2d6a4f)}});
    // Compass rose.
    b.setSolidFill(hex(0x1d3557));
    b.setOutline(0.3, hex(0xffffff));
    b.curve(starPath(270, 180, 14, 3, 4));
    centredText(b, 270, 160, "N", 10, hex(0x1d3557));
    return b.takeDrawing();
}

Drawing certificate()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    // The texture is used as a repeating fill instead of one stretched image, and the rectangle
    // that receives it spans the page.
    b.setBitmapFill(b.addImage(texture(96, 96, Grain::Marble, hex(0xfffdf5), hex(0xe9dfc7), 45)), 80, 80);
    b.setNoOutline();
    b.rectangle(0, 0, LW, LH);
    b.setNoFill();
    b.setOutline(line(4, hex(0x1b4965)));
    b.rectangle(10, 10, LW - 20, LH - 20);
    b.setOutline(line(0.8, hex(0xc9a227)));
    b.rectangle(16, 16, LW - 32, LH - 32);
    // Stars sit on the corners of the inner frame, 16 in from the page edges, and come after the
    // frame so that they cover its corners.
    for (const auto &[x, y] :
         {std::pair{16.0, 16.0}, std::pair{LW - 16, 16.0}, std::pair{16.0, LH - 16}, std::pair{LW - 16, LH - 16}}) {
        b.setSolidFill(hex(0xc9a227));
        b.setNoOutline();
        b.curve(starPath(x, y, 7, 2.5, 4, 0));
    }
    centredText(b, LW / 2, 34, "CERTIFICATE", 32, hex(0x1b4965), "DejaVu Serif");
    centredText(b, LW / 2, 52, "OF ACHIEVEMENT", 13, hex(0xc9a227), "DejaVu Serif");
    centredText(b, LW / 2, 78, "This certificate is presented to", 11, hex(0x495057), "DejaVu Serif");
    centredText(b, LW / 2, 92, "Amelia J\xc3\xb6rgensen", 30, hex(0x1b4965), "DejaVu Serif");
    centredText(b, LW / 2, 120, "for outstanding work in the Summer Drawing Course 2026", 11, hex(0x495057),
                "DejaVu Serif");
    b.setNoFill();
    b.setOutline(line(0.4, hex(0x495057)));
    // The two signature lines mirror each other about the page centre: 50 to 120 on the left, 177
    // to 247 on the right. Their captions are centred at 85 and 212, the midpoints.
    b.curve(PathBuilder().moveTo(50, 170).lineTo(120, 170));
    b.curve(PathBuilder().moveTo(177, 170).lineTo(247, 170));
    centredText(b, 85, 173, "Director", 9, hex(0x495057));
    centredText(b, 212, 173, "Date", 9, hex(0x495057));
    b.setRadialFill(ramp(hex(0xffe066), hex(0xc9a227), hex(0x8d6e00)));
    b.setOutline(0.5, hex(0x8d6e00));
    b.curve(starPath(LW / 2, 160, 18, 15, 20));
    b.setSolidFill(hex(0xa4161a));
    b.setNoOutline();
    // The ribbon tails begin at y 170, while the star's points reach down to y 178, so painting
    // them afterwards makes them hang in front of the seal's edge. The second polygon is the first
    // one mirrored about LW / 2.
    b.curve(polygonPath({{LW / 2 - 8, 170}, {LW / 2 - 14, 190}, {LW / 2 - 7, 186}, {LW / 2 - 3, 192}, {LW / 2, 172}}));
    b.curve(polygonPath({{LW / 2 + 8, 170}, {LW / 2 + 14, 190}, {LW / 2 + 7, 186}, {LW / 2 + 3, 192}, {LW / 2, 172}}));
    b.setRadialFill(ramp(hex(0xfff3b0), hex(0xe0b040)));
    b.setOutline(0.4, hex(0x8d6e00));
    b.ellipse(LW / 2, 160, 11, 11);
    return b.takeDrawing();
}

Drawing calendar()
{
    DrawingBuilder b;
    b.addPage(PW, PH);
    solidBackground(b, PW, PH, hex(0xffffff));
    b.bitmap(b.addImage(sceneryPhoto(200, 120, Scenery::Meadow, 46)), 0, 0, PW, 120);
    b.setSolidFill(hex(0x2a9d8f));
    b.setNoOutline();
    b.rectangle(0, 120, PW, 26);
    b.text(14, 124, {TextRun{"MAY", "DejaVu Sans", 26, hex(0xffffff)}});
    b.text(170, 129, {TextRun{"2026", "DejaVu Sans", 14, hex(0xe9f5f2)}});
    const char *days[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // Seven columns of 26 take up 182, which leaves equal margins of 14 on a page 210 wide. The
    // rule drawn from 14 to 196 at the end relies on the same numbers.
    const double cell = 26, left = 14;
    for (int d = 0; d < 7; ++d)
        centredText(b, left + d * cell + cell / 2, 152, days[d], 10, d >= 5 ? hex(0xe76f51) : hex(0x264653));
    int day = 1;
    // Columns count from Monday as 0. Another month needs a new start column, a new day count in
    // both loop conditions and a new heading.
    const int firstColumn = 4; // 1 May 2026 is a Friday
    // The inner loop advances day along with the column, and only the first week starts late. Week
    // 0 holds days 1 to 3 in columns 4 to 6, week 1 holds 4 to 10, and week 4 ends with 31 in the
    // last column, which stops both loops.
    for (int week = 0; day <= 31; ++week)
        for (int d = week == 0 ? firstColumn : 0; d < 7 && day <= 31; ++d, ++day) {
            const double x = left + d * cell, y = 164 + week * 22;
            // The highlight is painted before its number, or it would cover the digits. Day 14
            // falls in week 2, column 3, so the circle is centred at (105, 214).
            if (day == 14) {
                b.setSolidFill(hex(0xe9c46a));
                b.setNoOutline();
                b.ellipse(x + cell / 2, y + 6, 9, 9);
            }
            centredText(b, x + cell / 2, y, std::to_string(day), 12, d >= 5 ? hex(0xe76f51) : hex(0x264653));
        }
    b.setNoFill();
    b.setOutline(line(0.3, hex(0xcfd8dc)));
    b.curve(PathBuilder().moveTo(14, 160).lineTo(196, 160));
    return b.takeDrawing();
}

// Draws a fish centred on (x, y) whose body is size long, with a tail reaching 0.8 of size behind
// the centre. Horizontal offsets are multiplied by d, which is 1 when facing right and -1 when
// facing left, so one set of numbers serves both. At size 40 and x 80, facing right, the body runs
// from 60 to 100 and the tail ends at 48.
void fish(DrawingBuilder &b, double x, double y, double size, Rgb body, Rgb fin, bool left)
{
    const double s = size, d = left ? -1 : 1;
    b.setLinearFill(left ? 180 : 0, ramp(fin, body));
    b.setOutline(0.3, darker(fin, 0.4));
    b.curve(polygonPath({{x - d * s * 0.45, y},
                         {x - d * s * 0.8, y - s * 0.28},
                         {x - d * s * 0.72, y},
                         {x - d * s * 0.8, y + s * 0.28}}));
    // The body comes after the tail and covers its root, which starts slightly inside the body. It
    // keeps the thin outline set for the tail.
    b.setLinearFill(90, ramp(darker(body, 0.2), lighter(body, 0.35)));
    b.curve(PathBuilder()
                .moveTo(x - d * s * 0.5, y)
                .cubicTo(x - d * s * 0.2, y - s * 0.4, x + d * s * 0.35, y - s * 0.35, x + d * s * 0.5, y)
                .cubicTo(x + d * s * 0.35, y + s * 0.35, x - d * s * 0.2, y + s * 0.4, x - d * s * 0.5, y)
                .close());
    b.setSolidFill(hex(0xffffff), 0.6);
    b.setNoOutline();
    // A rectangle starts from its left edge, so std::min picks the smaller x for either direction:
    // the stripe spans x - 0.06 s to x when facing right, and x to x + 0.06 s when facing left.
    b.rectangle(std::min(x, x - d * s * 0.06), y - s * 0.28, s * 0.06, s * 0.56, s * 0.03);
    b.setSolidFill(hex(0xffffff));
    b.ellipse(x + d * s * 0.3, y - s * 0.06, s * 0.07, s * 0.07);
    b.setSolidFill(hex(0x000000));
    // The pupil is half as wide as the white of the eye and sits a little further forward, so the
    // fish looks where it swims.
    b.ellipse(x + d * s * 0.32, y - s * 0.06, s * 0.035, s * 0.035);
}

Drawing aquarium()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0x03045e), hex(0x0077b6), hex(0x90e0ef)));
    b.setSolidFill(hex(0xffffff), 0.12);
    b.setNoOutline();
    // Five slanted light shafts, 30 wide at the surface and 15 wide at y 190. They come before the
    // sand, plants and fish, so those cover them.
    for (int i = 0; i < 5; ++i)
        b.curve(polygonPath({{40.0 + i * 55, 0}, {70.0 + i * 55, 0}, {20.0 + i * 60, 190}, {5.0 + i * 60, 190}}));
    b.setLinearFill(90, ramp(hex(0xb08968), hex(0xede0d4)));
    b.curve(wavePath(0, LW, 188, 4, 120, 10, LH));
    Dice dice(47);
    for (int i = 0; i < 7; ++i) {
        // A weed stands about every 42 units with up to 5 of random shift, less than half the
        // step, so the plants keep their order. Its tip height is drawn separately, between y 120
        // and 140.
        const double x = 15 + i * 42 + dice.uniform(-5, 5);
        b.setNoFill();
        b.setOutline(line(2.2, hex(i % 2 ? 0x2d6a4f : 0x52b788)));
        b.curve(PathBuilder().moveTo(x, 195).cubicTo(x - 10, 170, x + 10, 150, x - 2, 120 + dice.uniform(0, 20)));
    }
    b.setRadialFill(ramp(hex(0xffb4a2), hex(0xe5989b)));
    b.setOutline(0.4, hex(0xb5838d));
    b.ellipse(230, 190, 16, 8);
    fish(b, 80, 70, 40, hex(0xff9f1c), hex(0xe85d04), false);
    fish(b, 200, 110, 48, hex(0xffd60a), hex(0x3a86ff), true);
    fish(b, 130, 150, 28, hex(0xef476f), hex(0x8338ec), false);
    fish(b, 250, 50, 24, hex(0x06d6a0), hex(0x118ab2), true);
    b.setNoFill();
    b.setOutline(line(0.4, hex(0xe0fbfc)));
    // Sixteen bubbles rise in steps of 4 from y 60 to the top edge, around x = 100. That is where
    // the nose of the first fish is, so the two should move together.
    for (int i = 0; i < 16; ++i) {
        const double r = dice.uniform(1, 3.5);
        b.ellipse(100 + dice.uniform(-8, 8), 60 - i * 4.0, r, r);
    }
    return b.takeDrawing();
}

Drawing countryHouse()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0xfde2e4), hex(0x9ad1f5)));
    b.setRadialFill(ramp(hex(0xfffbe6), hex(0xffd166)));
    b.setNoOutline();
    b.ellipse(240, 45, 18, 18);
    b.setLinearFill(90, ramp(hex(0x74c69d), hex(0xb7e4c7)));
    b.curve(wavePath(0, LW, 130, 12, 220, 40, LH));
    b.setLinearFill(90, ramp(hex(0x40916c), hex(0x74c69d)));
    b.curve(wavePath(0, LW, 150, 8, 160, 90, LH));
    // House.
    b.setLinearFill(0, ramp(hex(0xf4e3c1), hex(0xfff6e0)));
    b.setOutline(0.5, hex(0x9c6644));
    b.rectangle(90, 100, 90, 60);
    b.setLinearFill(90, ramp(hex(0x7f2704), hex(0xbc4749)));
    // The roof overhangs the walls by 8 on both sides and dips 2 below their top edge, so no gap
    // shows between them. It and the chimney still use the walls' outline.
    b.curve(polygonPath({{82, 102}, {135, 62}, {188, 102}}));
    b.setSolidFill(hex(0x9c6644));
    b.rectangle(158, 68, 10, 22);
    b.setSolidFill(hex(0xffffff), 0.7);
    b.setNoOutline();
    b.ellipse(166, 60, 5, 3);
    b.ellipse(172, 52, 6, 3.5);
    b.setLinearFill(90, ramp(hex(0x90caf9), hex(0xe3f2fd)));
    b.setOutline(1, hex(0xffffff));
    b.rectangle(100, 112, 22, 18);
    b.rectangle(148, 112, 22, 18);
    b.setSolidFill(hex(0x6f4518));
    b.setOutline(0.5, hex(0x3d2616));
    b.rectangle(126, 124, 18, 36, 2);
    // Fence and path.
    b.setSolidFill(hex(0xd4a373));
    b.setNoOutline();
    // The path's upper edge matches the door exactly, 126 to 144 at y 160, and widens towards the
    // viewer at the bottom of the page.
    b.curve(polygonPath({{126, 160}, {144, 160}, {170, LH}, {100, LH}}));
    b.setSolidFill(hex(0xffffff));
    b.setOutline(0.3, hex(0xadb5bd));
    for (int i = 0; i < 24; ++i) {
        const double x = 5 + i * 12.5;
        // Leaves the fence open where the path passes. Pickets 8 to 13, at x 105 to 167.5, are
        // skipped and 18 remain; the two rails below stop at 96 and restart at 172 to match.
        if (x > 95 && x < 172)
            continue;
        b.curve(polygonPath({{x, 170}, {x + 3, 165}, {x + 6, 170}, {x + 6, 186}, {x, 186}}));
    }
    b.rectangle(0, 174, 96, 3);
    b.rectangle(172, 174, 125, 3);
    for (int i = 0; i < 10; ++i)
        flower(b, 20 + i * 26 + (i > 3 ? 80 : 0) - (i > 3 ? 104 : 0), 196, 5,
               FlowerStyle{6, 1, hex(i % 2 ? 0xff8fab : 0xffd166), hex(0xffffff), hex(0xf77f00), 0.7, 0.0});
    b.text(16, 12, {TextRun{"Home sweet home", "DejaVu Serif", 22, hex(0x7f2704)}});
    return b.takeDrawing();
}

Drawing logoSheet()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    solidBackground(b, LW, LH, hex(0xf8f9fa));
    const double cw = 99, ch = 95;
    for (int i = 0; i < 6; ++i) {
        // Fills a grid of three columns and two rows: the remainder gives the column and the
        // quotient the row. Three cells of 99 span the page's 297.
        const double x = (i % 3) * cw, y = 15 + (i / 3) * ch;
        // The mark's centre is raised by 8 from the middle of the cell to leave room for the name
        // beneath it.
        const double cx = x + cw / 2, cy = y + ch / 2 - 8;
        b.setSolidFill(hex(0xffffff));
        b.setOutline(0.3, hex(0xdee2e6));
        b.rectangle(x + 6, y + 6, cw - 12, ch - 12, 4);
        std::string name;
        // Each case must set its own fill and outline, because the card drawn just above leaves
        // white with a grey border, and must also set name for the caption after the switch.
        switch (i) {
        case 0:
            b.setLinearFill(45, ramp(hex(0x7209b7), hex(0xf72585)));
            b.setNoOutline();
            b.ellipse(cx, cy, 20, 20);
            b.setSolidFill(hex(0xffffff));
            // The triangle reaches 6 left and 11 right of the centre, which puts its centre of
            // mass almost on the middle of the circle.
            b.curve(polygonPath({{cx - 6, cy - 10}, {cx + 11, cy}, {cx - 6, cy + 10}}));
            name = "PlayWave";
            break;
        case 1:
            for (int k = 0; k < 3; ++k) {
                b.setSolidFill(hex(k == 0 ? 0x06d6a0 : k == 1 ? 0x118ab2 : 0x073b4c), 0.85);
                b.setNoOutline();
                // Squares of 20 step by 8 both ways, so the stack spans from -18 to +18 and stays
                // centred.
                b.rectangle(cx - 18 + k * 8, cy - 18 + k * 8, 20, 20, 4);
            }
            name = "Stackly";
            break;
        case 2:
            b.setRadialFill(ramp(hex(0xffd166), hex(0xf77f00)));
            b.setNoOutline();
            b.curve(starPath(cx, cy, 22, 10, 8));
            name = "Sunbeam";
            break;
        case 3:
            b.setNoFill();
            b.setOutline(line(4, hex(0x2a9d8f)));
            b.curve(
                PathBuilder().moveTo(cx - 20, cy + 10).cubicTo(cx - 10, cy - 20, cx + 10, cy + 20, cx + 20, cy - 10));
            b.setOutline(line(4, hex(0xe76f51)));
            // The same curve as above, shifted down by 8.
            b.curve(
                PathBuilder().moveTo(cx - 20, cy + 18).cubicTo(cx - 10, cy - 12, cx + 10, cy + 28, cx + 20, cy - 2));
            name = "Riverline";
            break;
        case 4:
            b.setLinearFill(90, ramp(hex(0x1b4332), hex(0x52b788)));
            b.setNoOutline();
            b.curve(petalPath(cx, cy + 18, -90, 38, 22, 0.4));
            b.setNoFill();
            b.setOutline(line(1, hex(0xd8f3dc)));
            b.curve(PathBuilder().moveTo(cx, cy + 18).lineTo(cx, cy - 14));
            name = "Greenleaf";
            break;
        default:
            b.setSolidFill(hex(0x22223b));
            b.setNoOutline();
            // A six-sided shape with its points at top and bottom. Offsets of 22, 11 and 19
            // approximate a regular hexagon, whose half-width would be about 19.05.
            b.curve(polygonPath({{cx, cy - 22},
                                 {cx + 19, cy - 11},
                                 {cx + 19, cy + 11},
                                 {cx, cy + 22},
                                 {cx - 19, cy + 11},
                                 {cx - 19, cy - 11}}));
            b.setSolidFill(hex(0xf2e9e4));
            b.curve(polygonPath({{cx, cy - 12},
                                 {cx + 10, cy - 6},
                                 {cx + 10, cy + 6},
                                 {cx, cy + 12},
                                 {cx - 10, cy + 6},
                                 {cx - 10, cy - 6}}));
            name = "Hexa";
            break;
        }
        centredText(b, cx, y + ch - 28, name, 13, hex(0x343a40));
    }
    b.text(12, 3, {TextRun{"LOGO STUDIES", "DejaVu Sans", 12, hex(0x6c757d)}});
    return b.takeDrawing();
}

Drawing fruitBowl()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0x6c584c), hex(0xa98467)));
    b.setBitmapFill(b.addImage(texture(96, 96, Grain::Wood, hex(0x7f5539), hex(0xb08968), 50)), 70, 70);
    b.setNoOutline();
    b.rectangle(0, 150, LW, 60);
    b.setSolidFill(hex(0x000000), 0.3);
    // The shadow is centred at y 168, the level of the bowl's underside, and comes before the
    // fruit and the bowl so that they stand on it.
    b.ellipse(150, 168, 80, 10);
    // Fruit.
    const struct
    {
        double x, y, r;
        std::uint32_t colour;
    } fruits[] = {{115, 108, 22, 0xc1121f},
                  {150, 100, 24, 0xf77f00},
                  {185, 110, 21, 0x70e000},
                  {132, 125, 20, 0xffd60a},
                  {168, 126, 20, 0xd00000}};
    // Fruit is painted in list order, so later entries overlap earlier ones. The two lowest come
    // last and look nearest.
    for (const auto &f : fruits) {
        b.setRadialFill(ramp(lighter(hex(f.colour), 0.45), hex(f.colour), darker(hex(f.colour), 0.35)), -25, 25);
        b.setOutline(0.4, darker(hex(f.colour), 0.5));
        b.ellipse(f.x, f.y, f.r, f.r * 0.95);
        b.setNoFill();
        b.setOutline(line(1.2, hex(0x5e503f)));
        // The stalk begins at 0.9 of the radius, just inside the fruit's top edge at 0.95, so it
        // looks attached, and ends 1.25 radii above the centre.
        b.curve(PathBuilder()
                    .moveTo(f.x, f.y - f.r * 0.9)
                    .cubicTo(f.x + 1, f.y - f.r * 1.1, f.x + 3, f.y - f.r * 1.2, f.x + 4, f.y - f.r * 1.25));
    }
    // Placed by hand on the stalk of the fruit at (150, 100), which rises from (150, 78.4) to
    // (154, 70). It does not follow if that fruit moves.
    leaf(b, 154, 77, -40, 16, hex(0x2d6a4f));
    // Bowl.
    b.setLinearFill(0, ramp(hex(0x1d3557), hex(0x457b9d), hex(0x1d3557)));
    b.setOutline(0.6, hex(0x0b2545));
    // The bowl comes after the fruit to hide what lies below its rim at y 125; the fruit centred
    // at (132, 125), for example, reaches down to y 144.
    b.curve(PathBuilder()
                .moveTo(80, 125)
                .lineTo(220, 125)
                .cubicTo(215, 160, 185, 168, 150, 168)
                .cubicTo(115, 168, 85, 160, 80, 125)
                .close());
    b.setSolidFill(hex(0xa8dadc));
    b.setNoOutline();
    b.rectangle(80, 123, 140, 4, 2);
    b.text(16, 14, {TextRun{"Still life with fruit", "DejaVu Serif", 22, hex(0xfefae0)}});
    return b.takeDrawing();
}

} // namespace

// Returns a newly built drawing on each call. Numbers other than 0 to 8 fall through to the fruit
// bowl, so a negative or too large index still gives a valid sample.
Drawing otherSample(int index)
{
    switch (index) {
    case 0:
        return travelLeaflet();
    case 1:
        return businessCards();
    case 2:
        return barChart();
    case 3:
        return cityMap();
    case 4:
        return certificate();
    case 5:
        return calendar();
    case 6:
        return aquarium();
    case 7:
        return countryHouse();
    case 8:
        return logoSheet();
    default:
        return fruitBowl();
    }
}

// Builds the bird picture on its own; it has no number in otherSample and must be called directly.
// The bird is painted after the branch, leaves and berries, so it sits in front of them.
Drawing menuBirdSample()
{
    DrawingBuilder b;
    b.addPage(LW, LH);
    background(b, LW, LH, 90, ramp(hex(0xb7e4c7), hex(0xe9f5db), hex(0xfefae0)));
    b.setSolidFill(hex(0xffffff), 0.6);
    b.setNoOutline();
    b.ellipse(200, 90, 90, 70);
    // Branch with leaves and berries.
    b.setNoFill();
    b.setOutline(line(7, hex(0x6f4e37)));
    b.curve(PathBuilder().moveTo(-5, 160).cubicTo(60, 150, 140, 165, 300, 130));
    b.setOutline(line(3, hex(0x6f4e37)));
    b.curve(PathBuilder().moveTo(200, 146).cubicTo(215, 125, 235, 115, 255, 110));
    for (int i = 0; i < 9; ++i)
        leaf(b, 20 + i * 31, 156 - i * 1.5, i % 2 ? 60 : 120, 20, hex(i % 2 ? 0x2d6a4f : 0x52b788));
    b.setRadialFill(ramp(hex(0xff8fa3), hex(0xc9184a)), -20, 20);
    b.setOutline(0.3, hex(0x800f2f));
    // Berries fill rows of three, so five of them make three above and two below. Their radius of
    // 3.2 at a spacing of 6 makes neighbours overlap slightly.
    for (int i = 0; i < 5; ++i)
        b.ellipse(240 + (i % 3) * 6, 118 + (i / 3) * 6, 3.2, 3.2);
    bird(b, 120, 157, 90, BirdStyle{hex(0x1e88e5), hex(0xffd166), hex(0x0d47a1), hex(0xff8f00), hex(0x1565c0)});
    // Both runs go into one text call so that two colours share a line. The no-break space that
    // ends the first run keeps the words apart without allowing a line break there.
    b.text(16, 14,
           {TextRun{"Blue\xc2\xa0", "DejaVu Serif", 28, hex(0x0d47a1)},
            TextRun{"songbird", "DejaVu Serif", 28, hex(0x2d6a4f)}});
    return b.takeDrawing();
}

} // namespace tessaly::cdrgen::samples
