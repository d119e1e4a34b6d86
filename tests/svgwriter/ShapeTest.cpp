/*
 * Draws rectangles, ellipses, lines, polygons, polylines and paths through the SVG writer and
 * compares the element written with literal text. The helpers build property lists and wrap them
 * in a Draw closure, which a case stores and the test later runs on a fresh harness. The first set
 * of cases runs without a style and fixes the geometry, the order of attributes and which
 * incomplete input writes nothing. The second sets a solid fill and stroke first and looks at
 * whether the fill survives, which depends on the shape being closed.
 */
#include "WriterHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::children;
using test::inch;
using test::integer;
using test::point;
using test::props;
using test::text;

using Draw = std::function<void(RVNGSVGDrawingGenerator &)>;

struct ShapeCase
{
    // Ends up in the gtest name, so it must be made of letters, digits or underscores and be
    // unique within its instantiation.
    const char *name;
    // Stored as a function because the writer does not exist until the test runs.
    Draw draw;
    // An empty string means that the shape must write nothing, not even an empty element.
    std::string expected;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase>
{};

// Shapes drawn before any style carry the empty style attribute.
TEST_P(ShapeTest, WritesElementExactly)
{
    test::WriterHarness harness;
    GetParam().draw(harness.writer);
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

std::string caseName(const ::testing::TestParamInfo<ShapeCase> &info)
{
    return info.param.name;
}

RVNGPropertyList vertex(double x, double y)
{
    return props({{"svg:x", inch(x)}, {"svg:y", inch(y)}});
}

// The closure copies the list, since the parameter is gone by the time the test calls it.
Draw rectangle(RVNGPropertyList list)
{
    return [list](RVNGSVGDrawingGenerator &writer) { writer.drawRectangle(list); };
}

Draw ellipse(RVNGPropertyList list)
{
    return [list](RVNGSVGDrawingGenerator &writer) { writer.drawEllipse(list); };
}

Draw polygon(std::vector<RVNGPropertyList> vertices)
{
    return [vertices](RVNGSVGDrawingGenerator &writer) {
        writer.drawPolygon(props({{"svg:points", children(vertices)}}));
    };
}

Draw polyline(std::vector<RVNGPropertyList> vertices)
{
    return [vertices](RVNGSVGDrawingGenerator &writer) {
        writer.drawPolyline(props({{"svg:points", children(vertices)}}));
    };
}

Draw path(std::vector<RVNGPropertyList> segments)
{
    return [segments](RVNGSVGDrawingGenerator &writer) { writer.drawPath(props({{"svg:d", children(segments)}})); };
}

// The base is 2 by 1 inches at (1, 1), which gives the 144 by 72 of UnitRect; extra adds keys to
// that base.
RVNGPropertyList unitRectangle(std::initializer_list<std::pair<const char *, test::Value>> extra = {})
{
    RVNGPropertyList list =
        props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", inch(2)}, {"svg:height", inch(1)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

const std::string UnitRect = "<rect x=\"72.0000\" y=\"72.0000\" width=\"144.0000\" height=\"72.0000\" ";

// Radii are written only as a pair: with one of them zero or missing, both are left out. In the
// rounded case 0.1 inch gives 7.2. A rectangle without a height writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ShapeTest,
    ::testing::Values(
        ShapeCase{"plain", rectangle(unitRectangle()), UnitRect + "style=\"\"/>\n"},
        ShapeCase{"rounded", rectangle(unitRectangle({{"svg:rx", inch(0.1)}, {"svg:ry", point(3)}})),
                  UnitRect + "rx=\"7.2000\" ry=\"3.0000\" style=\"\"/>\n"},
        ShapeCase{"oneRadiusZero", rectangle(unitRectangle({{"svg:rx", inch(0.1)}, {"svg:ry", inch(0)}})),
                  UnitRect + "style=\"\"/>\n"},
        ShapeCase{"oneRadiusOnly", rectangle(unitRectangle({{"svg:rx", inch(0.1)}})), UnitRect + "style=\"\"/>\n"},
        ShapeCase{"missingHeight", rectangle(props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", inch(2)}})),
                  ""}),
    caseName);

RVNGPropertyList ellipseAt100Points(std::initializer_list<std::pair<const char *, test::Value>> extra = {})
{
    RVNGPropertyList list =
        props({{"svg:cx", point(100)}, {"svg:cy", point(100)}, {"svg:rx", inch(0.5)}, {"svg:ry", inch(0.25)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// Stops before the end of the tag, because a rotated ellipse still appends its transform after the
// style.
const std::string Ellipse100 = "<ellipse cx=\"100.0000\" cy=\"100.0000\" rx=\"36.0000\" ry=\"18.0000\" style=\"\"";

// The angle changes sign, 30 becoming -30, and the turn is about the ellipse's own centre, which
// is why 100 and 100 appear again in the transform. A zero angle writes no transform.
INSTANTIATE_TEST_SUITE_P(
    Ellipses, ShapeTest,
    ::testing::Values(ShapeCase{"unrotated", ellipse(ellipseAt100Points()), Ellipse100 + "/>\n"},
                      ShapeCase{"rotationZero", ellipse(ellipseAt100Points({{"librevenge:rotate", test::generic(0)}})),
                                Ellipse100 + "/>\n"},
                      ShapeCase{"rotated", ellipse(ellipseAt100Points({{"librevenge:rotate", test::generic(30)}})),
                                Ellipse100 + " transform=\" rotate(-30.0000, 100.0000, 100.0000)\" />\n"},
                      ShapeCase{"missingRadius",
                                ellipse(props({{"svg:cx", inch(1)}, {"svg:cy", inch(1)}, {"svg:rx", inch(1)}})), ""}),
    caseName);

// Two vertices become a line whichever call was used. Fewer than two write nothing, and so does a
// line with an incomplete vertex. With three or more, an incomplete vertex is skipped and the rest
// is kept: middleVertexWithoutY is still a polygon with only two points left, so the choice of
// element rests on the length of the list, not on the usable vertices.
INSTANTIATE_TEST_SUITE_P(
    PolyShapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"polygonOfTwoIsLine", polygon({vertex(1, 1), vertex(2, 1)}),
                  "<line x1=\"72.0000\"  y1=\"72.0000\" x2=\"144.0000\"  y2=\"72.0000\"\nstyle=\"\"/>\n"},
        ShapeCase{"polylineOfTwoIsLine", polyline({vertex(0, 0), vertex(1, 2)}),
                  "<line x1=\"0.0000\"  y1=\"0.0000\" x2=\"72.0000\"  y2=\"144.0000\"\nstyle=\"\"/>\n"},
        ShapeCase{"lineWithIncompleteVertex", polyline({vertex(0, 0), props({{"svg:x", inch(1)}})}), ""},
        ShapeCase{"oneVertex", polyline({vertex(0, 0)}), ""}, ShapeCase{"noVertices", polyline({}), ""},
        ShapeCase{"noPointsKey", [](RVNGSVGDrawingGenerator &writer) { writer.drawPolygon(props({})); }, ""},
        ShapeCase{"polygon", polygon({vertex(0, 0), vertex(1, 0), vertex(1, 1)}),
                  "<polygon points=\"0.0000 0.0000, 72.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n"},
        ShapeCase{"polyline", polyline({vertex(0, 0), vertex(1, 0), vertex(1, 1)}),
                  "<polyline points=\"0.0000 0.0000, 72.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n"},
        ShapeCase{"middleVertexWithoutY", polygon({vertex(0, 0), props({{"svg:x", inch(1)}}), vertex(1, 1)}),
                  "<polygon points=\"0.0000 0.0000, 72.0000 72.0000\"\nstyle=\"\"/>\n"},
        ShapeCase{"lastVertexWithoutX", polygon({vertex(0, 0), vertex(1, 0), props({{"svg:y", inch(1)}})}),
                  "<polygon points=\"0.0000 0.0000, 72.0000 0.0000, \"\nstyle=\"\"/>\n"}),
    caseName);

RVNGPropertyList segment(const char *action, std::initializer_list<std::pair<const char *, test::Value>> values = {})
{
    RVNGPropertyList list = props({{"librevenge:path-action", text(action)}});
    for (const auto &[key, value] : values)
        value.put(list, key);
    return list;
}

// The attribute value opens with a space and each command brings its own leading newline, so d
// must start with one unless it is empty.
std::string pathWithD(const std::string &d)
{
    return "<path d=\" " + d + "\" \nstyle=\"\"/>\n";
}

// Control points come before the end point: for Q, x1 and y1 of 0.5 and 0 inches give 36,0 ahead
// of 72,72. S takes its control point from x1 and y1. An arc without flags gets 1,1, and its angle
// keeps its sign, unlike the ellipse's. An action must be exactly one of the known upper-case
// letters. A segment lacking coordinates is skipped alone, so the Z after it is still written. An
// empty segment list gives a path with blank data, while a missing svg:d key gives no element.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShapeTest,
    ::testing::Values(
        ShapeCase{"closedLine",
                  path({segment("M", {{"svg:x", inch(1)}, {"svg:y", inch(1)}}),
                        segment("L", {{"svg:x", inch(2)}, {"svg:y", inch(1)}}), segment("Z")}),
                  pathWithD("\nM72.0000,72.0000\nL144.0000,72.0000\nZ")},
        ShapeCase{"horizontalAndVertical",
                  path({segment("H", {{"svg:x", inch(1)}}), segment("V", {{"svg:y", inch(2)}})}),
                  pathWithD("\nH72.0000\nV144.0000")},
        ShapeCase{"smoothQuadratic", path({segment("T", {{"svg:x", inch(1)}, {"svg:y", inch(2)}})}),
                  pathWithD("\nT72.0000,144.0000")},
        ShapeCase{
            "quadraticAndSmoothCubic",
            path({segment("Q", {{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:x1", inch(0.5)}, {"svg:y1", inch(0)}}),
                  segment("S", {{"svg:x", inch(2)}, {"svg:y", inch(1)}, {"svg:x1", inch(1.5)}, {"svg:y1", inch(2)}})}),
            pathWithD("\nQ36.0000,0.0000 72.0000,72.0000\nS108.0000,144.0000 144.0000,72.0000")},
        ShapeCase{"cubic",
                  path({segment("C",
                                {{"svg:x", inch(3)},
                                 {"svg:y", inch(0)},
                                 {"svg:x1", inch(1)},
                                 {"svg:y1", inch(1)},
                                 {"svg:x2", inch(2)},
                                 {"svg:y2", inch(1)}})}),
                  pathWithD("\nC72.0000,72.0000 144.0000,72.0000 216.0000,0.0000")},
        ShapeCase{
            "arcDefaults",
            path({segment("A", {{"svg:x", inch(2)}, {"svg:y", inch(1)}, {"svg:rx", inch(1)}, {"svg:ry", inch(0.5)}})}),
            pathWithD("\nA72.0000,36.0000 0.0000 1,1 144.0000,72.0000")},
        ShapeCase{"arcWithRotationAndFlags",
                  path({segment("A",
                                {{"svg:x", inch(2)},
                                 {"svg:y", inch(1)},
                                 {"svg:rx", inch(1)},
                                 {"svg:ry", inch(0.5)},
                                 {"librevenge:rotate", test::generic(45)},
                                 {"librevenge:large-arc", integer(0)},
                                 {"librevenge:sweep", integer(0)}})}),
                  pathWithD("\nA72.0000,36.0000 45.0000 0,0 144.0000,72.0000")},
        ShapeCase{"unrecognisedActions",
                  path({segment("m", {{"svg:x", inch(1)}, {"svg:y", inch(1)}}), segment("X"), segment("ML"),
                        segment(""), props({{"svg:x", inch(1)}})}),
                  pathWithD("")},
        ShapeCase{"segmentsMissingCoordinates",
                  path({segment("M", {{"svg:x", inch(1)}}), segment("C", {{"svg:x", inch(1)}, {"svg:y", inch(1)}}),
                        segment("A", {{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:rx", inch(1)}}), segment("Z")}),
                  pathWithD("\nZ")},
        ShapeCase{"emptySegmentList", path({}), pathWithD("")},
        ShapeCase{"noSegmentList", [](RVNGSVGDrawingGenerator &writer) { writer.drawPath(props({})); }, ""}),
    caseName);

// CorelDRAW never fills an open path, whatever fill libcdr reports for it;
// closed shapes keep theirs.
struct FillCase
{
    const char *name;
    Draw draw;
    // True when the fill set by the test must appear, false when a fill of none must take its
    // place.
    bool filled;
};

class OpenShapeFillTest : public ::testing::TestWithParam<FillCase>
{};

TEST_P(OpenShapeFillTest, OnlyClosedShapesAreFilled)
{
    test::WriterHarness harness;
    // The style must be set first: an open shape drawn without one has an empty style attribute,
    // as the ShapeTest cases show, and so no fill of none to look for.
    harness.writer.setStyle(props({{"draw:fill", text("solid")},
                                   {"draw:fill-color", text("#ff0000")},
                                   {"draw:stroke", text("solid")},
                                   {"svg:stroke-color", text("#000000")}}));
    GetParam().draw(harness.writer);
    const std::string body = harness.takeBody();
    EXPECT_EQ(body.find("fill: #ff0000; ") != std::string::npos, GetParam().filled) << body;
    // Together with the check above, this demands exactly one of the two fills, so a shape that
    // writes neither or both fails.
    EXPECT_EQ(body.find("fill: none; ") != std::string::npos, !GetParam().filled) << body;
    EXPECT_NE(body.find("stroke: #000000; "), std::string::npos) << body;
}

RVNGPropertyList node(const char *action, double x = 0, double y = 0)
{
    return props({{"librevenge:path-action", text(action)}, {"svg:x", inch(x)}, {"svg:y", inch(y)}});
}

// One Z is enough to keep the fill: in openThenClosedSubpath the first part stays open and only
// the second is closed, yet the whole path is filled. The polygon counts as closed without a Z,
// the polyline and the two-point line as open.
INSTANTIATE_TEST_SUITE_P(
    OpenShapes, OpenShapeFillTest,
    ::testing::Values(FillCase{"openPath", path({node("M"), node("L", 1, 0), node("L", 1, 1)}), false},
                      FillCase{"closedPath", path({node("M"), node("L", 1, 0), node("L", 1, 1), node("Z")}), true},
                      FillCase{"openThenClosedSubpath",
                               path({node("M"), node("L", 1, 0), node("M", 2, 2), node("L", 3, 2), node("L", 3, 3),
                                     node("Z")}),
                               true},
                      FillCase{"polyline", polyline({vertex(0, 0), vertex(1, 0), vertex(1, 1)}), false},
                      FillCase{"line", polyline({vertex(0, 0), vertex(1, 0)}), false},
                      FillCase{"polygon", polygon({vertex(0, 0), vertex(1, 0), vertex(1, 1)}), true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaly
