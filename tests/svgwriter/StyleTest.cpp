/*
 * Checks what the SVG writer makes of a style, in two halves. setStyle() writes gradients,
 * shadows, patterns and markers to the output at once as numbered definitions, and a shape drawn
 * later refers to them by id in its style attribute. styleAttributeFor() keeps only the attribute
 * of a rectangle, definitionsFor() only the text that setStyle() wrote, and the case tables feed
 * one or the other. A fresh writer per case makes the ids predictable. The last tests cover the
 * order of definitions over two styles and the image files that bitmap fills store.
 */
#include "WriterHarness.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::children;
using test::generic;
using test::inch;
using test::integer;
using test::percent;
using test::point;
using test::props;
using test::text;

const RVNGPropertyList UnitRectangle =
    props({{"svg:x", inch(0)}, {"svg:y", inch(0)}, {"svg:width", inch(1)}, {"svg:height", inch(1)}});
const std::string UnitRect = "<rect x=\"0.0000\" y=\"0.0000\" width=\"72.0000\" height=\"72.0000\" ";

// The style attribute a rectangle gets in a fresh writer after setStyle.
std::string styleAttributeFor(const RVNGPropertyList &style)
{
    test::WriterHarness harness;
    harness.writer.setStyle(style);
    // Moves the definitions that setStyle() wrote into a finished page, so that the pending text
    // holds the rectangle alone. The style itself outlasts the page end, which the non-empty
    // attributes below depend on.
    harness.writer.endPage();
    harness.writer.drawRectangle(UnitRectangle);
    const std::string body = harness.takeBody();
    // Besides the expected prefix there must be room for the three closing characters, otherwise
    // the unsigned length in the last line would wrap round.
    if (body.rfind(UnitRect, 0) != 0 || body.size() < UnitRect.size() + 3) {
        ADD_FAILURE() << "unexpected rectangle: " << body;
        return body;
    }
    // The 3 drops the slash, bracket and newline that end the element.
    return body.substr(UnitRect.size(), body.size() - UnitRect.size() - 3);
}

struct AttributeCase
{
    const char *name;
    RVNGPropertyList style;
    std::string expected;
};

class StyleAttributeTest : public ::testing::TestWithParam<AttributeCase>
{};

TEST_P(StyleAttributeTest, WritesDeclarationsInOrder)
{
    EXPECT_EQ(styleAttributeFor(GetParam().style), GetParam().expected);
}

// Of a stroke set to none only the width is written. An opacity of 1 is left out. In a dash,
// lengths and gaps given in percent are multiples of the stroke width: 300 percent of 2 points
// gives 6. Missing ones equal the stroke width, and a missing width counts as 1 point. Each dot
// writes its length and the gap, dots1 before dots2, so bothDashKinds reads 4, 2 for the first
// kind and 1, 2 for the second, the gap being 200 percent of 1.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StyleAttributeTest,
    ::testing::Values(
        AttributeCase{"empty", props({}), "style=\"\""},
        AttributeCase{"width", props({{"svg:stroke-width", point(2)}}), "style=\"stroke-width: 2.0000; \""},
        AttributeCase{"solidColour", props({{"draw:stroke", text("solid")}, {"svg:stroke-color", text("#FF0000")}}),
                      "style=\"stroke: #FF0000; stroke-dasharray: none; \""},
        AttributeCase{"noneKeepsOnlyWidth",
                      props({{"draw:stroke", text("none")},
                             {"svg:stroke-color", text("#FF0000")},
                             {"svg:stroke-width", inch(1.0 / 72)}}),
                      "style=\"stroke-width: 1.0000; \""},
        AttributeCase{"opacityOneLeftOut", props({{"draw:stroke", text("solid")}, {"svg:stroke-opacity", percent(1)}}),
                      "style=\"stroke-dasharray: none; \""},
        AttributeCase{"opacityHalf", props({{"draw:stroke", text("solid")}, {"svg:stroke-opacity", percent(0.5)}}),
                      "style=\"stroke-opacity: 0.5000; stroke-dasharray: none; \""},
        AttributeCase{
            "dashDefaultsToStrokeWidth",
            props({{"draw:stroke", text("dash")}, {"svg:stroke-width", point(2)}, {"draw:dots1", integer(1)}}),
            "style=\"stroke-width: 2.0000; stroke-dasharray: 2.0000, 2.0000; \""},
        AttributeCase{"dashLengthInStrokeWidths",
                      props({{"draw:stroke", text("dash")},
                             {"svg:stroke-width", point(2)},
                             {"draw:dots1", integer(1)},
                             {"draw:dots1-length", percent(3)}}),
                      "style=\"stroke-width: 2.0000; stroke-dasharray: 6.0000, 2.0000; \""},
        AttributeCase{"dashWithoutWidthUsesOnePoint",
                      props({{"draw:stroke", text("dash")}, {"draw:dots1", integer(2)}, {"draw:distance", inch(0.1)}}),
                      "style=\"stroke-dasharray: 1.0000, 7.2000, 1.0000, 7.2000; \""},
        AttributeCase{"secondDashesOnly",
                      props({{"draw:stroke", text("dash")},
                             {"svg:stroke-width", point(2)},
                             {"draw:dots1", integer(0)},
                             {"draw:dots2", integer(2)},
                             {"draw:dots2-length", point(5)}}),
                      "style=\"stroke-width: 2.0000; stroke-dasharray: 5.0000, 2.0000, 5.0000, 2.0000; \""},
        AttributeCase{"bothDashKinds",
                      props({{"draw:stroke", text("dash")},
                             {"draw:dots1", integer(1)},
                             {"draw:dots1-length", point(4)},
                             {"draw:dots2", integer(1)},
                             {"draw:distance", percent(2)}}),
                      "style=\"stroke-dasharray: 4.0000, 2.0000, 1.0000, 2.0000; \""},
        AttributeCase{"dashWithoutCounts", props({{"draw:stroke", text("dash")}}), "style=\"stroke-dasharray: ; \""},
        AttributeCase{"capAndJoin",
                      props({{"svg:stroke-linecap", text("round")}, {"svg:stroke-linejoin", text("bevel")}}),
                      "style=\"stroke-linecap: round; stroke-linejoin: bevel; \""}),
    [](const auto &info) { return std::string(info.param.name); });

