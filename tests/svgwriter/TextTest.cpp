#include "WriterHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::generic;
using test::inch;
using test::point;
using test::props;
using test::text;

struct AnchorCase
{
    const char *name;
    RVNGPropertyList frame;
    std::string expected;
};

class TextAnchorTest : public ::testing::TestWithParam<AnchorCase>
{
};

TEST_P(TextAnchorTest, PlacesFrameAtOneAnchor)
{
    test::WriterHarness harness;
    harness.writer.startTextObject(GetParam().frame);
    harness.writer.endTextObject();
    EXPECT_EQ(harness.takeBody(), GetParam().expected + "</text>\n");
}

RVNGPropertyList frame(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:height", inch(0.5)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

std::string rotatedFrame(const char *degrees)
{
    // Frame of 2 by 0.5 inches at (1, 1): centre at (144, 90) points.
    return std::string("<text x=\"72.0000\" y=\"108.0000\" transform=\"rotate(") + degrees + ", 144.0000, 90.0000)\" >\n";
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAnchorTest,
    ::testing::Values(
        AnchorCase{"noAlignmentIsBottom", frame({}), "<text x=\"72.0000\" y=\"108.0000\">\n"},
        AnchorCase{"top", frame({{"draw:textarea-vertical-align", text("top")}}), "<text x=\"72.0000\" y=\"72.0000\">\n"},
        AnchorCase{"middle", frame({{"draw:textarea-vertical-align", text("middle")}}), "<text x=\"72.0000\" y=\"90.0000\">\n"},
        AnchorCase{"bottomWithPadding",
                   frame({{"draw:textarea-vertical-align", text("bottom")}, {"fo:padding-bottom", generic(0.1)}}),
                   "<text x=\"72.0000\" y=\"100.8000\">\n"},
        AnchorCase{"paddingLeftInInches", frame({{"fo:padding-left", point(0.25)}}), "<text x=\"90.0000\" y=\"108.0000\">\n"},
        AnchorCase{"xWithoutYStartsAtOrigin", props({{"svg:x", inch(1)}, {"svg:height", inch(0.5)}}), "<text x=\"0.0000\" y=\"36.0000\">\n"},
        AnchorCase{"nothing", props({}), "<text x=\"0.0000\" y=\"0.0000\">\n"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RotationCase
{
    const char *name;
    double degrees;
    std::string expected;
};

class TextRotationTest : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(TextRotationTest, RotatesAboutFrameCentre)
{
    test::WriterHarness harness;
    harness.writer.startTextObject(frame({{"svg:width", inch(2)}, {"librevenge:rotate", generic(GetParam().degrees)}}));
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rotations, TextRotationTest,
    ::testing::Values(
        RotationCase{"zeroNone", 0, "<text x=\"72.0000\" y=\"108.0000\">\n"},
        RotationCase{"notANumberNone", std::numeric_limits<double>::quiet_NaN(), "<text x=\"72.0000\" y=\"108.0000\">\n"},
        RotationCase{"infinityNone", std::numeric_limits<double>::infinity(), "<text x=\"72.0000\" y=\"108.0000\">\n"},
        RotationCase{"threeQuarters", 270, rotatedFrame("-90.0000")},
        RotationCase{"halfTurn", 180, rotatedFrame("180.0000")},
        RotationCase{"minusHalfTurn", -180, rotatedFrame("-180.0000")},
        RotationCase{"oneAndAHalfTurns", 540, rotatedFrame("180.0000")},
        RotationCase{"fullTurnStillWritten", 360, rotatedFrame("0.0000")}),
    [](const auto &info) { return std::string(info.param.name); });

using Calls = std::function<void(RVNGSVGDrawingGenerator &)>;

struct SpanCase
{
    const char *name;
    Calls calls;
    std::string expected;
};

class SpanTest : public ::testing::TestWithParam<SpanCase>
{
};

TEST_P(SpanTest, WritesSpansAndCharacterData)
{
    test::WriterHarness harness;
    GetParam().calls(harness.writer);
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

const RVNGPropertyList AllSpanKeys = props({
    {"svg:stroke-opacity", test::percent(0.5)}, {"svg:fill-opacity", test::percent(0.25)}, {"fo:text-transform", text("uppercase")},
    {"fo:color", text("#112233")}, {"fo:font-size", point(12)}, {"fo:font-variant", text("small-caps")},
    {"fo:font-weight", text("bold")}, {"fo:font-style", text("italic")}, {"style:font-name", text("Arial")}});

INSTANTIATE_TEST_SUITE_P(Spans, SpanTest,
    ::testing::Values(
        SpanCase{"noKeys", [](auto &w) { w.openSpan(props({})); w.closeSpan(); }, "<tspan >\n</tspan>\n"},
        SpanCase{"allKeysInOrder", [](auto &w) { w.openSpan(AllSpanKeys); },
                 "<tspan font-family=\"Arial\" font-style=\"italic\" font-weight=\"bold\" font-variant=\"small-caps\" "
                 "font-size=\"12.0000\" fill=\"#112233\" text-transform=\"uppercase\" fill-opacity=\"0.2500\" "
                 "stroke-opacity=\"0.5000\" >\n"},
        SpanCase{"storedStyleReplacesOwn",
                 [](auto &w) {
                     w.defineCharacterStyle(props({{"librevenge:span-id", test::integer(3)}, {"fo:font-size", point(12)}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(3)}, {"fo:font-size", point(24)}, {"fo:color", text("red")}}));
                 },
                 "<tspan font-size=\"12.0000\" >\n"},
        SpanCase{"laterDefinitionReplaces",
                 [](auto &w) {
                     w.defineCharacterStyle(props({{"librevenge:span-id", test::integer(1)}, {"fo:font-weight", text("bold")}}));
                     w.defineCharacterStyle(props({{"librevenge:span-id", test::integer(1)}, {"fo:font-style", text("italic")}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(1)}}));
                 },
                 "<tspan font-style=\"italic\" >\n"},
        SpanCase{"unknownIdUsesOwn", [](auto &w) { w.openSpan(props({{"librevenge:span-id", test::integer(9)}, {"fo:color", text("red")}})); },
                 "<tspan fill=\"red\" >\n"},
        SpanCase{"styleWithoutIdIgnored",
                 [](auto &w) {
                     w.defineCharacterStyle(props({{"fo:color", text("red")}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(0)}}));
                 },
                 "<tspan >\n"},
        SpanCase{"fontNameInjection", [](auto &w) { w.openSpan(props({{"style:font-name", text("A\"/><script>alert(1)</script>")}})); },
                 "<tspan font-family=\"A&quot;/&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" >\n"},
        SpanCase{"textEscaped", [](auto &w) { w.insertText(librevenge::RVNGString("a<b")); }, "a&lt;b"},
        SpanCase{"emptyText", [](auto &w) { w.insertText(librevenge::RVNGString("")); }, ""},
        SpanCase{"insertionsRunTogether",
                 [](auto &w) {
                     w.insertText(librevenge::RVNGString("x"));
                     w.insertTab();
                     w.insertText(librevenge::RVNGString("y"));
                     w.insertSpace();
                     w.insertLineBreak();
                     w.insertText(librevenge::RVNGString("'&\""));
                 },
                 "x\ty \n&apos;&amp;&quot;"},
        SpanCase{"paragraphsListsFieldsLinksWriteNothing",
                 [](auto &w) {
                     const RVNGPropertyList any = props({{"fo:color", text("red")}, {"librevenge:span-id", test::integer(1)}});
                     w.openSpan(props({}));
                     w.closeSpan();
                     w.defineParagraphStyle(any);
                     w.closeParagraph();
                     w.openParagraph(any);
                     w.openOrderedListLevel(any);
                     w.openUnorderedListLevel(any);
                     w.openListElement(any);
                     w.insertField(any);
                     w.openLink(any);
                     w.closeLink();
                     w.closeListElement();
                     w.closeUnorderedListLevel();
                     w.closeOrderedListLevel();
                     w.openSpan(props({}));
                 },
                 "<tspan >\n</tspan>\n<tspan >\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CharacterStyles, OutliveThePage)
{
    test::WriterHarness harness;
    harness.writer.defineCharacterStyle(props({{"librevenge:span-id", test::integer(-2)}, {"fo:color", text("blue")}}));
    harness.writer.endPage();
    harness.writer.openSpan(props({{"librevenge:span-id", test::integer(-2)}}));
    EXPECT_EQ(harness.takeBody(), "<tspan fill=\"blue\" >\n");
}

} // namespace
} // namespace tessaly
