// Drawings written by our CorelDRAW writer, read back by libcdr: every
// feature must come back as the drawing calls that describe what was written.

#include "tests/cdrgen/DrawingFacts.h"
#include "tests/cdrgen/FixtureDrawings.h"
#include "tests/cdrgen/RecordingDrawingInterface.h"
#include "tools/cdrgen/CdrWriter.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace tessaly::cdrgen::test {

namespace {

using Check = void (*)(const Drawing &, const RecordingDrawingInterface &);

// One row of the case table. The check receives the very drawing that was written, so most
// expected values are taken from it instead of being repeated as numbers.
struct RoundTripCase
{
    const char *name;
    Drawing (*build)();
    Check check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTripCase. Without it a failure would print the raw bytes of the row instead of its name.
void PrintTo(const RoundTripCase &row, std::ostream *out)
{
    *out << row.name;
}

// 0.001 inch is 25.4 micrometres, far wider than the writer's rounding, so rounding alone cannot
// fail a comparison.
constexpr double Tolerance = 0.001; // inches; the writer rounds to 0.1 micrometre

// Drawings are described in millimetres and the recorded calls in inches, so expected values pass
// through here: 50.8 mm becomes 2.
double inches(double mm)
{
    return mm / 25.4;
}

// A missing key gives NaN, which fails every EXPECT_NEAR, so an absent attribute cannot pass for a
// zero. strtod stops at the first character that is not part of the number, so a unit after it
// does no harm: "0.5in" reads as 0.5.
double value(const std::map<std::string, std::string> &element, const char *key)
{
    auto found = element.find(key);
    return found == element.end() ? NAN : std::strtod(found->second.c_str(), nullptr);
}

// Gives positions rather than copies of the calls, because callers need the order: which style
// came before a path, or which paths lie between two layer calls.
std::vector<std::size_t> indicesOf(const RecordingDrawingInterface &recorder, const std::string &name)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < recorder.calls().size(); ++i)
        if (recorder.calls()[i].name == name)
            found.push_back(i);
    return found;
}

// Takes the last shape in the first layer of the first page, which is the only one when the
// fixture has a single shape. Each of those lists needs at least one entry, and the reference is
// valid only as long as the drawing.
const Shape &onlyShape(const Drawing &drawing)
{
    return drawing.pages.front().layers.front().shapes.back();
}

