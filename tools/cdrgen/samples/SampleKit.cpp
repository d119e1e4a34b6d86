/*
 * Supplies the building blocks the sample drawings are put together from: colour blending, seeded
 * random numbers, closed paths, backgrounds, text, and whole motifs such as cars, flowers, figures
 * and birds. Path helpers only return geometry; the motifs set fill and outline on the
 * DrawingBuilder and then add shapes, which take the settings in force at that moment. Later
 * shapes cover earlier ones, so the order of calls is the stacking order. Coordinates have y
 * growing downwards, while gradient and shape angles run counter-clockwise, hence the many negated
 * angles. Motifs leave their last fill and outline set, so callers choose their own afterwards.
 */
#include "tools/cdrgen/samples/SampleKit.h"

#include <algorithm>
#include <cmath>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Control-point distance that makes four cubic segments a circle.
constexpr double Kappa = 0.5522847498;

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

// Rounds and clamps before narrowing; a bare cast would wrap a value such as 260 round to a dark
// 4.
std::uint8_t channel(double value)
{
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

Rgb hex(std::uint32_t rrggbb)
{
    // Each cast keeps the lowest eight bits, so 0xe53935 splits into e5, 39 and 35 without masks.
    return Rgb{std::uint8_t(rrggbb >> 16), std::uint8_t(rrggbb >> 8), std::uint8_t(rrggbb)};
}

// t is not limited here; factors outside 0 to 1 extrapolate and channel() stops them at 0 or 255.
// flower() can pass more than 1 when it has five or more rings.
Rgb mix(Rgb a, Rgb b, double t)
{
    return Rgb{channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t)};
}

Rgb lighter(Rgb color, double amount)
{
    return mix(color, hex(0xffffff), amount);
}

Rgb darker(Rgb color, double amount)
{
    return mix(color, hex(0x000000), amount);
}

std::vector<GradientStop> ramp(Rgb from, Rgb to)
{
    return {{from, 0}, {to, 100}};
}

std::vector<GradientStop> ramp(Rgb from, Rgb middle, Rgb to)
{
    return {{from, 0}, {middle, 50}, {to, 100}};
}

double Dice::uniform(double low, double high)
{
    // Dividing a 32-bit draw by 2^32 gives a fraction below 1, so high itself is not aimed at.
    // Each call uses up one draw, which means that adding or reordering calls changes all the
    // values that follow.
    return low + (high - low) * (double(m_engine()) / 4294967296.0);
}

int Dice::below(int count)
{
    // Gives 0 to count - 1. A count of zero or less is treated as 1 and yields 0, which avoids a
    // division by zero.
    return int(m_engine() % std::uint32_t(std::max(count, 1)));
}

void background(DrawingBuilder &b, double width, double height, double angle, const std::vector<GradientStop> &stops)
{
    b.setLinearFill(angle, stops);
    b.setNoOutline();
    b.rectangle(0, 0, width, height);
}

void solidBackground(DrawingBuilder &b, double width, double height, Rgb color)
{
    b.setSolidFill(color);
    b.setNoOutline();
    b.rectangle(0, 0, width, height);
}

// Alternates outer and inner corners at equal angles: five points make ten corners, 36 degrees
// apart. The first tip lies at the rotation angle, and because y grows downwards, -90 puts it at
// the top.
PathBuilder starPath(double cx, double cy, double outer, double inner, int points, double rotationDegrees)
{
    PathBuilder path;
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = radians(rotationDegrees + 180.0 * i / points);
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path.close();
}

// Joins the points in the order given and closes back to the first, so they must run around the
// outline. An empty list only closes an empty path.
PathBuilder polygonPath(const std::vector<PointMm> &points)
{
    PathBuilder path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i].x, points[i].y);
        else
            path.lineTo(points[i].x, points[i].y);
    }
    return path.close();
}

// Draws two mirrored cubics from the base at (cx, cy) to the tip and back. The sides do not reach
// their control points: the real width is 0.75 * width * (1 + roundness), so a leaf with width
// 0.42 and roundness 0.35 is about 0.43 across. More roundness also moves the widest part towards
// the tip.
PathBuilder petalPath(double cx, double cy, double angleDegrees, double length, double width, double roundness)
{
    const double a = radians(angleDegrees);
    const double ux = std::cos(a), uy = std::sin(a); // along the petal
    const double vx = -uy, vy = ux;                  // across it
    // Turns petal coordinates into drawing coordinates, so the outline below can be written as if
    // the petal lay along the x axis.
    auto at = [&](double along, double across) {
        return PointMm{cx + ux * along + vx * across, cy + uy * along + vy * across};
    };
    const PointMm tip = at(length, 0);
    const PointMm c1 = at(length * 0.15, width * 0.5 * (1.0 + roundness));
    const PointMm c2 = at(length * (0.55 + 0.4 * roundness), width * 0.5 * (1.0 + roundness));
    const PointMm c3 = at(length * (0.55 + 0.4 * roundness), -width * 0.5 * (1.0 + roundness));
    const PointMm c4 = at(length * 0.15, -width * 0.5 * (1.0 + roundness));
    PathBuilder path;
    path.moveTo(cx, cy);
    path.cubicTo(c1.x, c1.y, c2.x, c2.y, tip.x, tip.y);
    path.cubicTo(c3.x, c3.y, c4.x, c4.y, cx, cy);
    return path.close();
}

// Four cubics, one per quarter, with the rotation applied to the points themselves. A positive
// angle turns clockwise on screen, the opposite of Shape::rotationDegrees as used in carTopView.
PathBuilder ellipsePath(double cx, double cy, double rx, double ry, double rotationDegrees)
{
    const double a = radians(rotationDegrees);
    const double c = std::cos(a), s = std::sin(a);
    auto at = [&](double x, double y) { return PointMm{cx + x * c - y * s, cy + x * s + y * c}; };
    const PointMm p[] = {at(rx, 0), at(0, ry), at(-rx, 0), at(0, -ry)};
    // Row i holds the two control points between p[i] and p[i + 1], so both tables must go round
    // in the same direction.
    const PointMm k[][2] = {{at(rx, Kappa * ry), at(Kappa * rx, ry)},
                            {at(-Kappa * rx, ry), at(-rx, Kappa * ry)},
                            {at(-rx, -Kappa * ry), at(-Kappa * rx, -ry)},
                            {at(Kappa * rx, -ry), at(rx, -Kappa * ry)}};
    PathBuilder path;
    path.moveTo(p[0].x, p[0].y);
    for (int i = 0; i < 4; ++i) {
        const PointMm &end = p[(i + 1) % 4];
        path.cubicTo(k[i][0].x, k[i][0].y, k[i][1].x, k[i][1].y, end.x, end.y);
    }
    return path.close();
}

// Fills the area between a wavy line and bottom. It starts at least a wavelength before x0, for a
// phase of zero or more, and stops at or past x1, so no end shows inside the range. With x0 = 0,
// wavelength 40 and phase 10 it starts at -50. The wavelength must be positive, or the loop would
// not advance.
PathBuilder wavePath(double x0, double x1, double y, double amplitude, double wavelength, double phase, double bottom)
{
    PathBuilder path;
    const double step = wavelength / 2.0;
    double x = x0 - std::fmod(phase, wavelength) - wavelength;
    bool up = true;
    path.moveTo(x, y);
    while (x < x1) {
        // Each half wave is one cubic with both controls at the peak height, so the curve itself
        // swings by only three quarters of the amplitude.
        const double peak = up ? y - amplitude : y + amplitude;
        path.cubicTo(x + step * 0.35, peak, x + step * 0.65, peak, x + step, y);
        x += step;
        up = !up;
    }
    path.lineTo(x, bottom);
    // This corner is at or left of the start (-80 against -50 in the example), so the closing edge
    // stays outside the range.
    path.lineTo(x0 - 2 * wavelength, bottom);
    return path.close();
}

void text(DrawingBuilder &b, double x, double y, const std::string &content, double sizePoints, Rgb color,
          const std::string &font)
{
    b.text(x, y, {TextRun{content, font, sizePoints, color}});
}

void centredText(DrawingBuilder &b, double centreX, double y, const std::string &content, double sizePoints, Rgb color,
                 const std::string &font)
{
    const std::vector<TextRun> runs{TextRun{content, font, sizePoints, color}};
    // The width is an estimate, so the text is centred only as closely as the estimate fits the
    // font. The same runs are measured and drawn.
    const double width = estimatedTextWidthMm(runs);
    b.text(centreX - width / 2.0, y, runs);
}

// ---------------------------------------------------------------- cars

namespace {

// Side view in fractions of the car's length: u runs from the rear at 0 to the front at 1, v
// upwards from the ground. The first seven values are given for each body; the defaults cover the
// rest, which only the vintage car replaces. The order of the fields matters, because profileOf
// fills them by position.
struct CarProfile
{
    double hoodEnd, hoodY; // where the windscreen starts
    double roofFront, roofBack, roofY;
    double tailU, tailY; // top of the boot / rear
    double rideY = 0.08; // sill height
    double wheelRadius = 0.085;
    double rearWheel = 0.21, frontWheel = 0.78;
};

CarProfile profileOf(CarStyle::Body body)
{
    switch (body) {
    case CarStyle::Body::Coupe:
        return {0.66, 0.24, 0.55, 0.36, 0.34, 0.12, 0.24};
    case CarStyle::Body::Hatchback:
        return {0.72, 0.27, 0.60, 0.16, 0.40, 0.04, 0.30};
    case CarStyle::Body::Pickup:
        return {0.74, 0.30, 0.66, 0.45, 0.44, 0.03, 0.27};
    case CarStyle::Body::Van:
        return {0.86, 0.30, 0.78, 0.08, 0.52, 0.02, 0.48};
    case CarStyle::Body::Vintage:
        return {0.64, 0.30, 0.58, 0.30, 0.46, 0.06, 0.28, 0.10, 0.10, 0.20, 0.80};
    case CarStyle::Body::Sedan:
    default:
        return {0.70, 0.26, 0.58, 0.33, 0.38, 0.05, 0.26};
    }
}

} // namespace

