/*
 * Assembles a Drawing from a series of calls that share state. The fill and outline setters
 * replace the current style; the shape methods fill in a Shape and pass it to append(), which asks
 * target() for the list it belongs in. target() picks the innermost open group, else the last
 * layer of the last page, and makes a page when there is none. takeDrawing() hands over the result
 * and leaves an empty drawing behind. The two text functions at the end size frames from rough
 * glyph widths.
 */
#include "tools/cdrgen/DrawingBuilder.h"

#include <QString>

#include <algorithm>

namespace tessaly::cdrgen {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 12 points come to about 4.23 mm.
constexpr double MmPerPoint = 25.4 / 72.0;
constexpr double LineHeightEm = 1.2;

// Rough advance widths of common sans and serif faces, in ems.
double glyphWidthEm(QChar c)
{
    if (c.isSpace())
        return 0.32;
    if (c.isUpper())
        return 0.7;
    if (c.isDigit())
        return 0.62;
    if (c.isLower())
        return 0.55;
    // Punctuation, symbols and letters without case end up here.
    return 0.45;
}

} // namespace

void DrawingBuilder::addPage(double widthMm, double heightMm)
{
    // Groups left open end here, since later shapes belong to the new page. An endGroup() right
    // after this returns false.
    m_groupStack.clear();
    Page page;
    page.widthMm = widthMm;
    page.heightMm = heightMm;
    page.layers.push_back(Layer{});
    m_drawing.pages.push_back(std::move(page));
}

void DrawingBuilder::addLayer(const std::string &name)
{
    if (m_drawing.pages.empty())
        addPage(210.0, 297.0);
    m_groupStack.clear();
    Page &page = m_drawing.pages.back();
    // A page starts with one layer. Naming it while it is still empty avoids a blank layer below
    // the first named one, so adding layers A and then B with no shape in between leaves a single
    // layer called B.
    if (page.layers.size() == 1 && page.layers.front().shapes.empty())
        page.layers.front().name = name;
    else
        page.layers.push_back(Layer{name, {}});
}

void DrawingBuilder::beginGroup()
{
    Shape group;
    group.kind = Shape::Kind::Group;
    std::vector<Shape> &parent = target();
    parent.push_back(std::move(group));
    // The address stays valid because new shapes go into this group's own list while it is open,
    // so the parent list cannot grow and move its elements. Adding to the parent directly in that
    // time could leave the pointer dangling.
    m_groupStack.push_back(&parent.back().children);
}

bool DrawingBuilder::endGroup()
{
    if (m_groupStack.empty())
        return false;
    m_groupStack.pop_back();
    return true;
}

void DrawingBuilder::setSolidFill(Rgb color, double opacity)
{
    // Starting from a default Fill drops the stops, angle or image of the fill before it; the
    // other fill setters do the same.
    m_fill = Fill{};
    m_fill.kind = Fill::Kind::Solid;
    m_fill.color = color;
    m_fill.opacity = opacity;
}

void DrawingBuilder::setLinearFill(double angleDegrees, const std::vector<GradientStop> &stops)
{
    m_fill = Fill{};
    m_fill.kind = Fill::Kind::Linear;
    m_fill.angleDegrees = angleDegrees;
    m_fill.stops = stops;
}

void DrawingBuilder::setRadialFill(const std::vector<GradientStop> &stops, int centreXPercent, int centreYPercent)
{
    m_fill = Fill{};
    m_fill.kind = Fill::Kind::Radial;
    m_fill.stops = stops;
    m_fill.centreXPercent = centreXPercent;
    m_fill.centreYPercent = centreYPercent;
}

void DrawingBuilder::setBitmapFill(int imageIndex, double tileWidthMm, double tileHeightMm)
{
    m_fill = Fill{};
    m_fill.kind = Fill::Kind::Bitmap;
    m_fill.imageIndex = imageIndex;
    m_fill.tileWidthMm = tileWidthMm;
    m_fill.tileHeightMm = tileHeightMm;
}

void DrawingBuilder::setOutline(double widthMm, Rgb color)
{
    m_outline = Outline{};
    m_outline.visible = true;
    m_outline.widthMm = widthMm;
    m_outline.color = color;
}

int DrawingBuilder::addImage(Image image)
{
    m_drawing.images.push_back(std::move(image));
    // Indexes start at 0 and count within the current drawing, so they start over after
    // takeDrawing().
    return int(m_drawing.images.size() - 1);
}

std::vector<Shape> &DrawingBuilder::target()
{
    if (!m_groupStack.empty())
        return *m_groupStack.back();
    if (m_drawing.pages.empty())
        addPage(210.0, 297.0);
    return m_drawing.pages.back().layers.back().shapes;
}

