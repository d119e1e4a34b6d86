/*
 * Checks the markup the SVG writer produces for text: where a frame is anchored and rotated, which
 * attributes a span gets, how characters are escaped and how lines are kept apart. Most checks are
 * parameter tables, in which a row holds the input and the exact expected string, and one short
 * test body runs them all. A fresh harness per test keeps stored styles and line state from
 * leaking between cases. Several cases leave elements open on purpose, so their expected strings
 * have no closing tag.
 */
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
    // Becomes part of the gtest test name, so it has to be unique within its suite and made of
    // letters and digits.
    const char *name;
    RVNGPropertyList frame;
    // Holds the opening tag only; the test adds the closing tag, which is the same for all cases.
    std::string expected;
};

class TextAnchorTest : public ::testing::TestWithParam<AnchorCase>
{};

TEST_P(TextAnchorTest, PlacesFrameAtOneAnchor)
{
    test::WriterHarness harness;
    harness.writer.startTextObject(GetParam().frame);
    harness.writer.endTextObject();
    EXPECT_EQ(harness.takeBody(), GetParam().expected + "</text>\n");
}

// Starts from a frame at (1, 1) inches, 0.5 inches high, and adds the given properties. Width is
// left out, so a case that needs a centre must supply it.
RVNGPropertyList frame(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:height", inch(0.5)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// The anchor stays at the unrotated bottom left, (72, 108); the turn is expressed only by the
// transform about the centre.
std::string rotatedFrame(const char *degrees)
{
    // Frame of 2 by 0.5 inches at (1, 1): centre at (144, 90) points.
    return std::string("<text x=\"72.0000\" y=\"108.0000\" transform=\"rotate(") + degrees
        + ", 144.0000, 90.0000)\" xml:space=\"preserve\">";
}

// The frame spans y = 72 to 108 points, so top, middle and bottom give 72, 90 and 108, with bottom
// as the default. Bottom padding of 0.1 lifts the anchor by 7.2 points to 100.8. Padding counts as
// inches whatever its unit: point(0.25) shifts x by 18 points, to 90. A position needs both
// coordinates; with x alone the frame starts at the origin, and y = 36 is just the height of the
// bottom-aligned frame.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAnchorTest,
    ::testing::Values(
        AnchorCase{"noAlignmentIsBottom", frame({}), "<text x=\"72.0000\" y=\"108.0000\" xml:space=\"preserve\">"},
        AnchorCase{"top", frame({{"draw:textarea-vertical-align", text("top")}}),
                   "<text x=\"72.0000\" y=\"72.0000\" xml:space=\"preserve\">"},
        AnchorCase{"middle", frame({{"draw:textarea-vertical-align", text("middle")}}),
                   "<text x=\"72.0000\" y=\"90.0000\" xml:space=\"preserve\">"},
        AnchorCase{"bottomWithPadding",
                   frame({{"draw:textarea-vertical-align", text("bottom")}, {"fo:padding-bottom", generic(0.1)}}),
                   "<text x=\"72.0000\" y=\"100.8000\" xml:space=\"preserve\">"},
        AnchorCase{"paddingLeftInInches", frame({{"fo:padding-left", point(0.25)}}),
                   "<text x=\"90.0000\" y=\"108.0000\" xml:space=\"preserve\">"},
        AnchorCase{"xWithoutYStartsAtOrigin", props({{"svg:x", inch(1)}, {"svg:height", inch(0.5)}}),
                   "<text x=\"0.0000\" y=\"36.0000\" xml:space=\"preserve\">"},
        AnchorCase{"nothing", props({}), "<text x=\"0.0000\" y=\"0.0000\" xml:space=\"preserve\">"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RotationCase
{
    const char *name;
    // A double, so that NaN and infinity can be passed as well.
    double degrees;
    std::string expected;
};

class TextRotationTest : public ::testing::TestWithParam<RotationCase>
{};

TEST_P(TextRotationTest, RotatesAboutFrameCentre)
{
    test::WriterHarness harness;
    // The width of 2 inches puts the centre at x = 72 + 144 / 2 = 144. The text object is left
    // open, so the body ends after the opening tag.
    harness.writer.startTextObject(frame({{"svg:width", inch(2)}, {"librevenge:rotate", generic(GetParam().degrees)}}));
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

// Whole turns are taken off and the rest is brought into -180 to 180: 270 becomes -90 and 540
// becomes 180, while 180 and -180 keep their signs. Zero and values that are not finite give no
// transform. A full turn still writes one with 0.0000, so the check for zero must look at the
// angle as given, not at the reduced one.
INSTANTIATE_TEST_SUITE_P(Rotations, TextRotationTest,
                         ::testing::Values(RotationCase{"zeroNone", 0,
                                                        "<text x=\"72.0000\" y=\"108.0000\" xml:space=\"preserve\">"},
                                           RotationCase{"notANumberNone", std::numeric_limits<double>::quiet_NaN(),
                                                        "<text x=\"72.0000\" y=\"108.0000\" xml:space=\"preserve\">"},
                                           RotationCase{"infinityNone", std::numeric_limits<double>::infinity(),
                                                        "<text x=\"72.0000\" y=\"108.0000\" xml:space=\"preserve\">"},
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
    // Runs against a new writer with no text object started, so the expected string is just what
    // these calls write.
    Calls calls;
    std::string expected;
};

class SpanTest : public ::testing::TestWithParam<SpanCase>
{};

TEST_P(SpanTest, WritesSpansAndCharacterData)
{
    test::WriterHarness harness;
    GetParam().calls(harness.writer);
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

// Listed in the reverse of the expected attribute order, which is not alphabetical either, so the
// order in the output has to come from the writer. Opacities come out as fractions: percent(0.5)
// gives 0.5000.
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
                     // The space after the tag name is written even when no attribute follows, and
                     // other expected strings depend on it.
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
                // A stored style takes the place of the span's own properties as a whole; nothing
                // is merged. Size 24 gives way to 12, and the red fill disappears although the
                // style sets no colour.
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
                     // Same id as above: the second definition drops the first one entirely, so
                     // bold is gone and only italic remains.
                     w.defineCharacterStyle(
                         props({{"librevenge:span-id", test::integer(1)}, {"fo:font-style", text("italic")}}));
                     w.openSpan(props({{"librevenge:span-id", test::integer(1)}}));
                 },
                 "<tspan font-style=\"italic\" >"},
        SpanCase{"unknownIdUsesOwn",
                 [](auto &w) {
                     // No style was defined for id 9, so the span falls back to its own colour.
                     w.openSpan(props({{"librevenge:span-id", test::integer(9)}, {"fo:color", text("red")}}));
                 },
                 "<tspan fill=\"red\" >"},
        SpanCase{"styleWithoutIdIgnored",
                 [](auto &w) {
                     w.defineCharacterStyle(props({{"fo:color", text("red")}}));
                     // Asks for id 0 to show that a style without an id is not filed under 0;
                     // otherwise this span would turn red.
                     w.openSpan(props({{"librevenge:span-id", test::integer(0)}}));
                 },
                 "<tspan >"},
        SpanCase{"fontNameInjection",
                 [](auto &w) {
                     // The quote and angle brackets come out as entities, so the whole name stays
                     // inside the attribute value. The single quotes around it make it one CSS
                     // string.
                     w.openSpan(props({{"style:font-name", text("A\"/><script>alert(1)</script>")}}));
                 },
                 "<tspan font-family=\"&apos;A&quot;/&gt;&lt;script&gt;alert(1)&lt;/script&gt;&apos;, sans-serif\" >"},
        SpanCase{"textEscaped", [](auto &w) { w.insertText(librevenge::RVNGString("a<b")); }, "a&lt;b"},
        SpanCase{"emptyText", [](auto &w) { w.insertText(librevenge::RVNGString("")); }, ""},
        SpanCase{"insertionsRunTogether",
                 [](auto &w) {
                     // Tab, space and line break become the plain characters, with no element of
                     // their own, and both kinds of quotes are escaped in character data too.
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
                     const RVNGPropertyList any =
                         props({{"fo:color", text("red")}, {"librevenge:span-id", test::integer(1)}});
                     // The empty spans before and after the calls frame the output: anything
                     // written in between would show up between them. There is just one
                     // openParagraph here, so no space separating lines is due.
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
                 "<tspan ></tspan><tspan >"}),
    [](const auto &info) { return std::string(info.param.name); });

// A frame of two lines, "Blue " + "song" and "bird", as libcdr reports it:
// runs meet with nothing between them, lines are a space apart, and the
// text element keeps every space for librsvg as for the web engine.
TEST(TextRuns, KeepTheirSpacesAndLinesStayApart)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTextObject(props({{"svg:x", inch(1)}, {"svg:y", inch(1)}}));
    // The flag marks runs that begin a line. "song" continues the first line, so no paragraph is
    // opened for it and it follows "Blue " directly.
    const std::pair<const char *, bool> runs[] = {{"Blue ", true}, {"song", false}, {"bird", true}};
    for (const auto &[run, startsLine] : runs) {
        // Earlier paragraphs are not closed before the next one opens. The second line still gets
        // its separating space, placed between the spans; without it the text would read
        // "songbird".
        if (startsLine)
            writer.openParagraph(props({}));
        writer.openSpan(props({}));
        writer.insertText(librevenge::RVNGString(run));
        writer.closeSpan();
    }
    writer.closeParagraph();
    writer.endTextObject();
    EXPECT_EQ(harness.takeBody(),
              "<text x=\"72.0000\" y=\"72.0000\" xml:space=\"preserve\">"
              "<tspan >Blue </tspan><tspan >song</tspan> <tspan >bird</tspan></text>\n");
}

// Whether a line came before must be forgotten between frames. If it carried over, the second
// frame would contain " x" instead of "x".
TEST(TextRuns, FirstLineOfEveryFrameHasNoLeadingSpace)
{
    test::WriterHarness harness;
    for (int frame = 0; frame < 2; ++frame) {
        harness.writer.startTextObject(props({}));
        harness.writer.openParagraph(props({}));
        harness.writer.insertText(librevenge::RVNGString("x"));
        harness.writer.closeParagraph();
        harness.writer.endTextObject();
    }
    const std::string frame = "<text x=\"0.0000\" y=\"0.0000\" xml:space=\"preserve\">x</text>\n";
    EXPECT_EQ(harness.takeBody(), frame + frame);
}

struct FamilyCase
{
    const char *name;
    const char *fontName;
    // The attribute value as it appears in the markup, after both CSS quoting and XML escaping.
    const char *expected;
};

class FontFamilyTest : public ::testing::TestWithParam<FamilyCase>
{};

// Only the opening tag is compared, since the span is never closed.
TEST_P(FontFamilyTest, EndsWithTheGenericFamilyThatFits)
{
    test::WriterHarness harness;
    harness.writer.openSpan(props({{"style:font-name", text(GetParam().fontName)}}));
    EXPECT_EQ(harness.takeBody(), std::string("<tspan font-family=\"") + GetParam().expected + "\" >");
}

// The generic family follows from the name, ignoring case but keeping its spelling: TIMES gets
// serif, while "Microsoft Sans Serif" stays sans-serif. Names that are not plain CSS identifiers
// are quoted: parentheses, a leading digit, or a doubled space that CSS would collapse. A font
// called serif is quoted so that it is not read as the keyword. Letters outside ASCII need no
// quotes. Escaping runs in two steps: CSS puts a backslash before a quote or backslash, then XML
// turns the quote into an entity. An empty name leaves the generic family alone, without a comma.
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
                      FamilyCase{"emptyNameGenericOnly", "", "sans-serif"}),
    [](const auto &info) { return std::string(info.param.name); });

// Ending a page must not clear the stored styles, since a later span can still refer to them. The
// negative id shows that ids are not limited to zero and above.
TEST(CharacterStyles, OutliveThePage)
{
    test::WriterHarness harness;
    harness.writer.defineCharacterStyle(props({{"librevenge:span-id", test::integer(-2)}, {"fo:color", text("blue")}}));
    harness.writer.endPage();
    harness.writer.openSpan(props({{"librevenge:span-id", test::integer(-2)}}));
    EXPECT_EQ(harness.takeBody(), "<tspan fill=\"blue\" >");
}

} // namespace
} // namespace tessaly