void car(DrawingBuilder &b, double x, double groundY, double length, const CarStyle &style)
{
    const CarProfile p = profileOf(style.body);
    // Mirroring happens only here: with x = 0 and length 100 the front wheel at 0.78 lands at 78,
    // or at 22 when facing left. Everything placed through X follows, as long as it does not
    // assume that a larger u lies further right.
    auto X = [&](double u) { return style.facingLeft ? x + length * (1.0 - u) : x + length * u; };
    auto Y = [&](double v) { return groundY - length * v; };
    const double r = p.wheelRadius;

    b.beginGroup();
    // Shadow on the ground.
    b.setSolidFill(hex(0x000000), 0.25);
    b.setNoOutline();
    b.ellipse(X(0.5), groundY + length * 0.005, length * 0.5, length * 0.025);

    // Body: bumper to bumper with wheel arches, then the upper profile.
    PathBuilder body;
    body.moveTo(X(0.03), Y(p.rideY));
    body.lineTo(X(p.rearWheel - r - 0.02), Y(p.rideY));
    // The wheel arch. Its controls sit 1.45 radii above the sill, which lifts the curve about 1.09
    // radii at its middle. The second arch below works the same way.
    body.cubicTo(X(p.rearWheel - r - 0.01), Y(p.rideY + r * 1.45), X(p.rearWheel + r + 0.01), Y(p.rideY + r * 1.45),
                 X(p.rearWheel + r + 0.02), Y(p.rideY));
    body.lineTo(X(p.frontWheel - r - 0.02), Y(p.rideY));
    body.cubicTo(X(p.frontWheel - r - 0.01), Y(p.rideY + r * 1.45), X(p.frontWheel + r + 0.01), Y(p.rideY + r * 1.45),
                 X(p.frontWheel + r + 0.02), Y(p.rideY));
    body.lineTo(X(0.97), Y(p.rideY));
    body.cubicTo(X(1.0), Y(p.rideY + 0.02), X(1.0), Y(p.hoodY - 0.06), X(0.985), Y(p.hoodY - 0.04));
    body.cubicTo(X(0.95), Y(p.hoodY - 0.01), X(p.hoodEnd + 0.08), Y(p.hoodY), X(p.hoodEnd), Y(p.hoodY));
    // A pickup's cab ends in a nearly upright back wall that drops to the flat edge of the bed;
    // the other bodies slope from roof to tail in one curve. Both branches must end at the height
    // tailY, where the rear curve begins.
    if (style.body == CarStyle::Body::Pickup) {
        body.cubicTo(X(p.hoodEnd - 0.03), Y(p.roofY - 0.04), X(p.roofFront + 0.02), Y(p.roofY), X(p.roofFront),
                     Y(p.roofY));
        body.lineTo(X(p.roofBack), Y(p.roofY));
        body.lineTo(X(p.roofBack - 0.02), Y(p.tailY));
        body.lineTo(X(p.tailU), Y(p.tailY));
    } else {
        body.cubicTo(X(p.hoodEnd - 0.05), Y(p.roofY - 0.06), X(p.roofFront + 0.03), Y(p.roofY), X(p.roofFront),
                     Y(p.roofY));
        body.lineTo(X(p.roofBack), Y(p.roofY));
        body.cubicTo(X(p.roofBack - 0.06), Y(p.roofY), X(p.tailU + 0.10), Y(p.tailY + 0.02), X(p.tailU + 0.03),
                     Y(p.tailY));
    }
    body.cubicTo(X(0.0), Y(p.tailY - 0.02), X(0.0), Y(p.rideY + 0.03), X(0.03), Y(p.rideY));
    body.close();
    // At 90 degrees the gradient runs upwards, so the dark shade lies at the sill and the light
    // one on the roof.
    b.setLinearFill(90, ramp(darker(style.paint, 0.35), style.paint, lighter(style.paint, 0.35)));
    b.setOutline(length * 0.004, darker(style.paint, 0.5));
    b.curve(body);

    // Windows.
    const double beltY = p.hoodY + 0.012;
    const double glassTop = p.roofY - 0.022;
    const double frontFoot = p.hoodEnd - 0.035;
    // The lower rear corner of the glass lies 55 percent of the way from the roof's end to the
    // tail. For the sedan that is 0.33 - 0.28 * 0.55 = 0.176. A pickup has no rear pane and does
    // not use this value for one.
    const double rearFoot =
        style.body == CarStyle::Body::Pickup ? p.roofBack - 0.015 : p.roofBack - (p.roofBack - p.tailU) * 0.55;
    const double frontTop = p.roofFront - 0.005;
    const double rearTop = p.roofBack + 0.01;
    // Halfway between the upper glass corners, 0.4575 for the sedan. The panes stop 0.01 short of
    // it on either side, and the door seam starts here as well.
    const double pillar = (frontTop + rearTop) / 2.0;
    b.setLinearFill(90, ramp(darker(style.glass, 0.25), lighter(style.glass, 0.45)));
    b.setOutline(length * 0.006, style.trim);
    b.curve(polygonPath({{X(frontFoot), Y(beltY)},
                         {X(frontTop), Y(glassTop)},
                         {X(pillar + 0.01), Y(glassTop)},
                         {X(pillar + 0.01), Y(beltY)}}));
    if (style.body != CarStyle::Body::Pickup)
        b.curve(polygonPath({{X(pillar - 0.01), Y(beltY)},
                             {X(pillar - 0.01), Y(glassTop)},
                             {X(rearTop), Y(glassTop)},
                             {X(rearFoot), Y(beltY)}}));

    // Door seams and handles.
    b.setNoFill();
    b.setOutline(length * 0.003, darker(style.paint, 0.45));
    PathBuilder seam;
    seam.moveTo(X(pillar), Y(beltY))
        .cubicTo(X(pillar + 0.005), Y(beltY - 0.06), X(pillar), Y(p.rideY + 0.05), X(pillar - 0.01), Y(p.rideY + 0.01));
    b.curve(seam);
    b.setSolidFill(style.trim);
    b.setNoOutline();
    // rectangle() takes the left edge, but mirroring swaps which end is on the left. The smaller
    // of the two picks the right one for both directions; the distance between the two u values
    // has to equal the width, here 0.04. The lamps and bumpers below do the same.
    b.rectangle(std::min(X(pillar - 0.07), X(pillar - 0.03)), Y(beltY - 0.03), length * 0.04, length * 0.012,
                length * 0.005);
    b.rectangle(std::min(X(pillar + 0.12), X(pillar + 0.16)), Y(beltY - 0.03), length * 0.04, length * 0.012,
                length * 0.005);

    // Highlight along the flank.
    b.setSolidFill(hex(0xffffff), 0.3);
    PathBuilder shine;
    shine.moveTo(X(0.06), Y(beltY - 0.03))
        .lineTo(X(0.94), Y(p.hoodY - 0.05))
        .lineTo(X(0.94), Y(p.hoodY - 0.065))
        .lineTo(X(0.06), Y(beltY - 0.045))
        .close();
    b.curve(shine);

    // Lights and bumpers.
    b.setRadialFill(ramp(hex(0xffffff), hex(0xffe082)));
    b.setOutline(length * 0.002, darker(style.paint, 0.5));
    b.ellipse(X(0.975), Y(p.hoodY - 0.06), length * 0.018, length * 0.014);
    b.setSolidFill(hex(0xe53935));
    b.rectangle(std::min(X(0.005), X(0.03)), Y(p.tailY - 0.015), length * 0.025, length * 0.04, length * 0.006);
    b.setLinearFill(90, ramp(hex(0x616161), hex(0xe0e0e0)));
    b.setNoOutline();
    b.rectangle(std::min(X(0.94), X(1.005)), Y(p.rideY + 0.035), length * 0.065, length * 0.03, length * 0.01);
    b.rectangle(std::min(X(-0.005), X(0.06)), Y(p.rideY + 0.035), length * 0.065, length * 0.03, length * 0.01);

    // Wheels: tyre, rim, hub.
    for (double u : {p.rearWheel, p.frontWheel}) {
        // Raising the centre by one radius makes the tyre touch the ground line. The wheels come
        // after the body so that they cover its arches.
        const double cx = X(u), cy = groundY - length * r;
        b.setSolidFill(hex(0x1b1b1b));
        b.setOutline(length * 0.003, hex(0x000000));
        b.ellipse(cx, cy, length * r, length * r);
        b.setRadialFill(ramp(hex(0xfafafa), hex(0x9e9e9e), hex(0x616161)));
        b.setOutline(length * 0.002, hex(0x424242));
        b.ellipse(cx, cy, length * r * 0.62, length * r * 0.62);
        b.setNoFill();
        b.setOutline(length * 0.003, hex(0x757575));
        for (int spoke = 0; spoke < 5; ++spoke) {
            // Five spokes at 72 degrees, the first pointing straight up. They end at 0.55 of the
            // tyre radius, inside the rim at 0.62.
            const double a = radians(spoke * 72.0 - 90.0);
            PathBuilder line;
            line.moveTo(cx + std::cos(a) * length * r * 0.15, cy + std::sin(a) * length * r * 0.15)
                .lineTo(cx + std::cos(a) * length * r * 0.55, cy + std::sin(a) * length * r * 0.55);
            b.curve(line);
        }
        b.setSolidFill(style.trim);
        b.setNoOutline();
        b.ellipse(cx, cy, length * r * 0.16, length * r * 0.16);
    }
    b.endGroup();
}