// Bounding box of a drawPath's end points, in inches.
struct Box
{
    double left, top, right, bottom;
};
Box pathBox(const RecordedCall &path)
{
    // The box starts inside out so that the first point replaces all four sides. Points (1, 2) and
    // (3, 5) end as left 1, top 2, right 3, bottom 5. A path without points keeps the huge
    // starting values, which match no expected position.
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const auto &element : path.pathElements) {
        // Elements without a point of their own, such as the closing Z, do not count.
        if (element.count("svg:x") == 0)
            continue;
        const double x = value(element, "svg:x"), y = value(element, "svg:y");
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

// Actions are the letters of SVG path data, such as C for a cubic curve and Z for closing. An
// element without an action is passed over.
int countActions(const RecordedCall &path, const char *action)
{
    return int(std::count_if(path.pathElements.begin(), path.pathElements.end(), [action](const auto &element) {
        auto found = element.find("librevenge:path-action");
        return found != element.end() && found->second == action;
    }));
}

const RecordedCall &firstPath(const RecordingDrawingInterface &recorder)
{
    // Stands in when nothing was drawn. It is static so that the returned reference stays valid,
    // and its empty path gives pathBox nothing to measure, so the box expectations fail.
    static const RecordedCall none;
    const auto paths = indicesOf(recorder, "drawPath");
    return paths.empty() ? none : recorder.calls()[paths.front()];
}

// The style is a call of its own ahead of the path, so it is looked up from the path's position.
// Both a missing path and a missing style end in the empty call.
const RecordedCall &styleOfFirstPath(const RecordingDrawingInterface &recorder)
{
    static const RecordedCall none;
    const auto paths = indicesOf(recorder, "drawPath");
    const RecordedCall *style = paths.empty() ? nullptr : recorder.styleBefore(paths.front());
    return style ? *style : none;
}

void checkPages(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const auto pages = recorder.callsNamed("startPage");
    // The loop indexes both lists with the same i, so the counts must agree before it runs.
    ASSERT_EQ(pages.size(), drawing.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NEAR(pages[i].number("svg:width"), inches(drawing.pages[i].widthMm), Tolerance) << "page " << i;
        EXPECT_NEAR(pages[i].number("svg:height"), inches(drawing.pages[i].heightMm), Tolerance) << "page " << i;
    }
    // As many ends as pages shows that no page was left open.
    EXPECT_EQ(recorder.callsNamed("endPage").size(), drawing.pages.size());
}

void checkRectangleBoxAndColours(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const RecordedCall &path = firstPath(recorder);
    const Box box = pathBox(path);
    // y grows downwards on both sides of the comparison, so the top is shape.y and the bottom is
    // shape.y + shape.height.
    EXPECT_NEAR(box.left, inches(shape.x), Tolerance);
    EXPECT_NEAR(box.top, inches(shape.y), Tolerance);
    EXPECT_NEAR(box.right, inches(shape.x + shape.width), Tolerance);
    EXPECT_NEAR(box.bottom, inches(shape.y + shape.height), Tolerance);
    // Exactly one closing action: the rectangle is a single closed outline, not four loose lines.
    EXPECT_EQ(countActions(path, "Z"), 1);
    const RecordedCall &style = styleOfFirstPath(recorder);
    EXPECT_EQ(style.get("draw:fill"), "solid");
    EXPECT_EQ(style.get("draw:fill-color"), colourText(shape.fill.color));
    EXPECT_EQ(style.get("draw:stroke"), "solid");
    EXPECT_EQ(style.get("svg:stroke-color"), colourText(shape.outline.color));
    EXPECT_NEAR(style.number("svg:stroke-width"), inches(shape.outline.widthMm), Tolerance);
}

void checkRoundedCorners(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const RecordedCall &path = firstPath(recorder);
    // One quadratic curve per corner. Their end points lie on the sides of the rectangle, so the
    // box below still reaches its full extent although pathBox ignores control points.
    EXPECT_EQ(countActions(path, "Q"), 4);
    const Box box = pathBox(path);
    EXPECT_NEAR(box.left, inches(shape.x), Tolerance);
    EXPECT_NEAR(box.bottom, inches(shape.y + shape.height), Tolerance);
    // Each side is shortened by the radius at both corners.
    const auto &start = path.pathElements.front();
    // The outline begins on the left side, one radius below the top corner.
    EXPECT_NEAR(value(start, "svg:x"), inches(shape.x), Tolerance);
    EXPECT_NEAR(value(start, "svg:y"), inches(shape.y + shape.cornerRadius), Tolerance);
}

// Holds for a fixture turned by a quarter. A shape at (10, 20), 40 wide and 20 high, has its
// centre at (30, 30), so the turned box runs from 20 to 40 across and from 10 to 50 down. The
// extents are the same for a turn either way, so this does not tell the direction.
void checkRotation(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const Box box = pathBox(firstPath(recorder));
    const double cx = shape.x + shape.width / 2, cy = shape.y + shape.height / 2;
    // A quarter turn about the centre swaps the extents.
    EXPECT_NEAR(box.left, inches(cx - shape.height / 2), Tolerance);
    EXPECT_NEAR(box.right, inches(cx + shape.height / 2), Tolerance);
    EXPECT_NEAR(box.top, inches(cy - shape.width / 2), Tolerance);
    EXPECT_NEAR(box.bottom, inches(cy + shape.width / 2), Tolerance);
}

void checkEllipse(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const RecordedCall &path = firstPath(recorder);
    // A single arc cannot end where it starts, so a full ellipse takes two, each with the same
    // radii of half the width and half the height.
    ASSERT_EQ(countActions(path, "A"), 2);
    for (const auto &element : path.pathElements) {
        if (element.at("librevenge:path-action") != "A")
            continue;
        EXPECT_NEAR(value(element, "svg:rx"), inches(shape.width / 2), Tolerance);
        EXPECT_NEAR(value(element, "svg:ry"), inches(shape.height / 2), Tolerance);
    }
    const auto &start = path.pathElements.front();
    // The outline starts at the rightmost point of the ellipse, halfway down.
    EXPECT_NEAR(value(start, "svg:x"), inches(shape.x + shape.width), Tolerance);
    EXPECT_NEAR(value(start, "svg:y"), inches(shape.y + shape.height / 2), Tolerance);
}

// Matches the nth shape with the nth drawPath, and within it the nth node with the nth path
// element.
void checkCurves(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const auto &shapes = drawing.pages.front().layers.front().shapes;
    const auto paths = indicesOf(recorder, "drawPath");
    ASSERT_EQ(paths.size(), shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const RecordedCall &path = recorder.calls()[paths[i]];
        const std::vector<PathNode> &nodes = shapes[i].path;
        // A closed path carries a closing element after its nodes, so it may have more elements
        // than nodes but never fewer.
        ASSERT_GE(path.pathElements.size(), nodes.size()) << "shape " << i;
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const auto &element = path.pathElements[n];
            EXPECT_NEAR(value(element, "svg:x"), inches(nodes[n].point.x), Tolerance) << "shape " << i << " node " << n;
            EXPECT_NEAR(value(element, "svg:y"), inches(nodes[n].point.y), Tolerance) << "shape " << i << " node " << n;
            if (nodes[n].kind == PathNode::Kind::Cubic) {
                EXPECT_EQ(element.at("librevenge:path-action"), "C");
                EXPECT_NEAR(value(element, "svg:x1"), inches(nodes[n].control1.x), Tolerance);
                EXPECT_NEAR(value(element, "svg:y2"), inches(nodes[n].control2.y), Tolerance);
            }
        }
        // Only the last node's flag is consulted, so each shape is expected to have one subpath:
        // one Z if it closes, none if it stays open.
        EXPECT_EQ(countActions(path, "Z"), nodes.back().closesSubpath ? 1 : 0) << "shape " << i;
    }
}

