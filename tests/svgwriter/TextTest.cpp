/*
 * Pins down the exact SVG written for text: where the lines of a frame start, how a frame is
 * rotated, which attributes a span gets and how characters are escaped. Each test drives a fresh
 * writer through calls in the order an importer would make them, frame, paragraph, span, then
 * text, though many leave out the outer levels. The whole body is compared with a literal string,
 * so a changed space or attribute order fails as well. Tests that check line positions set
 * fixed-width metrics first, which lets the baselines be worked out by hand.
 */
#include "FixedWidthMetrics.h"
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
    // Lengths mix units on purpose: paddings count as inches even when the property carries
    // another unit, so point(0.25) on the left moves x by 18 pt, from 72 to 90. A position needs
    // both svg:x and svg:y; with x alone the line starts at the origin.
    RVNGPropertyList frame;
    // Only the opening tspan of the line; the test adds the text element, the "x" and the closing
    // tags around it.
    std::string expected;
};

class TextAnchorTest : public ::testing::TestWithParam<AnchorCase>
{};

// A one-line frame of "x" in a 12 pt face rising 9 pt above its baseline
// and falling 3 pt below it.
TEST_P(TextAnchorTest, PlacesTheFirstLineInTheFrame)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    // The writer is given the address, so the metrics have to stay alive while text is being
    // written.
    harness.writer.setTextMetrics(&metrics);
    harness.writer.startTextObject(GetParam().frame);
    // The paragraph is what brings in the positioned tspan; a frame without one is written as an
    // empty text element, as the rotation cases show.
    harness.writer.openParagraph(props({}));
    harness.writer.insertText(librevenge::RVNGString("x"));
    harness.writer.closeParagraph();
    harness.writer.endTextObject();
    // Baselines in the table count from the frame's top at 72 pt. Top gives 72 + 9 = 81, middle
    // gives 72 + (36 - 12) / 2 + 9 = 93, and bottom with 0.1 inch of padding gives 72 + 36 - 7.2 -
    // 12 + 9 = 97.8.
    EXPECT_EQ(harness.takeBody(), "<text xml:space=\"preserve\">" + GetParam().expected + "x</tspan></text>\n");
}

