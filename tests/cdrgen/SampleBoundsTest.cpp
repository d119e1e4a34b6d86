// Every sample drawing stays inside its pages: the viewer sizes a page to
// everything drawn on it, so anything beyond the edge turns the page into a
// strip with empty areas. First the finder itself, on small drawings that
// show one way of leaving the page each, then every sample.

#include "tests/cdrgen/PageOverruns.h"
#include "tests/cdrgen/RecordingDrawingInterface.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/samples/SampleCatalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>

namespace tessaly::cdrgen::samples {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// SampleEntry. Without it, a failing test would describe its parameter by raw bytes or not
// usefully at all.
void PrintTo(const SampleEntry &entry, std::ostream *out)
{
    *out << entry.resourceName;
}

} // namespace tessaly::cdrgen::samples

namespace tessaly::cdrgen::test {

namespace {

using samples::SampleCatalog;
using samples::SampleEntry;

// About 0.007 inch or 0.18 mm, which absorbs rounding on the way through the file. The cases meant
// to fail overshoot by 1 mm or more, well clear of it.
constexpr double ToleranceInches = 0.5 / 72.0; // half a point
// The coordinates in the cases below are chosen against this page of 100 by 80 mm, so changing its
// size changes which of them leave it.
constexpr double PageWidth = 100.0;            // mm
constexpr double PageHeight = 80.0;
constexpr Rgb Ink{0x20, 0x40, 0x80};

// Takes the drawing through the writer and libcdr and hands the recorded calls to the finder. An
// empty result means either no overrun or a failed round trip, so callers must look at failure
// first. It is written only on failure and must therefore be empty on entry.
std::vector<Overrun> overrunsOf(const Drawing &drawing, std::string *failure)
{
    QString error;
    const QByteArray bytes = CdrWriter::toBytes(drawing, &error);
    RecordingDrawingInterface recorder;
    // The order matters: empty bytes mean the writer refused, and then the parse is not tried. The
    // message repeats the test to tell the two causes apart.
    if (bytes.isEmpty() || !parseWithLibcdr(bytes, &recorder)) {
        *failure =
            bytes.isEmpty() ? "the writer refused the drawing: " + error.toStdString() : "libcdr refused the file";
        return {};
    }
    return PageOverruns::in(recorder, ToleranceInches);
}

// The common start of the finder's cases: page 0 exists and a fill is set, but no outline. A case
// that needs a pen sets it itself.
DrawingBuilder pageWithInk()
{
    DrawingBuilder b;
    b.addPage(PageWidth, PageHeight);
    b.setSolidFill(Ink);
    return b;
}

Image checkerImage()
{
    Image image;
    image.width = 2;
    image.height = 2;
    // Three bytes for each pixel, row by row: 2 x 2 x 3 = 12 values, black and white above, white
    // and black below.
    image.rgb = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    return image;
}

// One row of the finder's table. The name becomes part of a GoogleTest name, so it must be unique
// and made of letters and digits.
struct OverrunCase
{
    const char *name;
    std::function<void(DrawingBuilder &)> draw;
    const char *offendingCall; // nullptr: the drawing stays inside
    // Counted from 0, and read only when offendingCall is set.
    std::size_t offendingPage;
};

void PrintTo(const OverrunCase &row, std::ostream *out)
{
    *out << row.name;
}

// The cases that stay inside touch the edges or come close to them, to show that the finder does
// not report too much. In the others one thing sticks out: the rectangle from x 60 with a width of
// 45 ends at 105, 5 mm past the edge.
const OverrunCase OverrunCases[] = {
    {"RectangleFillingThePage", [](DrawingBuilder &b) { b.rectangle(0, 0, PageWidth, PageHeight); }, nullptr, 0},
    {"RectanglePastTheRightEdge", [](DrawingBuilder &b) { b.rectangle(60, 10, 45, 20); }, "drawPath", 0},
    {"OutlineOverTheLeftEdge",
     [](DrawingBuilder &b) {
         // The pen is centred on the outline, so 3 mm at x = 0 reach 1.5 mm to the left although
         // the rectangle itself starts on the edge.
         b.setOutline(3.0, Ink);
         b.rectangle(0, 10, 40, 20);
     },
     "drawPath", 0},
    // Both end points are inside; only the control point shows the bulge.
    {"CurveBulgingAboveTheTop",
     [](DrawingBuilder &b) { b.curve(PathBuilder().moveTo(10, 5).cubicTo(30, -20, 60, -20, 80, 5)); }, "drawPath", 0},
    {"ButtEndedLineAlongTheTopEdge",
     [](DrawingBuilder &b) {
         // At y = 1 a 2 mm pen covers 0 to 2 and just touches the top. Butt ends add no length, so
         // x stays within 0 to 100.
         b.setOutline(2.0, Ink);
         b.curve(PathBuilder().moveTo(0, 1).lineTo(PageWidth, 1));
     },
     nullptr, 0},
    {"ThickLineHuggingTheTopEdge",
     [](DrawingBuilder &b) {
         // The same line with a 4 mm pen covers -1 to 3, so 1 mm lies above the page.
         b.setOutline(4.0, Ink);
         b.curve(PathBuilder().moveTo(0, 1).lineTo(PageWidth, 1));
     },
     "drawPath", 0},
    {"RoundEndedLineToTheRightEdge",
     [](DrawingBuilder &b) {
         // A round cap adds half the pen's width beyond the end point, so this line reaches x =
         // 101. The short form of setOutline takes no cap, hence the full Outline.
         Outline pen;
         pen.visible = true;
         pen.widthMm = 2.0;
         pen.cap = Outline::Cap::Round;
         b.setOutline(pen);
         b.curve(PathBuilder().moveTo(10, 40).lineTo(PageWidth, 40));
     },
     "drawPath", 0},
    {"CurveInside", [](DrawingBuilder &b) { b.curve(PathBuilder().moveTo(10, 40).cubicTo(30, 1, 60, 79, 99, 40)); },
     nullptr, 0},
    {"EllipseTouchingAllEdges",
     [](DrawingBuilder &b) { b.ellipse(PageWidth / 2, PageHeight / 2, PageWidth / 2, PageHeight / 2); }, nullptr, 0},
    {"EllipseBelowTheBottom", [](DrawingBuilder &b) { b.ellipse(50, 70, 20, 15); }, "drawPath", 0},
    {"PicturePastTheLeftEdge", [](DrawingBuilder &b) { b.bitmap(b.addImage(checkerImage()), -15, 10, 40, 40); },
     "drawGraphicObject", 0},
    {"TextBelowThePage",
     [](DrawingBuilder &b) {
         // 24 points are about 8.5 mm, far more than the 2 mm left above the bottom edge.
         b.text(10, PageHeight - 2, {TextRun{"Below", "DejaVu Sans", 24.0, Ink}});
     },
     "startTextObject", 0},
    {"RectangleTooWideForTheSecondPage",
     [](DrawingBuilder &b) {
         // The same rectangle spans x 5 to 85 on both pages: it fits the first, 100 mm wide, and
         // passes the edge of the second, 50 mm wide, by 35 mm. This shows that each shape is
         // measured against its own page.
         b.rectangle(5, 5, 80, 40);
         b.addPage(PageWidth / 2, PageHeight);
         b.rectangle(5, 5, 80, 40);
     },
     "drawPath", 1},
};

class PageOverrunFinder : public ::testing::TestWithParam<OverrunCase>
{};

TEST_P(PageOverrunFinder, ReportsExactlyTheShapeThatLeavesItsPage)
{
    const OverrunCase &row = GetParam();
    DrawingBuilder b = pageWithInk();
    row.draw(b);
    std::string failure;
    const std::vector<Overrun> overruns = overrunsOf(b.takeDrawing(), &failure);
    // Must come before the check for an empty list, or a failed round trip would pass as a drawing
    // that stays inside.
    ASSERT_TRUE(failure.empty()) << failure;
    if (!row.offendingCall) {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(overruns.empty()) << overruns.front();
        return;
    }
    // libcdr draws a picture's frame as a path as well, so that may come along.
    ASSERT_FALSE(overruns.empty());
    bool offenderFound = false;
    for (const Overrun &overrun : overruns) {
        // Each reported overrun must be on the expected page, while it is enough that one of them
        // comes from the expected call.
        EXPECT_EQ(overrun.page, row.offendingPage) << overrun;
        offenderFound = offenderFound || overrun.callName == row.offendingCall;
    }
    EXPECT_TRUE(offenderFound) << ::testing::PrintToString(overruns);
}

INSTANTIATE_TEST_SUITE_P(Drawings, PageOverrunFinder, ::testing::ValuesIn(OverrunCases),
                         [](const ::testing::TestParamInfo<OverrunCase> &info) {
                             return std::string(info.param.name);
                         });

class SampleBounds : public ::testing::TestWithParam<SampleEntry>
{};

TEST_P(SampleBounds, EverythingDrawnStaysInsideItsPage)
{
    std::string failure;
    const std::vector<Overrun> overruns = overrunsOf(GetParam().build(), &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    // Each overrun becomes a failure of its own, so one run lists all the shapes of a sample that
    // need moving.
    for (const Overrun &overrun : overruns)
        ADD_FAILURE() << overrun;
}

// Goes down into the children before looking at the shape's own kind, because a group is not a
// text but may hold some. The children's coordinates are compared with the page as they stand,
// without adding the parent's position.
void expectTextsInside(const Shape &shape, const Page &page, std::size_t pageIndex)
{
    for (const Shape &child : shape.children)
        expectTextsInside(child, page, pageIndex);
    if (shape.kind != Shape::Kind::Text)
        return;
    // The same half point as ToleranceInches, in millimetres because the drawing is measured in
    // them: about 0.176. On a 100 mm page a text ending at 100.1 passes and one ending at 100.2
    // fails.
    const double tolerance = 0.5 * 25.4 / 72.0;
    EXPECT_TRUE(shape.x >= -tolerance && shape.y >= -tolerance && shape.x + shape.width <= page.widthMm + tolerance
                && shape.y + shape.height <= page.heightMm + tolerance)
        << "page " << pageIndex + 1 << ": \"" << shape.runs.front().text << "\" spans x " << shape.x << ".."
        << shape.x + shape.width << " mm on a " << page.widthMm << " mm wide page";
}

// The reader does not tell how far a text runs, so its frame is checked where
// the drawing sets it: the builder sizes it to the estimated text.
TEST_P(SampleBounds, EveryTextEndsInsideItsPage)
{
    // Kept in a variable because the loops hold references into its pages, which must live until
    // the last check.
    const Drawing drawing = GetParam().build();
    for (std::size_t i = 0; i < drawing.pages.size(); ++i)
        for (const Layer &layer : drawing.pages[i].layers)
            for (const Shape &shape : layer.shapes)
                expectTextsInside(shape, drawing.pages[i], i);
}

// GoogleTest accepts only letters, digits and underscores in a name, so "Images/bird" becomes
// "Sample_Images_bird".
std::string sampleName(const ::testing::TestParamInfo<SampleEntry> &info)
{
    std::string name = info.param.resourceName;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return "Sample_" + name;
}

INSTANTIATE_TEST_SUITE_P(Catalog, SampleBounds, ::testing::ValuesIn(SampleCatalog::entries()), sampleName);

} // namespace

} // namespace tessaly::cdrgen::test