void carTopView(DrawingBuilder &b, double cx, double cy, double length, double angleDegrees, Rgb paint)
{
    const double width = length * 0.46;
    const double a = radians(angleDegrees);
    // Screen rotation (y down) by the angle, turned clockwise on screen.
    auto place = [&](double along, double across) {
        return PointMm{cx + along * std::cos(a) - across * std::sin(a),
                       cy + along * std::sin(a) + across * std::cos(a)};
    };
    auto part = [&](double along, double across, double w, double h, double radius) {
        // The box is laid out unrotated around its already turned centre, and the shape's own
        // rotation then tilts it. Both are needed: one moves the part with the car, the other
        // aligns it.
        const PointMm centre = place(along, across);
        Shape &shape = b.rectangle(centre.x - w / 2, centre.y - h / 2, w, h, radius);
        // The sign flips because place() turns clockwise on screen; a car at 30 degrees needs a
        // shape rotation of -30.
        shape.rotationDegrees = -angleDegrees; // counter-clockwise on paper
    };
    b.beginGroup();
    b.setSolidFill(hex(0x000000), 0.25);
    b.setNoOutline();
    // The shadow's offset is given in car coordinates, so it turns along with the car.
    part(length * 0.02, width * 0.06, length, width, width * 0.3);
    b.setLinearFill(-angleDegrees + 90, ramp(darker(paint, 0.3), lighter(paint, 0.25), darker(paint, 0.3)));
    b.setOutline(0.3, darker(paint, 0.5));
    part(0, 0, length, width, width * 0.3);
    b.setLinearFill(-angleDegrees, ramp(hex(0x263238), hex(0x607d8b)));
    b.setNoOutline();
    // Glass at the front and, below, at the back; the roof follows as a separate panel. The front
    // is the positive side, where the lamps sit at 0.48 of the length.
    part(length * 0.14, 0, length * 0.16, width * 0.78, width * 0.12);
    part(-length * 0.27, 0, length * 0.10, width * 0.72, width * 0.1);
    b.setSolidFill(lighter(paint, 0.15));
    part(-length * 0.06, 0, length * 0.3, width * 0.74, width * 0.12);
    b.setSolidFill(hex(0xfff59d));
    part(length * 0.48, width * 0.32, length * 0.03, width * 0.16, 0.3);
    part(length * 0.48, -width * 0.32, length * 0.03, width * 0.16, 0.3);
    b.endGroup();
}

