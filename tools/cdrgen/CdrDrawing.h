#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A drawing as the CorelDRAW writer sees it: pages of layers of shapes, in
// millimetres with the origin at the page's top-left corner and y pointing
// down (the way people lay out pages). The writer turns this into CorelDRAW's
// own page-centred, y-up units. Plain values only, so drawings can be built,
// copied and compared freely.
namespace tessaly::cdrgen {

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};

struct PointMm
{
    double x = 0.0;
    double y = 0.0;
};

struct GradientStop
{
    Rgb color;
    int positionPercent = 0;
};

struct Fill
{
    enum class Kind { None, Solid, Linear, Radial, Bitmap };
    Kind kind = Kind::None;
    Rgb color;                       // Solid
    std::vector<GradientStop> stops; // Linear, Radial: at least two
    double angleDegrees = 0.0;       // Linear: 0 runs left to right, 90 bottom to top
    int edgePercent = 0;             // Linear, Radial: padding before the ramp starts
    int centreXPercent = 0;          // Radial: offset of the centre from the middle
    int centreYPercent = 0;
    int imageIndex = -1;       // Bitmap: index into Drawing::images
    double tileWidthMm = 20.0; // Bitmap: size of one tile
    double tileHeightMm = 20.0;
    double opacity = 1.0; // 0 transparent … 1 opaque
};

struct Outline
{
    enum class Cap { Butt = 0, Round = 1, Square = 2 };
    enum class Join { Miter = 0, Round = 1, Bevel = 2 };
    bool visible = false;
    double widthMm = 0.35;
    Rgb color;
    std::vector<int> dashes; // dash, gap, dash, gap … in line widths
    Cap cap = Cap::Butt;
    Join join = Join::Miter;
    bool arrowAtStart = false;
    bool arrowAtEnd = false;
};

// One segment of a path. Cubic uses both control points.
struct PathNode
{
    enum class Kind { Move, Line, Cubic };
    Kind kind = Kind::Move;
    PointMm control1;
    PointMm control2;
    PointMm point;
    bool closesSubpath = false;
};

struct TextRun
{
    std::string text; // UTF-8; "\n" breaks the line
    std::string font = "Arial";
    double sizePoints = 12.0;
    Rgb color;
};

// A paragraph of frame text: its runs, and where its lines sit across the
// frame. Each paragraph starts a line; "\n" in a run breaks a line inside it.
struct TextParagraph
{
    enum class Alignment { Left, Centre, Right, Justify };
    Alignment alignment = Alignment::Left;
    std::vector<TextRun> runs;
};

// 24-bit picture, rows top to bottom, three bytes (R, G, B) per pixel.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

struct Shape
{
    enum class Kind { Rectangle, Ellipse, Curve, Text, ParagraphText, Bitmap, Group };
    Kind kind = Kind::Rectangle;
    Fill fill;
    Outline outline;
    // Rectangle and Bitmap: top-left corner and size. Ellipse: bounding box.
    // Text: top-left of the text frame, and its width. ParagraphText: the
    // frame its paragraphs are set in (CorelDRAW's paragraph text).
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double cornerRadius = 0.0;             // Rectangle
    double rotationDegrees = 0.0;          // Rectangle, Ellipse, Bitmap: counter-clockwise about the centre
    std::vector<PathNode> path;            // Curve
    std::vector<TextRun> runs;             // Text
    std::vector<TextParagraph> paragraphs; // ParagraphText
    int imageIndex = -1;                   // Bitmap
    std::vector<Shape> children;           // Group, in paint order
};

struct Layer
{
    std::string name = "Layer 1";
    std::vector<Shape> shapes; // paint order: first is at the bottom
};

struct Page
{
    double widthMm = 210.0;
    double heightMm = 297.0;
    std::vector<Layer> layers;
};

struct Drawing
{
    std::vector<Page> pages;
    std::vector<Image> images;
};

} // namespace tessaly::cdrgen