Shape &DrawingBuilder::append(Shape shape)
{
    std::vector<Shape> &shapes = target();
    shapes.push_back(std::move(shape));
    return shapes.back();
}

Shape &DrawingBuilder::rectangle(double x, double y, double width, double height, double cornerRadius)
{
    Shape shape;
    shape.kind = Shape::Kind::Rectangle;
    shape.fill = m_fill;
    shape.outline = m_outline;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.cornerRadius = cornerRadius;
    return append(std::move(shape));
}

Shape &DrawingBuilder::ellipse(double centreX, double centreY, double radiusX, double radiusY)
{
    Shape shape;
    shape.kind = Shape::Kind::Ellipse;
    shape.fill = m_fill;
    shape.outline = m_outline;
    // The shape stores its bounding box, not its centre: centre (50, 40) with radii 20 and 10
    // gives x 30, y 30, width 40 and height 20.
    shape.x = centreX - radiusX;
    shape.y = centreY - radiusY;
    shape.width = 2.0 * radiusX;
    shape.height = 2.0 * radiusY;
    return append(std::move(shape));
}

Shape &DrawingBuilder::curve(const PathBuilder &path)
{
    Shape shape;
    shape.kind = Shape::Kind::Curve;
    shape.fill = m_fill;
    shape.outline = m_outline;
    shape.path = path.nodes();
    return append(std::move(shape));
}

Shape &DrawingBuilder::text(double x, double y, const std::vector<TextRun> &runs, double frameWidth)
{
    Shape shape;
    shape.kind = Shape::Kind::Text;
    shape.x = x;
    shape.y = y;
    // The current fill and outline are not copied to text, whose runs bring their own colours. A
    // frame width of 0 or less asks for the estimate.
    shape.width = frameWidth > 0.0 ? frameWidth : estimatedTextWidthMm(runs);
    shape.height = estimatedTextHeightMm(runs);
    shape.runs = runs;
    return append(std::move(shape));
}

Shape &DrawingBuilder::paragraphText(double x, double y, double width, double height,
                                     const std::vector<TextParagraph> &paragraphs)
{
    Shape shape;
    shape.kind = Shape::Kind::ParagraphText;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.paragraphs = paragraphs;
    return append(std::move(shape));
}

Shape &DrawingBuilder::bitmap(int imageIndex, double x, double y, double width, double height)
{
    Shape shape;
    shape.kind = Shape::Kind::Bitmap;
    shape.imageIndex = imageIndex;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    return append(std::move(shape));
}

Drawing DrawingBuilder::takeDrawing()
{
    m_groupStack.clear();
    Drawing drawing = std::move(m_drawing);
    // A moved-from object has no specified content, so a fresh one takes its place. The current
    // fill and outline stay set.
    m_drawing = Drawing{};
    return drawing;
}

// Lines are split at "\n"; each run adds to the current line at its own size.
double estimatedTextWidthMm(const std::vector<TextRun> &runs)
{
    double widest = 0.0;
    double line = 0.0;
    for (const TextRun &run : runs) {
        const QString text = QString::fromUtf8(run.text.data(), qsizetype(run.text.size()));
        for (QChar c : text) {
            // Line breaks are caught before glyphWidthEm(), which would count them as spaces.
            if (c == QLatin1Char('\n')) {
                widest = std::max(widest, line);
                line = 0.0;
                continue;
            }
            line += run.sizePoints * MmPerPoint * glyphWidthEm(c);
        }
    }
    // The last line has no break after it and is compared here. The floor of 1 mm keeps a text
    // without glyphs from getting a frame of zero width.
    return std::max(std::max(widest, line), 1.0);
}

double estimatedTextHeightMm(const std::vector<TextRun> &runs)
{
    double total = 0.0;
    double lineSize = 0.0;
    for (const TextRun &run : runs) {
        // The largest run on a line sets its height. A 10 point "a" followed by a 20 point "b\nc"
        // makes two lines of 20 points, 2 x 20 x 0.353 x 1.2 or about 16.9 mm.
        lineSize = std::max(lineSize, run.sizePoints);
        const auto breaks = std::count(run.text.begin(), run.text.end(), '\n');
        for (long i = 0; i < breaks; ++i) {
            total += lineSize * MmPerPoint * LineHeightEm;
            lineSize = run.sizePoints;
        }
    }
    total += lineSize * MmPerPoint * LineHeightEm;
    return std::max(total, 1.0);
}

} // namespace tessaly::cdrgen