// ---------------------------------------------------------------- plants

void flower(DrawingBuilder &b, double cx, double cy, double radius, const FlowerStyle &style)
{
    b.beginGroup();
    b.setNoOutline();
    // Goes from the outermost ring inwards, so the shorter inner petals lie on top. With no rings
    // only the heart is drawn.
    for (int ring = style.rings; ring >= 1; --ring) {
        // Ring sizes run evenly up to the full radius: three rings reach 0.70, 0.85 and 1.0 of it.
        const double ringRadius = radius * (0.55 + 0.45 * ring / style.rings);
        // Even rings are turned by half a petal step, 22.5 degrees for eight petals, so their
        // petals show in the gaps of the neighbouring rings.
        const double offset = style.rotationDegrees + (ring % 2 == 0 ? 180.0 / style.petals : 0.0);
        // The outermost ring keeps the pure petal colour, and each step inwards adds 30 percent of
        // the tip colour; the innermost of three gets 60 percent.
        const Rgb base =
            ring == style.rings ? style.petal : mix(style.petal, style.petalTip, 0.3 * (style.rings - ring));
        for (int i = 0; i < style.petals; ++i) {
            const double angle = offset + 360.0 * i / style.petals;
            // Corel angles run counter-clockwise with y up: the opposite of the screen's.
            b.setLinearFill(-angle, ramp(darker(base, 0.15), base, style.petalTip));
            b.setOutline(radius * 0.012, darker(base, 0.3));
            // The width comes from the ring's circumference divided by the number of petals, so
            // flowers with few petals get broad ones and the ring stays filled.
            b.curve(petalPath(cx, cy, angle, ringRadius, ringRadius * 2.0 * Pi / style.petals * 0.9, style.roundness));
        }
    }
    b.setRadialFill(ramp(lighter(style.heart, 0.35), style.heart, darker(style.heart, 0.35)));
    b.setOutline(radius * 0.01, darker(style.heart, 0.4));
    b.ellipse(cx, cy, radius * 0.22, radius * 0.22);
    b.setSolidFill(darker(style.heart, 0.45));
    b.setNoOutline();
    for (int i = 0; i < 8; ++i) {
        // Eight dots on a circle of 0.12 radius, well inside the heart, which reaches 0.22.
        const double a = radians(45.0 * i + 10.0);
        b.ellipse(cx + std::cos(a) * radius * 0.12, cy + std::sin(a) * radius * 0.12, radius * 0.025, radius * 0.025);
    }
    b.endGroup();
}

// A stroked cubic without a fill. Both controls are shifted sideways by bend, which pushes the
// middle out by about three quarters of it; a negative bend curves to the left and zero gives a
// straight stem. Fill is left switched off afterwards, so the next shape has to set its own.
void stem(DrawingBuilder &b, double x0, double y0, double x1, double y1, double bend, Rgb color, double width)
{
    Outline outline;
    outline.visible = true;
    outline.widthMm = width;
    outline.color = color;
    outline.cap = Outline::Cap::Round;
    outline.join = Outline::Join::Round;
    b.setNoFill();
    b.setOutline(outline);
    PathBuilder path;
    path.moveTo(x0, y0).cubicTo(x0 + bend, y0 + (y1 - y0) * 0.33, x1 + bend, y0 + (y1 - y0) * 0.66, x1, y1);
    b.curve(path);
}

