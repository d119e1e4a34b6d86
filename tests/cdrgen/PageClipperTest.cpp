// The sample drawings' page clipper: shapes that stay inside are untouched,
// shapes that reach out are cut at the edge (less half their outline) and
// still reach it (stroked lines flush with the edge), shapes wholly outside
// go, pictures are moved back on.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/samples/PageClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>

namespace tessaly::cdrgen::test {

namespace {

using samples::PageClipper;

constexpr double PageWidth = 100.0; // mm
constexpr double PageHeight = 80.0;
constexpr double Tolerance = 0.05; // mm; cut curves are straightened into short pieces
constexpr Rgb Ink{0x30, 0x60, 0x90};

struct MmBox
{
    double left, top, right, bottom;
};

std::ostream &operator<<(std::ostream &out, const MmBox &box)
{
    return out << "x " << box.left << ".." << box.right << " y " << box.top << ".." << box.bottom;
}

void include(MmBox *box, PointMm p)
{
    *box = {std::min(box->left, p.x), std::min(box->top, p.y), std::max(box->right, p.x), std::max(box->bottom, p.y)};
}

// Where the shape's geometry lies: frames for rectangles and pictures, end
// and control points for curves, the union for groups.
void includeShape(MmBox *box, const Shape &shape)
{
    for (const Shape &child : shape.children)
        includeShape(box, child);
    for (const PathNode &node : shape.path) {
        include(box, node.point);
        if (node.kind == PathNode::Kind::Cubic) {
            include(box, node.control1);
            include(box, node.control2);
        }
    }
    if (shape.kind != Shape::Kind::Curve && shape.kind != Shape::Kind::Group) {
        include(box, {shape.x, shape.y});
        include(box, {shape.x + shape.width, shape.y + shape.height});
    }
}

struct ClipCase
{
    const char *name;
    std::function<void(DrawingBuilder &)> draw; // adds one shape to a 100 x 80 mm page
    std::optional<MmBox> expected;              // nullopt: nothing is left of the shape
    bool untouched;                             // the shape must come out exactly as drawn
};

void PrintTo(const ClipCase &row, std::ostream *out)
{
    *out << row.name;
}

Image tinyImage()
{
    Image image;
    image.width = 1;
    image.height = 1;
    image.rgb = {200, 100, 50};
    return image;
}

const ClipCase ClipCases[] = {
    {"RectangleInside", [](DrawingBuilder &b) { b.rectangle(10, 10, 30, 20, 4); }, MmBox{10, 10, 40, 30}, true},
    {"CurveInside", [](DrawingBuilder &b) { b.curve(PathBuilder().moveTo(10, 40).cubicTo(30, 5, 60, 75, 90, 40)); },
     MmBox{10, 5, 90, 75}, true},
    {"RectanglePastTheRightEdge", [](DrawingBuilder &b) { b.rectangle(60, 10, 45, 20); }, MmBox{60, 10, 100, 30},
     false},
    // A hill whose crest (y 27.5 at its middle) is inside while both feet are outside.
    {"HillPastBothSides",
     [](DrawingBuilder &b) {
         b.curve(
             PathBuilder().moveTo(-20, 50).cubicTo(10, 20, 90, 20, 120, 50).lineTo(120, 90).lineTo(-20, 90).close());
     },
     MmBox{0, 27.5, 100, 80}, false},
    {"OutlinedLinePastBothEnds",
     [](DrawingBuilder &b) {
         b.setNoFill();
         b.setOutline(2.0, Ink);
         b.curve(PathBuilder().moveTo(-10, 40).lineTo(110, 40));
     },
     MmBox{0, 40, 100, 40}, false},
    // At 45 degrees a corner of the square end meets the bottom edge first,
    // half the pen times cos 45 degrees short of it.
    {"OutlinedDiagonalPastTheBottom",
     [](DrawingBuilder &b) {
         b.setNoFill();
         b.setOutline(2.0, Ink);
         b.curve(PathBuilder().moveTo(50, 40).lineTo(150, 140));
     },
     MmBox{50, 40, 90 - std::sqrt(0.5), 80 - std::sqrt(0.5)}, false},
    {"EllipsePastTheBottom", [](DrawingBuilder &b) { b.ellipse(50, 70, 20, 15); }, MmBox{30, 55, 70, 80}, false},
    {"RectangleBesideThePage", [](DrawingBuilder &b) { b.rectangle(120, 10, 10, 10); }, std::nullopt, false},
    {"PictureLargerThanThePage", [](DrawingBuilder &b) { b.bitmap(b.addImage(tinyImage()), -10, -10, 200, 100); },
     MmBox{0, 0, 100, 50}, false},
    {"GroupWithOneChildOutside",
     [](DrawingBuilder &b) {
         b.beginGroup();
         b.rectangle(10, 10, 20, 20);
         b.rectangle(-40, 10, 20, 20);
         b.endGroup();
     },
     MmBox{10, 10, 30, 30}, false},
};

class PageClipperCase : public ::testing::TestWithParam<ClipCase>
{};

TEST_P(PageClipperCase, CutsTheShapeAtThePageEdge)
{
    const ClipCase &row = GetParam();
    DrawingBuilder b;
    b.addPage(PageWidth, PageHeight);
    b.setSolidFill(Ink);
    row.draw(b);
    const Drawing drawn = b.takeDrawing();
    const Drawing clipped = PageClipper::clipped(drawn);
    const std::vector<Shape> &shapes = clipped.pages.front().layers.front().shapes;
    if (!row.expected) {
        EXPECT_TRUE(shapes.empty());
        return;
    }
    ASSERT_EQ(shapes.size(), 1u);
    const double huge = std::numeric_limits<double>::infinity();
    MmBox box{huge, huge, -huge, -huge};
    includeShape(&box, shapes.front());
    EXPECT_NEAR(box.left, row.expected->left, Tolerance) << box;
    EXPECT_NEAR(box.top, row.expected->top, Tolerance) << box;
    EXPECT_NEAR(box.right, row.expected->right, Tolerance) << box;
    EXPECT_NEAR(box.bottom, row.expected->bottom, Tolerance) << box;
    QString error;
    const QByteArray written = CdrWriter::toBytes(clipped, &error);
    EXPECT_FALSE(written.isEmpty()) << error.toStdString();
    EXPECT_EQ(written == CdrWriter::toBytes(drawn, &error), row.untouched);
}

// A round end cut short of the edge would show as a rounded stub.
TEST(PageClipper, GivesCutLinesSquareEndsAndLeavesWholeLinesAlone)
{
    Outline pen;
    pen.visible = true;
    pen.widthMm = 3.0;
    pen.cap = Outline::Cap::Round;
    DrawingBuilder b;
    b.addPage(PageWidth, PageHeight);
    b.setOutline(pen);
    b.curve(PathBuilder().moveTo(-20, 30).lineTo(60, 30));
    b.curve(PathBuilder().moveTo(20, 50).lineTo(60, 50));
    const Drawing clipped = PageClipper::clipped(b.takeDrawing());
    const std::vector<Shape> &shapes = clipped.pages.front().layers.front().shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].outline.cap, Outline::Cap::Butt);
    EXPECT_NEAR(shapes[0].path.front().point.x, 0.0, Tolerance);
    EXPECT_EQ(shapes[1].outline.cap, Outline::Cap::Round);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageClipperCase, ::testing::ValuesIn(ClipCases),
                         [](const ::testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace tessaly::cdrgen::test