// Builds the frame shared by the anchor and rotation cases and adds the extra properties to it.
// The base has no width, which the anchor cases do not need; the rotation test adds one because
// the centre depends on it.
RVNGPropertyList frame(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:height", inch(0.5)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// Takes the angle as a string so that the four decimals are part of what is compared. The centre
// is fixed, so this fits only the 2 by 0.5 inch frame that the rotation test builds.
std::string rotatedFrame(const char *degrees)
{
    // Frame of 2 by 0.5 inches at (1, 1): centre at (144, 90) points.
    return std::string("<text transform=\"rotate(") + degrees
        + ", 144.0000, 90.0000)\" xml:space=\"preserve\"></text>\n";
}

// The frame is 0.5 inch (36 pt) high; its line 12 pt.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAnchorTest,
    ::testing::Values(AnchorCase{"noAlignmentIsTop", frame({}), "<tspan x=\"72.0000\" y=\"81.0000\">"},
                      AnchorCase{"top", frame({{"draw:textarea-vertical-align", text("top")}}),
                                 "<tspan x=\"72.0000\" y=\"81.0000\">"},
                      AnchorCase{"middle", frame({{"draw:textarea-vertical-align", text("middle")}}),
                                 "<tspan x=\"72.0000\" y=\"93.0000\">"},
                      AnchorCase{"bottomWithPadding",
                                 frame({{"draw:textarea-vertical-align", text("bottom")},
                                        {"fo:padding-bottom", generic(0.1)}}),
                                 "<tspan x=\"72.0000\" y=\"97.8000\">"},
                      AnchorCase{"paddingLeftInInches", frame({{"fo:padding-left", point(0.25)}}),
                                 "<tspan x=\"90.0000\" y=\"81.0000\">"},
                      AnchorCase{"xWithoutYStartsAtOrigin", props({{"svg:x", inch(1)}, {"svg:height", inch(0.5)}}),
                                 "<tspan x=\"0.0000\" y=\"9.0000\">"},
                      AnchorCase{"nothing", props({}), "<tspan x=\"0.0000\" y=\"9.0000\">"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RotationCase
{
    const char *name;
    // The angle as handed to the writer, before whole turns are taken off.
    double degrees;
    std::string expected;
};

class TextRotationTest : public ::testing::TestWithParam<RotationCase>
{};

TEST_P(TextRotationTest, RotatesAboutFrameCentre)
{
    test::WriterHarness harness;
    // Neither a paragraph nor endTextObject follows, yet the expected strings end in the closing
    // tag: a frame left open still has to come out closed.
    harness.writer.startTextObject(frame({{"svg:width", inch(2)}, {"librevenge:rotate", generic(GetParam().degrees)}}));
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

// Whole turns are dropped and anything above 180 moves down by 360: 540 becomes 180 and 270
// becomes -90, while 180 and -180 keep their signs. An angle of 0, NaN or infinity writes no
// transform at all, but 360 still writes one, with the angle reduced to 0.
INSTANTIATE_TEST_SUITE_P(Rotations, TextRotationTest,
                         ::testing::Values(RotationCase{"zeroNone", 0, "<text xml:space=\"preserve\"></text>\n"},
                                           RotationCase{"notANumberNone", std::numeric_limits<double>::quiet_NaN(),
                                                        "<text xml:space=\"preserve\"></text>\n"},
                                           RotationCase{"infinityNone", std::numeric_limits<double>::infinity(),
                                                        "<text xml:space=\"preserve\"></text>\n"},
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
    // Runs against a writer with no page or frame started, so that the expected string holds
    // nothing but what these calls write.
    Calls calls;
    std::string expected;
};

class SpanTest : public ::testing::TestWithParam<SpanCase>
{};

TEST_P(SpanTest, WritesSpansAndCharacterData)
{
    test::WriterHarness harness;
    GetParam().calls(harness.writer);
    // Spans that a case leaves open are not closed for it, which is why many expected strings have
    // no closing tspan.
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

// Listed in the reverse of the attribute order that allKeysInOrder expects, so that the order must
// come from the writer and not from this list.
const RVNGPropertyList AllSpanKeys = props({{"svg:stroke-opacity", test::percent(0.5)},
                                            {"svg:fill-opacity", test::percent(0.25)},
                                            {"fo:text-transform", text("uppercase")},
                                            {"fo:color", text("#112233")},
                                            {"fo:font-size", point(12)},
                                            {"fo:font-variant", text("small-caps")},
                                            {"fo:font-weight", text("bold")},
                                            {"fo:font-style", text("italic")},
                                            {"style:font-name", text("Arial")}});

INSTANTIATE_TEST_SUITE_P(
    Spans, SpanTest,
    ::testing::Values(
        SpanCase{"noKeys",
                 [](auto &w) {
                     w.openSpan(props({}));
                     w.closeSpan();
                 },
                 "<tspan ></tspan>"},
        SpanCase{"allKeysInOrder", [](auto &w) { w.openSpan(AllSpanKeys); },
                 "<tspan font-family=\"Arial, sans-serif\" font-style=\"italic\" font-weight=\"bold\" "
                 "font-variant=\"small-caps\" "
                 "font-size=\"12.0000\" fill=\"#112233\" text-transform=\"uppercase\" fill-opacity=\"0.2500\" "
                 "stroke-opacity=\"0.5000\" >"},
        SpanCase{
            "storedStyleReplacesOwn",
            [](auto &w) {
                // The stored style takes the place of the span's own properties as a whole: the
                // size stays 12 and not 24, and the red fill is gone although the style has no
                // colour.
                w.defineCharacterStyle(props({{"librevenge:span-id", test::integer(3)}, {"fo:font-size", point(12)}}));
                w.openSpan(props({{"librevenge:span-id", test::integer(3)},
                                  {"fo:font-size", point(24)},
                                  {"fo:color", text("red")}}));
            },
            "<tspan font-size=\"12.0000\" >"},
        SpanCase{"laterDefinitionReplaces",
                 [](auto &w) {
                     w.defineCharacterStyle(
                         props({{"librevenge:span-id", test::integer(1)}, {"fo:font-weight", text("bold")}}));
                     // A second definition under the same id is not merged with the first, so the
                     // bold weight is missing from the expected tag.
                     w.defineCharacterStyle(
                         props({{"librevenge:span-id", test::integer(1)}, {"fo:font-style", text("italic")}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(1)}}));
                 },
                 "<tspan font-style=\"italic\" >"},
        SpanCase{"unknownIdUsesOwn",
                 [](auto &w) {
                     // Nothing was defined under id 9, so the span falls back to its own
                     // properties.
                     w.openSpan(props({{"librevenge:span-id", test::integer(9)}, {"fo:color", text("red")}}));
                 },
                 "<tspan fill=\"red\" >"},
        SpanCase{"styleWithoutIdIgnored",
                 [](auto &w) {
                     // A style without an id must not be filed under 0, or the span opened next
                     // would pick up the red fill.
                     w.defineCharacterStyle(props({{"fo:color", text("red")}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(0)}}));
                 },
                 "<tspan >"},
        SpanCase{"fontNameInjection",
                 [](auto &w) {
                     // Two layers are at work: the name has characters that a bare CSS family name
                     // cannot hold, so it is put in single quotes, and then the whole value is
                     // escaped for XML. The markup in the name ends up as plain text inside the
                     // attribute.
                     w.openSpan(props({{"style:font-name", text("A\"/><script>alert(1)</script>")}}));
                 },
                 "<tspan font-family=\"&apos;A&quot;/&gt;&lt;script&gt;alert(1)&lt;/script&gt;&apos;, sans-serif\" >"},
        SpanCase{"textEscaped", [](auto &w) { w.insertText(librevenge::RVNGString("a<b")); }, "a&lt;b"},
        SpanCase{"emptyText", [](auto &w) { w.insertText(librevenge::RVNGString("")); }, ""},
        SpanCase{"insertionsRunTogether",
                 [](auto &w) {
                     w.insertText(librevenge::RVNGString("x"));
                     // Tabs, spaces and line breaks are written as plain characters, not as
                     // elements, so they join the text on either side.
                     w.insertTab();
                     w.insertText(librevenge::RVNGString("y"));
                     w.insertSpace();
                     w.insertLineBreak();
                     w.insertText(librevenge::RVNGString("'&\""));
                 },
                 "x\ty \n&apos;&amp;&quot;"},
        SpanCase{"paragraphsListsFieldsLinksWriteNothing",
                 [](auto &w) {
                     // Carries a colour and a span id, so a call that wrongly treated it as span
                     // properties would show up in the output.
                     const RVNGPropertyList any =
                         props({{"fo:color", text("red")}, {"librevenge:span-id", test::integer(1)}});
                     w.openSpan(props({}));
                     w.closeSpan();
                     w.defineParagraphStyle(any);
                     // Closes a paragraph that was never opened, which must write nothing. Outside
                     // a text frame the openParagraph below writes nothing either, unlike the
                     // paragraphs in the anchor tests.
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
                     // The empty tag shows that the colour passed to the paragraph, list and link
                     // calls did not carry over to a later span.
                     w.openSpan(props({}));
                 },
                 "<tspan ></tspan><tspan >"}),
    [](const auto &info) { return std::string(info.param.name); });

// A frame of two lines, "Blue " + "song" and "bird", as libcdr reports it:
// runs meet with nothing between them, each line starts its own tspan, and
// the text element keeps every space for librsvg as for the web engine.
TEST(TextRuns, KeepTheirSpacesAndLinesStartLines)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    harness.writer.setTextMetrics(&metrics);
    auto &writer = harness.writer;
    writer.startTextObject(props({{"svg:x", inch(1)}, {"svg:y", inch(1)}}));
    // The flag marks runs that start a line; "song" has none and so continues the line of "Blue ".
    const std::pair<const char *, bool> runs[] = {{"Blue ", true}, {"song", false}, {"bird", true}};
    for (const auto &[run, startsLine] : runs) {
        // The first paragraph is not closed before the second opens, so openParagraph itself has
        // to end the line before it. The closeParagraph after the loop closes only the last one.
        if (startsLine)
            writer.openParagraph(props({}));
        writer.openSpan(props({}));
        writer.insertText(librevenge::RVNGString(run));
        writer.closeSpan();
    }
    writer.closeParagraph();
    writer.endTextObject();
    // The first baseline is 72 + 9 = 81. The second lies 15.6 pt lower, 1.3 times the 12 pt size,
    // at 96.6. The space after "Blue" stays inside its own span.
    EXPECT_EQ(harness.takeBody(),
              "<text xml:space=\"preserve\"><tspan x=\"72.0000\" y=\"81.0000\">"
              "<tspan >Blue </tspan><tspan >song</tspan></tspan><tspan x=\"72.0000\" y=\"96.6000\">"
              "<tspan >bird</tspan></tspan></text>\n");
}

// Uses one writer for two frames: if the line position were carried over, the second frame would
// start below the 9 pt baseline of the first.
TEST(TextRuns, EveryFrameStartsItsOwnLines)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    harness.writer.setTextMetrics(&metrics);
    for (int frame = 0; frame < 2; ++frame) {
        harness.writer.startTextObject(props({}));
        harness.writer.openParagraph(props({}));
        harness.writer.insertText(librevenge::RVNGString("x"));
        harness.writer.closeParagraph();
        harness.writer.endTextObject();
    }
    // Hides the helper function of the same name, which is not needed here because the frames have
    // no properties and start at the origin.
    const std::string frame = "<text xml:space=\"preserve\"><tspan x=\"0.0000\" y=\"9.0000\">x</tspan></text>\n";
    EXPECT_EQ(harness.takeBody(), frame + frame);
}

struct FamilyCase
{
    const char *name;
    const char *fontName;
    // The attribute's value after XML escaping, so a quote around a family name appears as &apos;.
    const char *expected;
};

class FontFamilyTest : public ::testing::TestWithParam<FamilyCase>
{};

TEST_P(FontFamilyTest, EndsWithTheGenericFamilyThatFits)
{
    test::WriterHarness harness;
    harness.writer.openSpan(props({{"style:font-name", text(GetParam().fontName)}}));
    // The span is left open, so the body is the opening tag and nothing else.
    EXPECT_EQ(harness.takeBody(), std::string("<tspan font-family=\"") + GetParam().expected + "\" >");
}

// Families are matched without regard to case, and "Sans Serif" must not count as serif. Names are
// quoted where CSS would misread them bare: a leading digit, parentheses, a doubled space that
// would collapse, or "serif", which would mean the generic family. Inside the quotes, a quote or
// backslash gets a backslash before it. "Script" counts as a word of its own or with a capital
// inside a joined name, so CommercialScript is cursive but Manuscripta is not.
INSTANTIATE_TEST_SUITE_P(
    FontFamilies, FontFamilyTest,
    ::testing::Values(FamilyCase{"arial", "Arial", "Arial, sans-serif"},
                      FamilyCase{"calibri", "Calibri", "Calibri, sans-serif"},
                      FamilyCase{"myriad", "Myriad Pro", "Myriad Pro, sans-serif"},
                      FamilyCase{"timesNewRoman", "Times New Roman", "Times New Roman, serif"},
                      FamilyCase{"timesPostScriptName", "TimesNewRomanPSMT", "TimesNewRomanPSMT, serif"},
                      FamilyCase{"cambria", "Cambria", "Cambria, serif"},
                      FamilyCase{"garamond", "Adobe Garamond Pro", "Adobe Garamond Pro, serif"},
                      FamilyCase{"georgia", "Georgia", "Georgia, serif"},
                      FamilyCase{"courierNew", "Courier New", "Courier New, monospace"},
                      FamilyCase{"consolas", "Consolas", "Consolas, monospace"},
                      FamilyCase{"sansSerifIsNotSerif", "Microsoft Sans Serif", "Microsoft Sans Serif, sans-serif"},
                      FamilyCase{"gothicIsSans", "Century Gothic", "Century Gothic, sans-serif"},
                      FamilyCase{"caseIgnored", "TIMES", "TIMES, serif"},
                      FamilyCase{"cyrillicName", "\xD0\x90\xD1\x80\xD1\x96\xD0\xB0\xD0\xBB",
                                 "\xD0\x90\xD1\x80\xD1\x96\xD0\xB0\xD0\xBB, sans-serif"},
                      FamilyCase{"parenthesesQuoted", "Arial (TT)", "&apos;Arial (TT)&apos;, sans-serif"},
                      FamilyCase{"leadingDigitQuoted", "3D Font", "&apos;3D Font&apos;, sans-serif"},
                      FamilyCase{"doubledSpaceQuoted", "Arial  Black", "&apos;Arial  Black&apos;, sans-serif"},
                      FamilyCase{"genericNameQuoted", "serif", "&apos;serif&apos;, serif"},
                      FamilyCase{"quoteAndBackslashEscaped", "it's\\", "&apos;it\\&apos;s\\\\&apos;, sans-serif"},
                      FamilyCase{"emptyNameGenericOnly", "", "sans-serif"},
                      // Script faces: Dancing Script stands in before the generic family.
                      FamilyCase{"brushScript", "Brush Script MT", "Brush Script MT, Dancing Script, cursive"},
                      FamilyCase{"scriptJoinedToItsName", "CommercialScript BT",
                                 "CommercialScript BT, Dancing Script, cursive"},
                      FamilyCase{"handwriting", "Lucida Handwriting", "Lucida Handwriting, Dancing Script, cursive"},
                      FamilyCase{"pristina", "Pristina", "Pristina, Dancing Script, cursive"},
                      FamilyCase{"standInItself", "Dancing Script", "Dancing Script, cursive"},
                      FamilyCase{"scriptInsideAWordIsNotScript", "Manuscripta", "Manuscripta, sans-serif"}),
    [](const auto &info) { return std::string(info.param.name); });

// Definitions belong to the writer and not to a page, so a style defined before endPage must still
// be found afterwards.
TEST(CharacterStyles, OutliveThePage)
{
    test::WriterHarness harness;
    // A negative id is as good a key as any other; only a missing id makes a definition count for
    // nothing.
    harness.writer.defineCharacterStyle(props({{"librevenge:span-id", test::integer(-2)}, {"fo:color", text("blue")}}));
    harness.writer.endPage();
    // The span has no properties besides the id, so the blue fill can only come from the stored
    // style.
    harness.writer.openSpan(props({{"librevenge:span-id", test::integer(-2)}}));
    EXPECT_EQ(harness.takeBody(), "<tspan fill=\"blue\" >");
}

} // namespace
} // namespace tessaly