// Serves the linear and the radial fixture: any kind other than Linear is expected to come back as
// radial. The first and last stops give the two colours.
void checkTwoStopGradient(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Fill &fill = onlyShape(drawing).fill;
    const RecordedCall &style = styleOfFirstPath(recorder);
    EXPECT_EQ(style.get("draw:fill"), "gradient");
    EXPECT_EQ(style.get("draw:style"), fill.kind == Fill::Kind::Linear ? "linear" : "radial");
    EXPECT_EQ(style.get("draw:start-color"), colourText(fill.stops.front().color));
    EXPECT_EQ(style.get("draw:end-color"), colourText(fill.stops.back().color));
    if (fill.kind == Fill::Kind::Linear) {
        // The angle read back is a quarter turn ahead of the one written, wrapped at a full
        // circle: 30 becomes 120, and 300 becomes 390 and so 30. The casts drop fractions, so
        // whole degrees are compared.
        EXPECT_EQ(int(style.number("draw:angle")), (int(fill.angleDegrees) + 90) % 360);
    } else {
        EXPECT_TRUE(style.has("svg:cx"));
        EXPECT_TRUE(style.has("svg:cy"));
    }
}

void checkGradientStops(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Fill &fill = onlyShape(drawing).fill;
    const RecordedCall &style = styleOfFirstPath(recorder);
    // The stops are compared pair by pair, so a dropped or added stop must end the check here.
    ASSERT_EQ(style.gradientStops.size(), fill.stops.size());
    for (std::size_t i = 0; i < fill.stops.size(); ++i) {
        EXPECT_EQ(style.gradientStops[i].at("svg:stop-color"), colourText(fill.stops[i].color));
        // Offsets are percentages on both sides, so a stop halfway along is 50, not 0.5.
        EXPECT_NEAR(value(style.gradientStops[i], "svg:offset"), fill.stops[i].positionPercent, 0.01);
    }
}

// The fill, cap and join are compared with fixed words instead of values from the drawing, so a
// change to the fixture's line style has to be made here too.
void checkOutlineStyle(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Outline &outline = onlyShape(drawing).outline;
    const RecordedCall &style = styleOfFirstPath(recorder);
    EXPECT_EQ(style.get("draw:fill"), "none");
    EXPECT_EQ(style.get("svg:stroke-color"), colourText(outline.color));
    EXPECT_NEAR(style.number("svg:stroke-width"), inches(outline.widthMm), Tolerance);
    EXPECT_EQ(style.get("svg:stroke-linecap"), "round");
    EXPECT_EQ(style.get("svg:stroke-linejoin"), "bevel");
    // A plain line must not gain an arrow head on the way.
    EXPECT_FALSE(style.has("draw:marker-end-path"));
}