// The petal shape doubles as the leaf blade, starting at (x, y). The vein uses the same angle and
// stops at 85 percent of the length, short of the tip.
void leaf(DrawingBuilder &b, double x, double y, double angleDegrees, double length, Rgb color)
{
    b.setLinearFill(-angleDegrees, ramp(darker(color, 0.25), lighter(color, 0.25)));
    b.setOutline(length * 0.02, darker(color, 0.4));
    b.curve(petalPath(x, y, angleDegrees, length, length * 0.42, 0.35));
    b.setNoFill();
    b.setOutline(length * 0.012, darker(color, 0.3));
    const double a = radians(angleDegrees);
    PathBuilder vein;
    vein.moveTo(x, y).lineTo(x + std::cos(a) * length * 0.85, y + std::sin(a) * length * 0.85);
    b.curve(vein);
}

// ---------------------------------------------------------------- figures

void fashionFigure(DrawingBuilder &b, double x, double topY, double height, const FigureStyle &style)
{
    // The figure is nine heads tall and is measured in this unit. For a height of 180 the unit is
    // 20: the waist lies 60 below topY, a short hem 108 and a long one 167.
    const double h = height / 9.0; // one head
    const double shoulderY = topY + 1.45 * h;
    const double waistY = topY + 3.0 * h;
    const double hemY = topY + (style.longSkirt ? 8.35 * h : 5.4 * h);
    // Half the width of the hem, measured from the centre line.
    const double hem = h * 1.25 * style.skirtFlare;

    b.beginGroup();
    // Shadow.
    b.setSolidFill(hex(0x000000), 0.18);
    b.setNoOutline();
    b.ellipse(x, topY + 8.9 * h, hem * 1.2, h * 0.18);

    // Legs for short skirts.
    if (!style.longSkirt) {
        b.setLinearFill(0, ramp(darker(style.skin, 0.15), style.skin));
        b.setOutline(h * 0.02, darker(style.skin, 0.3));
        // side mirrors each x offset about the centre line. The legs begin 0.2 heads above the
        // hem, so the skirt, drawn later, covers their tops.
        for (int side : {-1, 1}) {
            PathBuilder leg;
            leg.moveTo(x + side * 0.05 * h, hemY - 0.2 * h)
                .lineTo(x + side * 0.38 * h, hemY - 0.2 * h)
                .cubicTo(x + side * 0.34 * h, hemY + 1.2 * h, x + side * 0.22 * h, topY + 7.6 * h, x + side * 0.2 * h,
                         topY + 8.6 * h)
                .lineTo(x + side * 0.1 * h, topY + 8.6 * h)
                .cubicTo(x + side * 0.08 * h, topY + 7.6 * h, x + side * 0.04 * h, hemY + 1.2 * h, x + side * 0.05 * h,
                         hemY - 0.2 * h)
                .close();
            b.curve(leg);
        }
    }
    // Shoes.
    b.setSolidFill(style.shoes);
    b.setNoOutline();
    for (int side : {-1, 1})
        b.curve(ellipsePath(x + side * 0.2 * h, topY + 8.7 * h, 0.22 * h, 0.1 * h, side * 15.0));

    // Arms behind the dress.
    Outline arm;
    arm.visible = true;
    // An arm is one thick stroke with round ends rather than a filled outline, so its width is set
    // by the pen. The bodice drawn later hides where it joins the shoulder.
    arm.widthMm = 0.22 * h;
    arm.color = style.skin;
    arm.cap = Outline::Cap::Round;
    arm.join = Outline::Join::Round;
    b.setNoFill();
    b.setOutline(arm);
    for (int side : {-1, 1}) {
        PathBuilder path;
        path.moveTo(x + side * 0.55 * h, shoulderY + 0.1 * h)
            .cubicTo(x + side * 0.85 * h, shoulderY + 1.0 * h, x + side * 0.9 * h, waistY + 0.3 * h, x + side * 0.8 * h,
                     waistY + 1.3 * h);
        b.curve(path);
    }
    // Hair behind the head.
    b.setSolidFill(style.hair);
    b.setNoOutline();
    PathBuilder hair;
    // Starts at the left temple, goes over the crown and down to the neck; the head is painted
    // over its middle, leaving hair visible around the face.
    hair.moveTo(x - 0.48 * h, topY + 0.5 * h)
        .cubicTo(x - 0.5 * h, topY - 0.1 * h, x + 0.5 * h, topY - 0.1 * h, x + 0.48 * h, topY + 0.5 * h)
        .cubicTo(x + 0.6 * h, topY + 1.2 * h, x + 0.55 * h, topY + 1.7 * h, x + 0.25 * h, topY + 1.8 * h)
        .lineTo(x - 0.25 * h, topY + 1.8 * h)
        .cubicTo(x - 0.55 * h, topY + 1.7 * h, x - 0.6 * h, topY + 1.2 * h, x - 0.48 * h, topY + 0.5 * h)
        .close();
    b.curve(hair);
    // Neck and head.
    b.setSolidFill(darker(style.skin, 0.08));
    b.rectangle(x - 0.13 * h, topY + 0.8 * h, 0.26 * h, 0.75 * h);
    b.setRadialFill(ramp(lighter(style.skin, 0.2), style.skin, darker(style.skin, 0.12)), -10, -10);
    b.setOutline(h * 0.015, darker(style.skin, 0.3));
    b.ellipse(x, topY + 0.5 * h, 0.34 * h, 0.46 * h);
    // Fringe and face.
    b.setSolidFill(style.hair);
    b.setNoOutline();
    PathBuilder fringe;
    fringe.moveTo(x - 0.36 * h, topY + 0.45 * h)
        .cubicTo(x - 0.4 * h, topY - 0.05 * h, x + 0.4 * h, topY - 0.1 * h, x + 0.37 * h, topY + 0.4 * h)
        .cubicTo(x + 0.1 * h, topY + 0.15 * h, x - 0.15 * h, topY + 0.3 * h, x - 0.36 * h, topY + 0.45 * h)
        .close();
    b.curve(fringe);
    b.setSolidFill(hex(0x3e2723));
    b.ellipse(x - 0.13 * h, topY + 0.52 * h, 0.045 * h, 0.03 * h);
    b.ellipse(x + 0.13 * h, topY + 0.52 * h, 0.045 * h, 0.03 * h);
    b.setSolidFill(hex(0xc2185b));
    b.ellipse(x, topY + 0.78 * h, 0.09 * h, 0.035 * h);

    // Bodice and skirt.
    b.setLinearFill(0, ramp(style.dressShade, style.dress, style.dressShade));
    b.setOutline(h * 0.02, darker(style.dressShade, 0.35));
    PathBuilder bodice;
    bodice.moveTo(x - 0.55 * h, shoulderY)
        .cubicTo(x - 0.2 * h, shoulderY + 0.25 * h, x + 0.2 * h, shoulderY + 0.25 * h, x + 0.55 * h, shoulderY)
        .cubicTo(x + 0.58 * h, shoulderY + 0.7 * h, x + 0.3 * h, waistY - 0.6 * h, x + 0.32 * h, waistY)
        .lineTo(x - 0.32 * h, waistY)
        .cubicTo(x - 0.3 * h, waistY - 0.6 * h, x - 0.58 * h, shoulderY + 0.7 * h, x - 0.55 * h, shoulderY)
        .close();
    b.curve(bodice);
    PathBuilder skirt;
    skirt.moveTo(x - 0.32 * h, waistY)
        .lineTo(x + 0.32 * h, waistY)
        .cubicTo(x + 0.6 * h, waistY + (hemY - waistY) * 0.35, x + hem * 0.9, hemY - (hemY - waistY) * 0.3, x + hem,
                 hemY);
    const int folds = 5;
    for (int i = 0; i < folds; ++i) {
        // Walks the hem from right to left in five equal scallops, since the right side has just
        // been drawn downwards. With hem = 25 the first one runs from 25 to 15 beside the centre.
        // The last ends exactly at -hem, where the left side starts upwards.
        const double from = x + hem - 2.0 * hem * i / folds;
        const double to = x + hem - 2.0 * hem * (i + 1) / folds;
        skirt.cubicTo(from - (from - to) * 0.3, hemY + 0.25 * h, to + (from - to) * 0.3, hemY + 0.25 * h, to, hemY);
    }
    skirt.cubicTo(x - hem * 0.9, hemY - (hemY - waistY) * 0.3, x - 0.6 * h, waistY + (hemY - waistY) * 0.35,
                  x - 0.32 * h, waistY);
    skirt.close();
    b.curve(skirt);
    // Folds of the skirt.
    b.setNoFill();
    b.setOutline(h * 0.02, darker(style.dressShade, 0.2));
    for (int i = 1; i < folds; ++i) {
        // Uses the same division as the scallops, so each of the four creases runs down to a point
        // where two of them meet. Change both together.
        const double hx = x + hem - 2.0 * hem * i / folds;
        PathBuilder fold;
        fold.moveTo(x + (hx - x) * 0.15, waistY + 0.3 * h)
            .cubicTo(x + (hx - x) * 0.4, waistY + (hemY - waistY) * 0.4, hx * 0.95 + x * 0.05, hemY - 0.6 * h, hx,
                     hemY + 0.1 * h);
        b.curve(fold);
    }
    // Belt.
    b.setSolidFill(style.accent);
    b.setOutline(h * 0.01, darker(style.accent, 0.4));
    // Reaches from 0.12 heads above the waist to 0.08 below and slightly past both sides, which
    // covers the seam between bodice and skirt.
    b.rectangle(x - 0.34 * h, waistY - 0.12 * h, 0.68 * h, 0.2 * h, 0.05 * h);
    // The hat comes last because its brim and crown have to cover the hair and the top of the
    // head.
    if (style.hat) {
        b.setLinearFill(90, ramp(darker(style.accent, 0.3), style.accent));
        b.setOutline(h * 0.015, darker(style.accent, 0.5));
        b.ellipse(x, topY + 0.08 * h, 0.85 * h, 0.16 * h);
        PathBuilder crown;
        crown.moveTo(x - 0.4 * h, topY + 0.08 * h)
            .cubicTo(x - 0.42 * h, topY - 0.5 * h, x + 0.42 * h, topY - 0.5 * h, x + 0.4 * h, topY + 0.08 * h)
            .close();
        b.curve(crown);
        b.setSolidFill(style.dress);
        b.setNoOutline();
        b.rectangle(x - 0.41 * h, topY - 0.06 * h, 0.82 * h, 0.1 * h);
    }
    b.endGroup();
}