// A fill of none suppresses the fill rule. References use the counter's current value, which is 0
// until a definition has been written, hence grad0, img0 and shadow0. A linear gradient with angle
// 0 takes two ids, the stops in grad1 and the rotated one in grad2, and the fill names the second.
// everythingInOrder lists its keys back to front to show that the writer, not the list, sets the
// order. In drawingTextEscaped quotes and brackets become entities, so a value cannot end the
// attribute early.
INSTANTIATE_TEST_SUITE_P(
    Fills, StyleAttributeTest,
    ::testing::Values(
        AttributeCase{"noneHidesFillRule", props({{"draw:fill", text("none")}, {"svg:fill-rule", text("evenodd")}}),
                      "style=\"fill: none; \""},
        AttributeCase{"solidWithRule",
                      props({{"draw:fill", text("solid")},
                             {"svg:fill-rule", text("evenodd")},
                             {"draw:fill-color", text("#00FF00")}}),
                      "style=\"fill-rule: evenodd; fill: #00FF00; \""},
        AttributeCase{"solidWithoutColour", props({{"draw:fill", text("solid")}}), "style=\"\""},
        AttributeCase{"opacityBelowOne", props({{"draw:opacity", percent(0.5)}}), "style=\"fill-opacity: 0.5000; \""},
        AttributeCase{"opacityOne", props({{"draw:opacity", percent(1)}}), "style=\"\""},
        AttributeCase{"gradientWithoutDefinition",
                      props({{"draw:fill", text("gradient")}, {"draw:style", text("conical")}}),
                      "style=\"fill: url(#grad0); \""},
        AttributeCase{"bitmapWithoutImage", props({{"draw:fill", text("bitmap")}}), "style=\"fill: url(#img0); \""},
        AttributeCase{"shadowWithoutOpacity", props({{"draw:shadow", text("visible")}}),
                      "style=\"filter:url(#shadow0); \""},
        AttributeCase{"firstLinearGradient", props({{"draw:fill", text("gradient")}, {"draw:angle", generic(0)}}),
                      "style=\"fill: url(#grad2); \""},
        AttributeCase{"markers",
                      props({{"draw:marker-start-path", text("m0 0")}, {"draw:marker-end-path", text("m0 0")}}),
                      "style=\"marker-start: url(#startMarker1); marker-end: url(#endMarker1); \""},
        AttributeCase{
            "everythingInOrder",
            props({{"draw:marker-end-path", text("m")},
                   {"draw:marker-start-path", text("m")},
                   {"draw:opacity", percent(0.25)},
                   {"draw:fill-color", text("blue")},
                   {"draw:shadow", text("visible")},
                   {"draw:shadow-opacity", percent(1)},
                   {"draw:fill", text("solid")},
                   {"svg:fill-rule", text("nonzero")},
                   {"svg:stroke-linejoin", text("miter")},
                   {"svg:stroke-linecap", text("butt")},
                   {"draw:stroke", text("solid")},
                   {"svg:stroke-opacity", percent(0.5)},
                   {"svg:stroke-color", text("red")},
                   {"svg:stroke-width", point(3)}}),
            "style=\"stroke-width: 3.0000; stroke: red; stroke-opacity: 0.5000; stroke-dasharray: none; "
            "stroke-linecap: butt; stroke-linejoin: miter; fill-rule: nonzero; filter:url(#shadow1); fill: blue; "
            "fill-opacity: 0.2500; marker-start: url(#startMarker1); marker-end: url(#endMarker1); \""},
        AttributeCase{"drawingTextEscaped",
                      props({{"draw:fill", text("solid")},
                             {"draw:fill-color", text("#F00\"/><x y=\"")},
                             {"draw:stroke", text("solid")},
                             {"svg:stroke-color", text("a&b")},
                             {"svg:stroke-linecap", text("<")},
                             {"svg:fill-rule", text("'")}}),
                      "style=\"stroke: a&amp;b; stroke-dasharray: none; stroke-linecap: &lt;; fill-rule: &apos;; "
                      "fill: #F00&quot;/&gt;&lt;x y=&quot;; \""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- definitions ---------------------------------------------------------------

std::string definitionsFor(const RVNGPropertyList &style)
{
    // No shape is drawn, so whatever comes back was written by setStyle() itself.
    test::WriterHarness harness;
    harness.writer.setStyle(style);
    return harness.takeBody();
}

struct DefinitionCase
{
    const char *name;
    RVNGPropertyList style;
    std::string expected;
};

class DefinitionTest : public ::testing::TestWithParam<DefinitionCase>
{};

TEST_P(DefinitionTest, WritesDefinitionsExactly)
{
    EXPECT_EQ(definitionsFor(GetParam().style), GetParam().expected);
}

// Builds the filter expected from a fresh writer, hence the fixed id shadow1. In the matrix, the
// fifth number of each of the first three rows is a constant, so the shadow gets the given red,
// green and blue whatever the shape's colours are; the fourth row scales the shape's alpha.
// offsets is either empty or ends in a space, since the closing slash follows directly.
std::string shadow(const char *offsets, const char *red, const char *green, const char *blue, const char *alpha)
{
    return std::string("<defs>\n<filter filterUnits=\"userSpaceOnUse\" id=\"shadow1\"><feOffset in=\"SourceGraphic\" result=\"offset\" ")
        + offsets + "/><feColorMatrix in=\"offset\" result=\"offset-color\" type=\"matrix\" values=\"0 0 0 0 " + red + " 0 0 0 0 "
        + green + " 0 0 0 0 " + blue + " 0 0 0 " + alpha
        + " 0\"/><feMerge><feMergeNode in=\"offset-color\" /><feMergeNode in=\"SourceGraphic\" /></feMerge></filter></defs>";
}

// Visibility and an opacity are both needed before the writer makes a filter, so the helper
// supplies both and extra adds the rest.
RVNGPropertyList shadowStyle(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"draw:shadow", text("visible")}, {"draw:shadow-opacity", percent(0.5)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// Colour channels are divided by 255: #FF8000 gives 1, 128 / 255 = 0.5020 and 0. A colour name or
// a three-digit colour counts as black. With #12G456 reading stops at the G, so the value is hex
// 12, or 18, which lands in blue as 18 / 255 = 0.0706. The shadow opacity is divided by the fill
// opacity, 0.5 / 0.5 giving 1: the matrix multiplies it with the alpha the fill already has, so
// the shadow still ends at 0.5. Missing offsets leave dx and dy out.
INSTANTIATE_TEST_SUITE_P(
    Shadows, DefinitionTest,
    ::testing::Values(DefinitionCase{"emptyStyle", props({}), ""},
                      DefinitionCase{"colourAndOffsets",
                                     shadowStyle({{"draw:shadow-color", text("#FF8000")},
                                                  {"draw:shadow-offset-x", point(3.6)},
                                                  {"draw:shadow-offset-y", inch(-0.05)}}),
                                     shadow("dx=\"3.6000\" dy=\"-3.6000\" ", "1.0000", "0.5020", "0.0000", "0.5000")},
                      DefinitionCase{"colourNameIsBlack", shadowStyle({{"draw:shadow-color", text("red")}}),
                                     shadow("", "0.0000", "0.0000", "0.0000", "0.5000")},
                      DefinitionCase{"shortHexIsBlack", shadowStyle({{"draw:shadow-color", text("#FFF")}}),
                                     shadow("", "0.0000", "0.0000", "0.0000", "0.5000")},
                      DefinitionCase{"hexStopsAtNonDigit", shadowStyle({{"draw:shadow-color", text("#12G456")}}),
                                     shadow("", "0.0000", "0.0000", "0.0706", "0.5000")},
                      DefinitionCase{"alphaDividedByFillOpacity", shadowStyle({{"draw:opacity", percent(0.5)}}),
                                     shadow("", "0.0000", "0.0000", "0.0000", "1.0000")},
                      DefinitionCase{"noOpacityNoFilter", props({{"draw:shadow", text("visible")}}), ""},
                      DefinitionCase{"hiddenShadow",
                                     props({{"draw:shadow", text("hidden")}, {"draw:shadow-opacity", percent(1)}}),
                                     ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The rotated gradient has no stops of its own and takes those of grad1 through its href. Its
// direction runs from top to bottom before the turn about the centre of the box.
const std::string RotatedOpen =
    "  <linearGradient xlink:href=\"#grad1\" id=\"grad2\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" "
    "gradientTransform=\"rotate(";
const std::string RotatedClose = " .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n  </linearGradient>\n";

// For gradients given by two colours only; stops from a list are written without the space before
// the closing slash, so their text is spelled out in the cases.
std::string twoColourStop(const char *offset, const char *colour, const char *opacity)
{
    return std::string("    <stop offset=\"") + offset + "\" stop-color=\"" + colour + "\" stop-opacity=\"" + opacity
        + "\" />\n";
}

// A null rotation expects grad1 alone. Otherwise the angle is passed as text, because it must
// match what the writer prints, such as "337.5" or "-0".
std::string linear(const std::string &stops, const char *rotation)
{
    std::string out = "<defs>\n  <linearGradient id=\"grad1\" >\n" + stops + "  </linearGradient>\n";
    if (rotation)
        out += RotatedOpen + rotation + RotatedClose;
    return out + "</defs>\n";
}

RVNGPropertyList gradient(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"draw:fill", text("gradient")}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// Fully opaque, with the offset as a fraction, so 0.25 prints as 25.0000%. Mirroring of axial
// stops relies on percent offsets: one offset in another unit leaves the whole list unmirrored.
RVNGPropertyList stop(double offset, const char *colour)
{
    return props({{"svg:offset", percent(offset)}, {"svg:stop-color", text(colour)}, {"svg:stop-opacity", percent(1)}});
}

// Start colour first, as in a linear gradient; the radial case puts the end colour first.
const std::string BlackToWhite = twoColourStop("0%", "#000000", "1.0000") + twoColourStop("100%", "#FFFFFF", "1.0000");

// The rotation is the negated angle brought into one turn: 45 becomes 315, -90 becomes 90, and
// -360000045 leaves 45 after a million whole turns. For 90 and 450 it is 270, which turns top to
// bottom into left to right, the default direction of an SVG linear gradient, so grad1 suffices;
// infinity is treated the same way. An axial gradient is mirrored about the middle: offset p goes
// to 50 - p/2 and 50 + p/2 percent, so 50 gives 25 and 75, 100 gives 0 and 100, and 0 gives a
// single stop at 50.
INSTANTIATE_TEST_SUITE_P(
    LinearGradients, DefinitionTest,
    ::testing::Values(
        DefinitionCase{"angle90IsSingle", gradient({{"draw:angle", generic(90)}}), linear("", nullptr)},
        DefinitionCase{"angle450IsSingle", gradient({{"draw:angle", generic(450)}}), linear("", nullptr)},
        DefinitionCase{"angle45", gradient({{"draw:angle", generic(45)}}), linear("", "315")},
        DefinitionCase{"angleMinus90", gradient({{"draw:angle", generic(-90)}}), linear("", "90")},
        DefinitionCase{"fractionalAngle", gradient({{"draw:angle", generic(22.5)}}), linear("", "337.5")},
        DefinitionCase{"noAngleIsNegativeZero", gradient({}), linear("", "-0")},
        DefinitionCase{"hugeAngleStaysBounded", gradient({{"draw:angle", generic(-360000045.0)}}), linear("", "45")},
        DefinitionCase{"infiniteAngleCountsAs270",
                       gradient({{"draw:angle", generic(std::numeric_limits<double>::infinity())}}),
                       linear("", nullptr)},
        DefinitionCase{"twoColours",
                       gradient({{"draw:style", text("linear")},
                                 {"draw:angle", generic(90)},
                                 {"draw:start-color", text("#000000")},
                                 {"draw:end-color", text("#FFFFFF")}}),
                       linear(BlackToWhite, nullptr)},
        DefinitionCase{
            "twoColoursWithOpacities",
            gradient({{"draw:angle", generic(90)},
                      {"draw:start-color", text("#000000")},
                      {"draw:end-color", text("#FFFFFF")},
                      {"librevenge:start-opacity", percent(0.25)},
                      {"librevenge:end-opacity", percent(0.75)}}),
            linear(twoColourStop("0%", "#000000", "0.2500") + twoColourStop("100%", "#FFFFFF", "0.7500"), nullptr)},
        DefinitionCase{"axialTwoColours",
                       gradient({{"draw:style", text("axial")},
                                 {"draw:angle", generic(90)},
                                 {"draw:start-color", text("#000000")},
                                 {"draw:end-color", text("#FFFFFF")}}),
                       linear(twoColourStop("0%", "#FFFFFF", "1.0000") + twoColourStop("50%", "#000000", "1.0000")
                                  + twoColourStop("100%", "#FFFFFF", "1.0000"),
                              nullptr)},
        DefinitionCase{"stopList",
                       gradient({{"draw:angle", generic(90)},
                                 {"svg:linearGradient",
                                  children({stop(0, "#AA0000"), props({{"svg:offset", percent(0.25)}}), props({})})}}),
                       linear("    <stop offset=\"0.0000%\" stop-color=\"#AA0000\" stop-opacity=\"1.0000\"/>\n"
                              "    <stop offset=\"25.0000%\"/>\n"
                              "    <stop/>\n",
                              nullptr)},
        DefinitionCase{"axialStopsMirrored",
                       gradient({{"draw:style", text("axial")},
                                 {"draw:angle", generic(90)},
                                 {"svg:linearGradient", children({stop(0, "A"), stop(1, "B")})}}),
                       linear("    <stop offset=\"0.0000%\" stop-color=\"B\" stop-opacity=\"1.0000\"/>\n"
                              "    <stop offset=\"50.0000%\" stop-color=\"A\" stop-opacity=\"1.0000\"/>\n"
                              "    <stop offset=\"100.0000%\" stop-color=\"B\" stop-opacity=\"1.0000\"/>\n",
                              nullptr)},
        DefinitionCase{
            "axialStopsMirroredFromInside",
            gradient({{"draw:style", text("axial")},
                      {"draw:angle", generic(90)},
                      {"svg:linearGradient",
                       children({props({{"svg:offset", percent(0.5)}}), props({{"svg:offset", percent(1)}})})}}),
            linear("    <stop offset=\"0.0000%\"/>\n    <stop offset=\"25.0000%\"/>\n"
                   "    <stop offset=\"75.0000%\"/>\n    <stop offset=\"100.0000%\"/>\n",
                   nullptr)},
        DefinitionCase{
            "axialStopWithoutPercentIsPlain",
            gradient({{"draw:style", text("axial")},
                      {"draw:angle", generic(90)},
                      {"svg:linearGradient", children({stop(0, "A"), props({{"svg:offset", generic(1)}})})}}),
            linear("    <stop offset=\"0.0000%\" stop-color=\"A\" stop-opacity=\"1.0000\"/>\n"
                   "    <stop offset=\"1.0000\"/>\n",
                   nullptr)},
        DefinitionCase{"stopTextsEscaped",
                       gradient({{"draw:angle", generic(90)},
                                 {"svg:linearGradient",
                                  children({props({{"svg:offset", text("1\"")}, {"svg:stop-color", text("<b>")}})})}}),
                       linear("    <stop offset=\"1&quot;\" stop-color=\"&lt;b&gt;\"/>\n", nullptr)},
        DefinitionCase{"unknownKindNoDefinition", gradient({{"draw:style", text("conical")}}), ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The attributes text brings its own leading space, because it follows the closing quote of the id
// directly.
std::string radial(const std::string &attributes, const std::string &stops)
{
    return "<defs>\n  <radialGradient id=\"grad1\"" + attributes + " >\n" + stops + "  </radialGradient>\n</defs>\n";
}

// Radial, ellipsoid, square and rectangular kinds share one element. The radius is svg:r if given,
// otherwise 100 percent less the border, so a border of 0.25 leaves 75. svg:cx wins over draw:cx,
// and draw:cy is used where svg:cy is missing. The two colours go in the other way round than in a
// linear gradient: the end colour sits at the centre and the start colour at the rim. Each keeps
// its own opacity, so the start opacity of 0.5 goes with the black at 100 percent.
INSTANTIATE_TEST_SUITE_P(
    RadialGradients, DefinitionTest,
    ::testing::Values(
        DefinitionCase{"defaultRadius", gradient({{"draw:style", text("radial")}}), radial(" r=\"100%\"", "")},
        DefinitionCase{"radiusFromBorder",
                       gradient({{"draw:style", text("ellipsoid")}, {"draw:border", percent(0.25)}}),
                       radial(" r=\"75.0000%\"", "")},
        DefinitionCase{"centreAndRadiusTexts",
                       gradient({{"draw:style", text("square")},
                                 {"svg:cx", percent(0.3)},
                                 {"draw:cx", text("99%")},
                                 {"draw:cy", percent(0.4)},
                                 {"svg:r", percent(0.5)},
                                 {"draw:border", percent(0.25)}}),
                       radial(" cx=\"30.0000%\" cy=\"40.0000%\" r=\"50.0000%\"", "")},
        DefinitionCase{"twoColoursEndFirst",
                       gradient({{"draw:style", text("rectangular")},
                                 {"draw:start-color", text("#000000")},
                                 {"draw:end-color", text("#FFFFFF")},
                                 {"librevenge:start-opacity", percent(0.5)}}),
                       radial(" r=\"100%\"",
                              twoColourStop("0%", "#FFFFFF", "1.0000") + twoColourStop("100%", "#000000", "0.5000"))},
        DefinitionCase{
            "stopListFromRadialKey",
            gradient({{"draw:style", text("radial")}, {"svg:radialGradient", children({stop(0.25, "red")})}}),
            radial(" r=\"100%\"", "    <stop offset=\"25.0000%\" stop-color=\"red\" stop-opacity=\"1.0000\"/>\n")},
        DefinitionCase{"centreEscaped", gradient({{"draw:style", text("radial")}, {"svg:cx", text("\"><x>")}}),
                       radial(" cx=\"&quot;&gt;&lt;x&gt;\" r=\"100%\"", "")}),
    [](const auto &info) { return std::string(info.param.name); });

// The marker path only decides that a marker is written: "m0 0" appears nowhere in the output,
// which holds a fixed arrow for either end. The end arrow is the start arrow mirrored, with its
// reference point at 1 instead of 9. The two definitions stand in separate blocks, the start
// first.
INSTANTIATE_TEST_SUITE_P(Markers, DefinitionTest,
                         ::testing::Values(DefinitionCase{
                             "startAndEnd",
                             props({{"draw:marker-start-path", text("m0 0")}, {"draw:marker-end-path", text("m0 0")}}),
                             "<defs>\n<marker id=\"startMarker1\"  markerUnits=\"strokeWidth\" orient=\"auto\" "
                             "markerWidth=\"8\" markerHeight=\"6\"\n"
                             " viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\">\n<polyline points=\"10,0 0,5 10,10 9,5\" "
                             "fill=\"solid\" />\n</marker>\n</defs>\n"
                             "<defs>\n<marker id=\"endMarker1\"  markerUnits=\"strokeWidth\" orient=\"auto\" "
                             "markerWidth=\"8\" markerHeight=\"6\"\n"
                             " viewBox=\"0 0 10 10\" refX=\"1\" refY=\"5\">\n<polyline points=\"0,0 10,5 0,10 1,5\" "
                             "fill=\"solid\" />\n</marker>\n</defs>\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The gradient has no angle, so each call writes two gradients: the first call uses grad1 and
// grad2, the second grad3 and grad4. The shadow and the marker take one number per call.
TEST(DefinitionOrder, ShadowGradientPatternMarkersAndCountersGrow)
{
    test::WriterHarness harness;
    const RVNGPropertyList style = props({{"draw:marker-end-path", text("m")},
                                          {"draw:fill", text("gradient")},
                                          {"draw:shadow", text("visible")},
                                          {"draw:shadow-opacity", percent(1)}});
    // Set twice on purpose: an equal style is not recognised as a repeat and gets new definitions.
    harness.writer.setStyle(style);
    harness.writer.setStyle(style);
    harness.writer.drawRectangle(UnitRectangle);
    const std::string body = harness.takeBody();
    const std::size_t shadow2 = body.find("id=\"shadow2\"");
    const std::size_t grad3 = body.find("id=\"grad3\"");
    const std::size_t grad4 = body.find("id=\"grad4\"");
    const std::size_t marker2 = body.find("id=\"endMarker2\"");
    ASSERT_NE(shadow2, std::string::npos);
    ASSERT_NE(grad3, std::string::npos);
    ASSERT_NE(grad4, std::string::npos);
    ASSERT_NE(marker2, std::string::npos);
    EXPECT_LT(shadow2, grad3);
    EXPECT_LT(grad4, marker2);
    // The rectangle refers to the definitions of the latest style only. A gradient fill stands
    // before the filter here, while the solid fill in everythingInOrder comes after it.
    EXPECT_NE(body.find("style=\"fill: url(#grad4); filter:url(#shadow2); marker-end: url(#endMarker2); \"/>"),
              std::string::npos);
}

// ---- bitmap-fill patterns ---------------------------------------------------------

TEST(BitmapPattern, SizedTileReferencesStoredBitmap)
{
    // Created before the writer runs, so that the image is stored in a directory the test can
    // list.
    test::ScopedTempDir temp;
    // The length is passed because the data are bytes and not text; 9 counts them without the
    // terminating zero.
    const QByteArray image("\x89PNG fill", 9);
    const std::string body = definitionsFor(props({{"draw:fill", text("bitmap")},
                                                   {"draw:fill-image", test::bytes(image)},
                                                   {"librevenge:mime-type", text("image/png")},
                                                   {"svg:x", inch(0.5)},
                                                   {"svg:y", inch(0.25)},
                                                   {"svg:width", inch(1)},
                                                   {"svg:height", point(36)}}));
    // Positions and sizes become points: 0.5 inch is 36 and 0.25 inch is 18. The name of the
    // stored file is not known beforehand, so the test fixes the text on both sides of the URL and
    // cuts out what lies between.
    const std::string head =
        "<defs>\n  <pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"72.0000\" height=\"36.0000\">\n"
        "<image x=\"36.0000\" y=\"18.0000\" width=\"72.0000\" height=\"36.0000\" xlink:href=\"";
    const std::string tail = "\" />\n  </pattern>\n</defs>\n";
    ASSERT_EQ(body.rfind(head, 0), 0u) << body;
    // In a shorter text the two pieces could overlap, and the unsigned length below would then
    // wrap round.
    ASSERT_GE(body.size(), head.size() + tail.size());
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
    const std::string url = body.substr(head.size(), body.size() - head.size() - tail.size());
    ASSERT_EQ(temp.fileNames().size(), 1);
    // The reference is a file URL and has to be turned back into a local path before opening; the
    // file must hold the style's bytes unchanged.
    QFile file(QUrl(QString::fromStdString(url)).toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << url;
    EXPECT_EQ(file.readAll(), image);
}

// Without a size the tile is 100 by 100 user units, printed without decimals, unlike converted
// lengths.
TEST(BitmapPattern, UnsizedTileIsHundredByHundredAtOrigin)
{
    test::ScopedTempDir temp;
    const std::string body = definitionsFor(props({{"draw:fill", text("bitmap")},
                                                   {"draw:fill-image", test::bytes("x")},
                                                   {"librevenge:mime-type", text("image/bmp")}}));
    const std::string head =
        "<defs>\n  <pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"100\" height=\"100\">\n"
        "<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"file://";
    EXPECT_EQ(body.rfind(head, 0), 0u) << body;
    EXPECT_EQ(temp.fileNames().size(), 1);
}

TEST(BitmapPattern, FailedStoreLeavesEmptyReference)
{
    test::ScopedTempDir temp;
    // Points the temporary directory at a path that does not exist, after ScopedTempDir has set up
    // its own, so storing the image fails. The pattern is still written and takes img1, with an
    // empty reference.
    qputenv("TMPDIR", QDir(temp.path()).filePath(QStringLiteral("missing")).toLocal8Bit());
    EXPECT_EQ(definitionsFor(props({{"draw:fill", text("bitmap")},
                                    {"draw:fill-image", test::bytes("x")},
                                    {"librevenge:mime-type", text("image/bmp")}})),
              "<defs>\n  <pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"100\" height=\"100\">\n"
              "<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"\" />\n  </pattern>\n</defs>\n");
}

// Image data and mime type are both needed; with either one missing, neither a pattern nor a file
// is made.
TEST(BitmapPattern, MissingImageOrMimeTypeWritesNoPattern)
{
    test::ScopedTempDir temp;
    EXPECT_EQ(definitionsFor(props({{"draw:fill", text("bitmap")}, {"librevenge:mime-type", text("image/bmp")}})), "");
    EXPECT_EQ(definitionsFor(props({{"draw:fill", text("bitmap")}, {"draw:fill-image", test::bytes("x")}})), "");
    EXPECT_TRUE(temp.fileNames().isEmpty());
}

} // namespace
} // namespace tessaly