void checkDashesAndArrow(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Outline &outline = onlyShape(drawing).outline;
    const RecordedCall &style = styleOfFirstPath(recorder);
    EXPECT_EQ(style.get("draw:stroke"), "dash");
    // Dash lengths are multiples of the line width, while the reader gives points. A line of 2.54
    // mm is 0.1 inch or 7.2 points wide, so a dash of 3 widths is expected as 21.6 points.
    const double widthPoints = inches(outline.widthMm) * 72.0;
    EXPECT_NEAR(style.number("draw:dots1-length"), outline.dashes[0] * widthPoints, 0.01);
    EXPECT_NEAR(style.number("draw:distance"), outline.dashes[1] * widthPoints, 0.01);
    EXPECT_FALSE(style.get("draw:marker-end-path").empty());
    // The arrow belongs to the end of the line only, so a head that comes back at the start shows
    // that the ends were swapped.
    EXPECT_FALSE(style.has("draw:marker-start-path"));
}

void checkOpacity(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const RecordedCall &style = styleOfFirstPath(recorder);
    // The drawing holds opacity as a fraction and the style as a percentage: 0.5 comes back as 50.
    EXPECT_NEAR(style.number("draw:opacity"), onlyShape(drawing).fill.opacity * 100.0, 0.01);
}

// A group comes back as a startLayer and endLayer pair around its members. Exactly one pair is
// expected, so the drawing's own layer must not show up as another. The group has to be the last
// shape of its layer.
void checkGroup(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const auto &shapes = drawing.pages.front().layers.front().shapes;
    const auto starts = indicesOf(recorder, "startLayer");
    const auto ends = indicesOf(recorder, "endLayer");
    const auto paths = indicesOf(recorder, "drawPath");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    const std::size_t members = std::size_t(
        std::count_if(paths.begin(), paths.end(), [&](std::size_t i) { return i > starts[0] && i < ends[0]; }));
    EXPECT_EQ(members, shapes.back().children.size());
    // The group itself draws no path, only its members do. With one plain shape and a group of
    // two, that is 2 - 1 + 2 = 3 paths.
    EXPECT_EQ(paths.size(), shapes.size() - 1 + shapes.back().children.size());
}

// libcdr reports shapes bottom first, as they were painted.
void checkPaintOrder(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    // Shapes are recognised by their fill colour, so the fixture needs a different colour for each
    // one; two alike could change places unnoticed.
    std::vector<std::string> expected;
    for (const Layer &layer : drawing.pages.front().layers)
        for (const Shape &shape : layer.shapes)
            expected.push_back(colourText(shape.fill.color));
    std::vector<std::string> seen;
    // A path with no style before it adds nothing, which leaves the list short and fails the
    // comparison.
    for (std::size_t index : indicesOf(recorder, "drawPath"))
        if (const RecordedCall *style = recorder.styleBefore(index))
            seen.push_back(style->get("draw:fill-color"));
    EXPECT_EQ(seen, expected);
}

// Each run comes back as a span with its font, size and colour.
void checkSpans(const std::vector<RecordedCall> &spans, const std::vector<TextRun> &runs)
{
    // A failed ASSERT returns from this helper only; the caller goes on with its own checks.
    ASSERT_EQ(spans.size(), runs.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].get("style:font-name"), runs[i].font) << "run " << i;
        // Sizes may be off by half a point, so only a clear change of font size fails.
        EXPECT_NEAR(spans[i].number("fo:font-size"), runs[i].sizePoints, 0.5) << "run " << i;
        EXPECT_EQ(spans[i].get("fo:color"), colourText(runs[i].color)) << "run " << i;
    }
}

void checkText(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const auto frames = recorder.callsNamed("startTextObject");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].number("svg:x"), inches(shape.x), Tolerance);
    EXPECT_NEAR(frames[0].number("svg:y"), inches(shape.y), Tolerance);
    checkSpans(recorder.callsNamed("openSpan"), shape.runs);
    // The text comes back whole, with the line break as its own call.
    std::string written, read;
    for (const TextRun &run : shape.runs)
        written += run.text;
    // Joins the pieces in call order, so it does not matter how the reader splits the text: "ab"
    // in one call or in two gives the same result. Spaces may arrive as calls of their own and are
    // put back here.
    for (const RecordedCall &call : recorder.calls()) {
        if (call.name == "insertText")
            read += call.text;
        else if (call.name == "insertLineBreak")
            read += "\n";
        else if (call.name == "insertSpace")
            read += " ";
    }
    EXPECT_EQ(read, written);
}