// Draws in units of size, with u forwards to the beak and v upwards from (x, y), which lies at the
// feet. Layers go from the tail to the wing, each covering the roots of the one before. Facing
// left mirrors positions through X and directions through mirrored(), and a part needs both.
void bird(DrawingBuilder &b, double x, double y, double size, const BirdStyle &style, bool facingLeft)
{
    const double s = size;
    auto X = [&](double u) { return facingLeft ? x - u * s : x + u * s; };
    auto Y = [&](double v) { return y - v * s; };
    // Reflects a direction left to right: 150 degrees, backwards and down on screen, becomes 30.
    auto mirrored = [&](double angle) { return facingLeft ? 180.0 - angle : angle; };
    b.beginGroup();
    // Tail feathers.
    for (int i = 0; i < 3; ++i) {
        // Three feathers fan out from one point at 150, 162 and 174 degrees; the body painted
        // later hides their common root.
        const double angle = mirrored(150.0 + i * 12.0);
        b.setLinearFill(-angle, ramp(style.tail, darker(style.tail, 0.35)));
        b.setOutline(s * 0.008, darker(style.tail, 0.5));
        b.curve(petalPath(X(-0.28), Y(0.3), angle, s * 0.65, s * 0.16, 0.3));
    }
    // Legs.
    b.setNoFill();
    Outline leg;
    leg.visible = true;
    leg.widthMm = s * 0.025;
    leg.color = hex(0x6d4c41);
    leg.cap = Outline::Cap::Round;
    b.setOutline(leg);
    for (double u : {-0.05, 0.08}) {
        PathBuilder path;
        // The leg starts at 0.2, above the belly line near 0.14, so the body covers its upper end.
        // The last short line is the foot, pointing forwards.
        path.moveTo(X(u), Y(0.2)).lineTo(X(u), Y(0.0)).lineTo(X(u + 0.07), Y(-0.02));
        b.curve(path);
    }
    // Body and belly.
    b.setLinearFill(90, ramp(darker(style.body, 0.25), lighter(style.body, 0.2)));
    b.setOutline(s * 0.01, darker(style.body, 0.5));
    PathBuilder body;
    body.moveTo(X(-0.35), Y(0.32))
        .cubicTo(X(-0.2), Y(0.68), X(0.25), Y(0.72), X(0.32), Y(0.62))
        .cubicTo(X(0.4), Y(0.45), X(0.3), Y(0.15), X(0.05), Y(0.14))
        .cubicTo(X(-0.15), Y(0.14), X(-0.3), Y(0.22), X(-0.35), Y(0.32))
        .close();
    b.curve(body);
    b.setRadialFill(ramp(lighter(style.belly, 0.4), style.belly));
    b.setNoOutline();
    // The tilt changes sign with the direction, because ellipsePath knows nothing of the mirroring
    // in X.
    b.curve(ellipsePath(X(0.12), Y(0.3), s * 0.2, s * 0.13, facingLeft ? 25.0 : -25.0));
    // Head.
    b.setRadialFill(ramp(lighter(style.body, 0.35), style.body), -15, 15);
    b.setOutline(s * 0.01, darker(style.body, 0.5));
    b.ellipse(X(0.36), Y(0.72), s * 0.19, s * 0.18);
    // Beak.
    b.setLinearFill(90, ramp(darker(style.beak, 0.2), lighter(style.beak, 0.2)));
    b.setOutline(s * 0.006, darker(style.beak, 0.5));
    b.curve(polygonPath({{X(0.52), Y(0.76)}, {X(0.72), Y(0.68)}, {X(0.52), Y(0.64)}}));
    // Eye.
    b.setSolidFill(hex(0xffffff));
    b.setNoOutline();
    b.ellipse(X(0.42), Y(0.76), s * 0.05, s * 0.05);
    b.setSolidFill(hex(0x000000));
    // The pupil sits 0.015 ahead of the white's centre, so the bird looks where its beak points.
    b.ellipse(X(0.435), Y(0.76), s * 0.028, s * 0.028);
    // Wing.
    const double wingAngle = mirrored(195.0);
    b.setLinearFill(-wingAngle, ramp(style.wing, lighter(style.wing, 0.3)));
    b.setOutline(s * 0.01, darker(style.wing, 0.5));
    b.curve(petalPath(X(0.18), Y(0.5), wingAngle, s * 0.55, s * 0.26, 0.4));
    b.setNoFill();
    b.setOutline(s * 0.006, darker(style.wing, 0.4));
    for (int i = 1; i <= 3; ++i) {
        const double a = radians(wingAngle);
        PathBuilder line;
        // The three strokes start at 0.12, 0.24 and 0.36 and are 0.18 long, so the last ends at
        // 0.54, just within the wing's length of 0.55.
        const double from = 0.12 * i;
        line.moveTo(X(0.18) + std::cos(a) * s * from, Y(0.5) + std::sin(a) * s * from + s * 0.04)
            .lineTo(X(0.18) + std::cos(a) * s * (from + 0.18), Y(0.5) + std::sin(a) * s * (from + 0.18) + s * 0.02);
        b.curve(line);
    }
    b.endGroup();
}

} // namespace tessaly::cdrgen::samples
