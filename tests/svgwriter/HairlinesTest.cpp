/*
 * Checks the pass that raises thin stroke widths in finished SVG text. The table feeds small
 * hand-written snippets to widened() and compares the whole string, so a change anywhere else in
 * the text fails too. A further test takes its page from the writer itself, which ties the pass to
 * the style text the writer really produces.
 */
#include "conversion/svgwriter/SVGHairlines.h"

#include "WriterHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tessaly {
namespace {

using test::inch;
using test::point;
using test::props;
using test::text;

struct WideningCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    std::string page;
    double minimumWidth;
    std::string expected;
};

class HairlineWideningTest : public ::testing::TestWithParam<WideningCase>
{};

TEST_P(HairlineWideningTest, RaisesOnlyTheThinOutlines)
{
    EXPECT_EQ(SVGHairlines::widened(GetParam().page, GetParam().minimumWidth), GetParam().expected);
}

const std::string Hairline =
    "<path d=\" \nM0,0\nL1,1\" \nstyle=\"stroke-width: 0.0000; stroke: #000000; fill: none; \"/>\n";
const std::string Thin = "<rect x=\"0\" style=\"stroke-width: 0.0500; stroke: #ff0000; \"/>\n";
const std::string Thick = "<rect x=\"1\" style=\"stroke-width: 3.0000; stroke: #ff0000; \"/>\n";
// With no stroke-width given, SVG's initial value of 1 applies.
const std::string NoWidth = "<ellipse cx=\"1\" style=\"stroke: #000000; \"/>\n";

INSTANTIATE_TEST_SUITE_P(
    Hairlines, HairlineWideningTest,
    ::testing::Values(
        WideningCase{"hairlineToOnePixel", Hairline, 2.5,
                     "<path d=\" \nM0,0\nL1,1\" \nstyle=\"stroke-width: 2.5000; stroke: #000000; fill: none; \"/>\n"},
        WideningCase{"thinRaisedThickKept", Thin + Thick, 2.5,
                     "<rect x=\"0\" style=\"stroke-width: 2.5000; stroke: #ff0000; \"/>\n" + Thick},
        WideningCase{"roundedUpNeverBelow", Thin, 0.33333,
                     "<rect x=\"0\" style=\"stroke-width: 0.3334; stroke: #ff0000; \"/>\n"},
        WideningCase{"initialWidthRaisedWhenThin", NoWidth, 2,
                     "<ellipse cx=\"1\" style=\"stroke-width: 2.0000; stroke: #000000; \"/>\n"},
        WideningCase{"initialWidthKeptWhenWideEnough", NoWidth, 0.5, NoWidth},
        WideningCase{"largeScaleChangesNothing", Hairline + Thin, 0.0, Hairline + Thin},
        WideningCase{
            "otherAttributesUntouched",
            "<linearGradient gradientTransform=\"x\" /><tspan font-style=\"italic\" >stroke-width: 0.1</tspan>", 5,
            "<linearGradient gradientTransform=\"x\" /><tspan font-style=\"italic\" >stroke-width: 0.1</tspan>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HairlineWidening, ThinnestStrokeOfAWrittenPage)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.setStyle(props(
        {{"draw:stroke", text("solid")}, {"svg:stroke-color", text("#000000")}, {"svg:stroke-width", point(0.02)}}));
    writer.drawRectangle(
        props({{"svg:x", inch(0)}, {"svg:y", inch(0)}, {"svg:width", inch(1)}, {"svg:height", inch(1)}}));
    writer.setStyle(props({{"draw:stroke", text("solid")}, {"svg:stroke-width", point(4)}}));
    writer.drawEllipse(props({{"svg:cx", inch(1)}, {"svg:cy", inch(1)}, {"svg:rx", inch(1)}, {"svg:ry", inch(1)}}));
    const std::string page = harness.takeBody();
    // The ellipse's 4 point outline is on the same page, so the smaller width must win.
    EXPECT_DOUBLE_EQ(SVGHairlines::thinnestStroke(page), 0.02);

    // Raised to a pixel of a 1:10 picture, the page reads as no thinner.
    const std::string widened = SVGHairlines::widened(page, 10);
    EXPECT_DOUBLE_EQ(SVGHairlines::thinnestStroke(widened), 10);
    EXPECT_NE(widened.find("stroke-width: 10.0000; "), std::string::npos) << widened;
}

TEST(HairlineWidening, PageWithoutStylesHasNoStroke)
{
    // Infinity is wider than any finite minimum, so such a page never looks in need of widening.
    EXPECT_TRUE(std::isinf(SVGHairlines::thinnestStroke("<svg><text x=\"0\">a</text></svg>")));
}

} // namespace
} // namespace tessaly