// The frame comes back at its place and size, each paragraph with its
// alignment and runs, the line break inside the first one as its own call.
void checkParagraphFrame(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const auto frames = recorder.callsNamed("startTextObject");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].number("svg:x"), inches(shape.x), Tolerance);
    EXPECT_NEAR(frames[0].number("svg:y"), inches(shape.y), Tolerance);
    EXPECT_NEAR(frames[0].number("svg:width"), inches(shape.width), Tolerance);
    EXPECT_NEAR(frames[0].number("svg:height"), inches(shape.height), Tolerance);

    // Listed in the order of the frame's paragraphs, so a paragraph added to the fixture needs an
    // entry here.
    const std::vector<std::string> alignments{"left", "center", "end", "justify"};
    std::vector<std::string> seenAlignments;
    std::vector<std::string> paragraphs;
    std::vector<RecordedCall> spans;
    // A single pass keeps text and paragraphs together: openParagraph starts a new entry, and what
    // follows is added to the last one. Text calls ahead of the first paragraph are skipped, since
    // there is no entry to take them.
    for (const RecordedCall &call : recorder.calls()) {
        if (call.name == "openParagraph") {
            seenAlignments.push_back(call.get("fo:text-align"));
            paragraphs.emplace_back();
        } else if (call.name == "openSpan") {
            spans.push_back(call);
        } else if (!paragraphs.empty() && call.name == "insertText") {
            paragraphs.back() += call.text;
        } else if (!paragraphs.empty() && call.name == "insertLineBreak") {
            paragraphs.back() += "\n";
        } else if (!paragraphs.empty() && call.name == "insertSpace") {
            paragraphs.back() += " ";
        }
    }
    EXPECT_EQ(seenAlignments, alignments);
    std::vector<std::string> written;
    std::vector<TextRun> runs;
    // Builds the expected side in the same shape: one text per paragraph, with an empty one for a
    // paragraph without runs, and the runs of all paragraphs in one list, just as the spans were
    // collected.
    for (const TextParagraph &paragraph : shape.paragraphs) {
        written.emplace_back();
        for (const TextRun &run : paragraph.runs) {
            written.back() += run.text;
            runs.push_back(run);
        }
    }
    EXPECT_EQ(paragraphs, written);
    checkSpans(spans, runs);
}

// The BMP libcdr hands out: 32-bit, bottom-up rows, B G R A.
Rgb bmpPixel(const QByteArray &bmp, int width, int height, int x, int y)
{
    // A BMP stores the offset of its pixel data as a little-endian number at byte 10.
    const qsizetype dataOffset = qFromLittleEndian<quint32>(bmp.constData() + 10);
    // The row is counted from the bottom. In a 2 by 2 picture, pixel (1, 0) of the top row is
    // entry (2 - 1 - 0) * 2 + 1 = 3, so it starts 12 bytes into the data. Four-byte pixels fill
    // each row to a multiple of four, so there is no padding to step over.
    const qsizetype at = dataOffset + (qsizetype(height - 1 - y) * width + x) * 4;
    return Rgb{std::uint8_t(bmp[at + 2]), std::uint8_t(bmp[at + 1]), std::uint8_t(bmp[at])};
}

void checkPicture(const Image &image, const QByteArray &bmp)
{
    // 54 bytes are the 14-byte file header and the 40-byte information header. They must be
    // present before the width at byte 18 and the height at byte 22 are read.
    ASSERT_GE(bmp.size(), 54);
    ASSERT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 18), image.width);
    EXPECT_EQ(std::abs(qFromLittleEndian<qint32>(bmp.constData() + 22)), image.height);
    // Four bytes for each pixel: a picture of 2 by 3 needs at least 54 + 24 = 78 bytes. The loop
    // below would otherwise read past the end.
    ASSERT_GE(bmp.size(), 54 + 4 * image.width * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The written image has its rows top down with three bytes per pixel, so in a picture
            // 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27.
            const std::uint8_t *p = &image.rgb[std::size_t((y * image.width + x) * 3)];
            EXPECT_EQ(bmpPixel(bmp, image.width, image.height, x, y), (Rgb{p[0], p[1], p[2]}))
                << "pixel " << x << "," << y;
        }
}

