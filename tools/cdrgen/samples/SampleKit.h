#pragma once

#include "tools/cdrgen/CdrDrawing.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/PathBuilder.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Drawing helpers shared by the sample drawings: colours, simple motifs
// (stars, petals, leaves, cars, figures, birds) and text. Everything is
// deterministic: randomness comes from a seeded engine whose raw output is
// the same on every platform.
namespace tessaly::cdrgen::samples {

Rgb hex(std::uint32_t rrggbb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb color, double amount);
Rgb darker(Rgb color, double amount);
std::vector<GradientStop> ramp(Rgb from, Rgb to);
std::vector<GradientStop> ramp(Rgb from, Rgb middle, Rgb to);

// Seeded randomness; only the engine's raw numbers are used, because the
// standard distributions differ between library implementations.
class Dice
{
public:
    explicit Dice(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    double uniform(double low, double high);
    int below(int count);

private:
    std::mt19937 m_engine;
};

// Fills the page with a background ramp.
void background(DrawingBuilder &b, double width, double height, double angle, const std::vector<GradientStop> &stops);
void solidBackground(DrawingBuilder &b, double width, double height, Rgb color);

PathBuilder starPath(double cx, double cy, double outer, double inner, int points, double rotationDegrees = -90.0);
PathBuilder polygonPath(const std::vector<PointMm> &points);
// A pointed petal or leaf from the base (cx, cy) out along the angle.
PathBuilder petalPath(double cx, double cy, double angleDegrees, double length, double width, double roundness = 0.55);
PathBuilder ellipsePath(double cx, double cy, double rx, double ry, double rotationDegrees);
// A smooth wave band across [x0, x1], from baseline y with the given amplitude, closed down to bottom.
PathBuilder wavePath(double x0, double x1, double y, double amplitude, double wavelength, double phase, double bottom);

void text(DrawingBuilder &b, double x, double y, const std::string &content, double sizePoints, Rgb color,
          const std::string &font = "DejaVu Sans");
// Centres a one-run text on x, going by the estimated width.
void centredText(DrawingBuilder &b, double centreX, double y, const std::string &content, double sizePoints, Rgb color,
                 const std::string &font = "DejaVu Sans");

struct CarStyle
{
    enum class Body { Sedan, Coupe, Hatchback, Pickup, Van, Vintage };
    Body body = Body::Sedan;
    Rgb paint = hex(0xc0392b);
    Rgb trim = hex(0x2c3e50);
    Rgb glass = hex(0x9fd3f0);
    bool facingLeft = false;
};
// A side view, length mm long, with the wheels standing on groundY.
void car(DrawingBuilder &b, double x, double groundY, double length, const CarStyle &style);
// A car seen from above (parking lots, race tracks).
void carTopView(DrawingBuilder &b, double cx, double cy, double length, double angleDegrees, Rgb paint);

struct FlowerStyle
{
    int petals = 8;
    int rings = 1;
    Rgb petal = hex(0xf06292);
    Rgb petalTip = hex(0xfce4ec);
    Rgb heart = hex(0xffc107);
    double roundness = 0.6;
    double rotationDegrees = 0.0;
};
void flower(DrawingBuilder &b, double cx, double cy, double radius, const FlowerStyle &style);
void stem(DrawingBuilder &b, double x0, double y0, double x1, double y1, double bend, Rgb color, double width);
void leaf(DrawingBuilder &b, double x, double y, double angleDegrees, double length, Rgb color);

struct FigureStyle
{
    Rgb dress = hex(0xb71c1c);
    Rgb dressShade = hex(0x7f0000);
    Rgb skin = hex(0xf1c7a5);
    Rgb hair = hex(0x3e2723);
    Rgb shoes = hex(0x212121);
    double skirtFlare = 1.0; // 0.6 slim … 1.6 ball gown
    bool longSkirt = true;
    bool hat = false;
    Rgb accent = hex(0xffd54f);
};
// A fashion-plate figure standing in a box of the given height; x is its centre line.
void fashionFigure(DrawingBuilder &b, double x, double topY, double height, const FigureStyle &style);

struct BirdStyle
{
    Rgb body = hex(0x1e88e5);
    Rgb belly = hex(0xfff176);
    Rgb wing = hex(0x0d47a1);
    Rgb beak = hex(0xff8f00);
    Rgb tail = hex(0x1565c0);
};
// A perched bird; (x, y) is where its feet grip the branch.
void bird(DrawingBuilder &b, double x, double y, double size, const BirdStyle &style, bool facingLeft = false);

} // namespace tessaly::cdrgen::samples