// A placed picture comes back as a graphic object with its own position and size, not as a path
// with a fill. Its pixels are compared with the image that the shape's index selects.
void checkBitmap(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Shape &shape = onlyShape(drawing);
    const auto objects = recorder.callsNamed("drawGraphicObject");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].get("librevenge:mime-type"), "image/bmp");
    EXPECT_NEAR(objects[0].number("svg:x"), inches(shape.x), Tolerance);
    EXPECT_NEAR(objects[0].number("svg:y"), inches(shape.y), Tolerance);
    EXPECT_NEAR(objects[0].number("svg:width"), inches(shape.width), Tolerance);
    EXPECT_NEAR(objects[0].number("svg:height"), inches(shape.height), Tolerance);
    checkPicture(drawing.images.at(std::size_t(shape.imageIndex)), objects[0].binary);
}

// For a fill the picture travels in the style ahead of the path, and the width and height there
// are those of one tile, not of the shape.
void checkBitmapFill(const Drawing &drawing, const RecordingDrawingInterface &recorder)
{
    const Fill &fill = onlyShape(drawing).fill;
    const RecordedCall &style = styleOfFirstPath(recorder);
    EXPECT_EQ(style.get("draw:fill"), "bitmap");
    EXPECT_NEAR(style.number("svg:width"), inches(fill.tileWidthMm), Tolerance);
    EXPECT_NEAR(style.number("svg:height"), inches(fill.tileHeightMm), Tolerance);
    checkPicture(drawing.images.at(std::size_t(fill.imageIndex)), style.binary);
}

// A new feature needs only a row here. Names become part of the test names, so they must be unique
// and made of letters, digits and underscores.
const RoundTripCase cases[] = {
    {"PagesKeepTheirSizes", &fixtures::pagesOfSizes, &checkPages},
    {"RectanglePositionAndColours", &fixtures::solidRectangle, &checkRectangleBoxAndColours},
    {"RoundedCorners", &fixtures::roundedRectangle, &checkRoundedCorners},
    {"RotationAboutTheCentre", &fixtures::rotatedRectangle, &checkRotation},
    {"EllipseRadii", &fixtures::ellipse, &checkEllipse},
    {"OpenAndClosedCurves", &fixtures::openAndClosedCurves, &checkCurves},
    {"LinearGradient", &fixtures::linearGradient, &checkTwoStopGradient},
    {"RadialGradient", &fixtures::radialGradient, &checkTwoStopGradient},
    {"ThreeStopGradient", &fixtures::threeStopGradient, &checkGradientStops},
    {"OutlineCapsAndJoins", &fixtures::styledOutline, &checkOutlineStyle},
    {"DashesAndArrowHead", &fixtures::dashedArrowLine, &checkDashesAndArrow},
    {"FillOpacity", &fixtures::halfTransparentFill, &checkOpacity},
    {"GroupWrapsItsMembers", &fixtures::groupOfTwo, &checkGroup},
    {"PaintOrderWithinALayer", &fixtures::paintOrder, &checkPaintOrder},
    {"PaintOrderAcrossLayers", &fixtures::twoLayers, &checkPaintOrder},
    {"TextRuns", &fixtures::textRuns, &checkText},
    {"ParagraphFrame", &fixtures::paragraphFrame, &checkParagraphFrame},
    {"BitmapPixels", &fixtures::bitmap, &checkBitmap},
    {"BitmapFill", &fixtures::bitmapFill, &checkBitmapFill},
};

class CdrRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

// Runs once for each row of the table: build the drawing, write it to bytes, let libcdr replay
// those bytes into the recorder, then compare the recorded calls with the drawing.
TEST_P(CdrRoundTrip, LibcdrReadsBackWhatWasWritten)
{
    const Drawing drawing = GetParam().build();
    QString error;
    const QByteArray bytes = CdrWriter::toBytes(drawing, &error);
    // Empty output means that the writer gave up, and its message is the useful part of the
    // failure. Stopping here keeps the reader from being blamed for it.
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    RecordingDrawingInterface recorder;
    ASSERT_TRUE(parseWithLibcdr(bytes, &recorder));
    // A failed ASSERT inside the check leaves only that function, but it is still counted against
    // this test.
    GetParam().check(drawing, recorder);
}

INSTANTIATE_TEST_SUITE_P(Features, CdrRoundTrip, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<RoundTripCase> &info) {
                             // Uses the row's name in place of its index, so a single case can be
                             // picked with a filter such as *RoundedCorners.
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace tessaly::cdrgen::test
