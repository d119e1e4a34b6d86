#include "FixedWidthMetrics.h"
#include "WriterHarness.h"

#include "conversion/svgwriter/FontconfigMetrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::generic;
using test::inch;
using test::point;
using test::props;
using test::text;

// What a frame holds, written as libcdr calls it: "|" starts a paragraph
// ("|<center>" gives it that fo:text-align), "\n" is a line break, "{20}"
// starts a run of that size in points (10 until then).
using Content = const char *;

void feed(RVNGSVGDrawingGenerator &writer, const RVNGPropertyList &frame, const std::string &content)
{
    writer.startTextObject(frame);
    std::string run;
    double size = 10;
    bool spanOpen = false;
    auto flush = [&] {
        if (!run.empty()) {
            if (!spanOpen) {
                writer.openSpan(props({{"fo:font-size", point(size)}}));
                spanOpen = true;
            }
            writer.insertText(librevenge::RVNGString(run.c_str()));
            run.clear();
        }
    };
    auto closeRun = [&] {
        flush();
        if (spanOpen)
            writer.closeSpan();
        spanOpen = false;
    };
    for (size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '|') {
            closeRun();
            RVNGPropertyList paragraph;
            if (i + 1 < content.size() && content[i + 1] == '<') {
                const size_t end = content.find('>', i);
                paragraph.insert("fo:text-align", content.substr(i + 2, end - i - 2).c_str());
                i = end;
            }
            writer.openParagraph(paragraph);
        } else if (c == '\n') {
            flush();
            writer.insertLineBreak();
        } else if (c == '{') {
            closeRun();
            const size_t end = content.find('}', i);
            size = std::stod(content.substr(i + 1, end - i - 1));
            i = end;
        } else {
            run += c;
        }
    }
    closeRun();
    writer.endTextObject();
}

// A frame of 1 by 0.5 inches at (1, 1) inch: left 72, top 72, right 144,
// bottom 108 points.
RVNGPropertyList frame(std::initializer_list<std::pair<const char *, test::Value>> extra = {})
{
    RVNGPropertyList list =
        props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", inch(1)}, {"svg:height", inch(0.5)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// One laid-out line: its position, anchor and runs ("10:text" each).
std::string line(const char *x, const char *y, std::vector<std::string> runs, const char *anchor = nullptr)
{
    std::string out = std::string("<tspan x=\"") + x + "\" y=\"" + y + '"';
    if (anchor)
        out += std::string(" text-anchor=\"") + anchor + '"';
    out += '>';
    for (const std::string &run : runs) {
        const size_t colon = run.find(':');
        out += "<tspan font-size=\"" + run.substr(0, colon) + ".0000\" >" + run.substr(colon + 1) + "</tspan>";
    }
    return out + "</tspan>";
}

std::string textOf(std::vector<std::string> lines)
{
    std::string out = "<text xml:space=\"preserve\">";
    for (const std::string &l : lines)
        out += l;
    return out + "</text>\n";
}

struct LayoutCase
{
    const char *name;
    RVNGPropertyList frame;
    std::string content;
    std::string expected;
};

class LineLayoutTest : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(LineLayoutTest, SetsEveryLineInItsOwnTspan)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    harness.writer.setTextMetrics(&metrics);
    feed(harness.writer, GetParam().frame, GetParam().content);
    EXPECT_EQ(harness.takeBody(), GetParam().expected);
}

// 10 pt runs: characters 5 pt wide, first baseline 7.5 pt below the top,
// 13 pt from baseline to baseline.
INSTANTIATE_TEST_SUITE_P(
    LineLayout, LineLayoutTest,
    ::testing::Values(
        LayoutCase{"oneLineFirstBaselineOneAscentBelowTop", frame(), "|ab",
                   textOf({line("72.0000", "79.5000", {"10:ab"})})},
        LayoutCase{"paragraphsStartLines", frame(), "|one|two|three",
                   textOf({line("72.0000", "79.5000", {"10:one"}), line("72.0000", "92.5000", {"10:two"}),
                           line("72.0000", "105.5000", {"10:three"})})},
        LayoutCase{"lineBreakStartsLine", frame(), "|one\ntwo",
                   textOf({line("72.0000", "79.5000", {"10:one"}), line("72.0000", "92.5000", {"10:two"})})},
        LayoutCase{"textWithoutParagraphIsOneLine", frame(), "ab", textOf({line("72.0000", "79.5000", {"10:ab"})})},
        // The second line's 20 pt run sets its distance from the first
        // (26 pt) and the first line's ascent is its own largest run's.
        LayoutCase{
            "largestRunSetsLineHeight", frame(), "|{10}a{20}b|{10}c{20}d",
            textOf({line("72.0000", "87.0000", {"10:a", "20:b"}), line("72.0000", "113.0000", {"10:c", "20:d"})})},
        LayoutCase{"emptyParagraphKeepsItsHeight", frame(), "|a||b",
                   textOf({line("72.0000", "79.5000", {"10:a"}), line("72.0000", "105.5000", {"10:b"})})},
        LayoutCase{"centreAtFrameCentre", frame(), "|<center>ab",
                   textOf({line("108.0000", "79.5000", {"10:ab"}, "middle")})},
        LayoutCase{"endAtFrameRight", frame(), "|<end>ab", textOf({line("144.0000", "79.5000", {"10:ab"}, "end")})},
        LayoutCase{"rightAtFrameRight", frame(), "|<right>ab", textOf({line("144.0000", "79.5000", {"10:ab"}, "end")})},
        LayoutCase{"leftAtFrameLeft", frame(), "|<left>ab", textOf({line("72.0000", "79.5000", {"10:ab"})})},
        LayoutCase{"justifySetAsStart", frame(), "|<justify>ab", textOf({line("72.0000", "79.5000", {"10:ab"})})},
        LayoutCase{"eachParagraphItsOwnAlignment", frame(), "|<center>a|<end>b|c",
                   textOf({line("108.0000", "79.5000", {"10:a"}, "middle"),
                           line("144.0000", "92.5000", {"10:b"}, "end"), line("72.0000", "105.5000", {"10:c"})})},
        // Padding of 0.1 inch (7.2 pt) on every side.
        LayoutCase{
            "paddingInsetsLinesAndCentre",
            frame({{"fo:padding-left", generic(0.1)},
                   {"fo:padding-right", generic(0.1)},
                   {"fo:padding-top", generic(0.1)}}),
            "|<center>ab|<end>cd",
            textOf({line("108.0000", "86.7000", {"10:ab"}, "middle"), line("136.8000", "99.7000", {"10:cd"}, "end")})},
        // One line is 10 pt high (7.5 up, 2.5 down); the frame 36 pt.
        LayoutCase{"verticalMiddleCentresTheBlock", frame({{"draw:textarea-vertical-align", text("middle")}}), "|ab",
                   textOf({line("72.0000", "92.5000", {"10:ab"})})},
        LayoutCase{"verticalBottomSetsTheBlockOnTheBottom", frame({{"draw:textarea-vertical-align", text("bottom")}}),
                   "|ab|cd", textOf({line("72.0000", "92.5000", {"10:ab"}), line("72.0000", "105.5000", {"10:cd"})})},
        LayoutCase{"verticalBottomAbovePadding",
                   frame({{"draw:textarea-vertical-align", text("bottom")}, {"fo:padding-bottom", generic(0.1)}}),
                   "|ab", textOf({line("72.0000", "98.3000", {"10:ab"})})},
        LayoutCase{"verticalTop", frame({{"draw:textarea-vertical-align", text("top")}}), "|ab",
                   textOf({line("72.0000", "79.5000", {"10:ab"})})},
        // 72 pt wide: "aaaa bbbb cccc" is 70 pt, one word more is 95.
        LayoutCase{
            "wrapsAtTheFrameWidth", frame(), "|aaaa bbbb cccc dddd eeee",
            textOf({line("72.0000", "79.5000", {"10:aaaa bbbb cccc"}), line("72.0000", "92.5000", {"10:dddd eeee"})})},
        LayoutCase{"wrappedLinesKeepTheirAlignment", frame(), "|<center>aaaa bbbb cccc dddd",
                   textOf({line("108.0000", "79.5000", {"10:aaaa bbbb cccc"}, "middle"),
                           line("108.0000", "92.5000", {"10:dddd"}, "middle")})},
        LayoutCase{"wrapsAtHyphen", frame(), "|aaaaaaaa-bbbbbbbb",
                   textOf({line("72.0000", "79.5000", {"10:aaaaaaaa-"}), line("72.0000", "92.5000", {"10:bbbbbbbb"})})},
        // A word split between two runs is one word: it moves as a whole.
        LayoutCase{"wordAcrossRunsMovesWhole", frame(), "|aaaa bbbb cccc{10}cc dd",
                   textOf({line("72.0000", "79.5000", {"10:aaaa bbbb"}),
                           line("72.0000", "92.5000", {"10:cccc", "10:cc dd"})})},
        LayoutCase{"longWordRunsOver", frame(), "|ab WWWWWWWWWW cd",
                   textOf({line("72.0000", "79.5000", {"10:ab"}), line("72.0000", "92.5000", {"10:WWWWWWWWWW"}),
                           line("72.0000", "105.5000", {"10:cd"})})},
        // "aaaa bbbb" measures 45 pt; a frame drawn as its bounding box
        // where the face measured a little narrower, half a point less.
        LayoutCase{
            "roundingDifferenceDoesNotWrap",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(44.5)}, {"svg:height", point(36)}}),
            "|aaaa bbbb", textOf({line("72.0000", "79.5000", {"10:aaaa bbbb"})})},
        LayoutCase{
            "justOverTheToleranceWraps",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(42.5)}, {"svg:height", point(36)}}),
            "|aaaa bbbb", textOf({line("72.0000", "79.5000", {"10:aaaa"}), line("72.0000", "92.5000", {"10:bbbb"})})},
        // A frame as high as its two lines (23 pt) is their own box: set in a
        // face far wider than the one it was drawn in, they stay two lines.
        LayoutCase{
            "frameOfItsOwnLinesNeverWraps",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(20)}, {"svg:height", point(23)}}),
            "|aaaa bbbb|cccc dddd",
            textOf({line("72.0000", "79.5000", {"10:aaaa bbbb"}), line("72.0000", "92.5000", {"10:cccc dddd"})})},
        // Frames that are their text's own box as CorelDRAW measures
        // artistic text, the box of its ink (10 pt: capitals 7.16 pt high,
        // x-height 5.19, descenders 2.12): one line stands on the bottom,
        // raised by what reaches below the baseline.
        LayoutCase{
            "inkBoxOfCapitalsBaselineOnTheBottom",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(10)}, {"svg:height", point(7.16)}}),
            "|AB", textOf({line("72.0000", "79.1600", {"10:AB"})})},
        LayoutCase{
            "inkBoxWithDescenderRaisesTheBaseline",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(10)}, {"svg:height", point(9.28)}}),
            "|Ag", textOf({line("72.0000", "79.1600", {"10:Ag"})})},
        // Two lines in a box of their ink 20 pt high: from the x-height of
        // "ace" to the descender of "gy" the lines share what is left.
        LayoutCase{
            "inkBoxOfTwoLinesFillsIt",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(20)}, {"svg:height", point(20)}}),
            "|ace|gy", textOf({line("72.0000", "77.1900", {"10:ace"}), line("72.0000", "89.8800", {"10:gy"})})},
        // 12 pt wide and 50 high: the box of "aaaa bbbb" turned upright.
        LayoutCase{"quarterTurnedBoxDoesNotWrap",
                   props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(12)}, {"svg:height", point(50)}}),
                   "|aaaa bbbb", textOf({line("72.0000", "79.5000", {"10:aaaa bbbb"})})},
        LayoutCase{
            "narrowTallColumnWraps",
            props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(25)}, {"svg:height", point(200)}}),
            "|aaaa bbbb", textOf({line("72.0000", "79.5000", {"10:aaaa"}), line("72.0000", "92.5000", {"10:bbbb"})})},
        LayoutCase{"frameHalfALineTallerWraps",
                   props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(20)}, {"svg:height", point(28)}}),
                   "|aaaa bbbb",
                   textOf({line("72.0000", "79.5000", {"10:aaaa"}), line("72.0000", "92.5000", {"10:bbbb"})})},
        LayoutCase{"frameWithoutWidthNeverWraps", props({{"svg:x", inch(1)}, {"svg:y", inch(1)}}),
                   "|aaaa bbbb cccc dddd eeee ffff",
                   textOf({line("72.0000", "79.5000", {"10:aaaa bbbb cccc dddd eeee ffff"})})},
        LayoutCase{"markupEscapedInLines", frame(), "|a<b\n&c",
                   textOf({line("72.0000", "79.5000", {"10:a&lt;b"}), line("72.0000", "92.5000", {"10:&amp;c"})})},
        LayoutCase{"emptyFrameIsAnEmptyText", frame(), "", "<text xml:space=\"preserve\"></text>\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LineLayoutRotation, RotatesTheWholeFrameAboutItsCentre)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    harness.writer.setTextMetrics(&metrics);
    feed(harness.writer, frame({{"librevenge:rotate", generic(90)}}), "|ab|cd");
    EXPECT_EQ(harness.takeBody(),
              "<text transform=\"rotate(90.0000, 108.0000, 90.0000)\" xml:space=\"preserve\">"
                  + line("72.0000", "79.5000", {"10:ab"}) + line("72.0000", "92.5000", {"10:cd"}) + "</text>\n");
}

TEST(LineLayoutRotation, FrameLeftOpenIsWrittenAtTheEndOfThePage)
{
    test::WriterHarness harness;
    test::FixedWidthMetrics metrics;
    harness.writer.setTextMetrics(&metrics);
    harness.writer.startTextObject(frame());
    harness.writer.openParagraph(props({}));
    harness.writer.insertText(librevenge::RVNGString("ab"));
    EXPECT_EQ(harness.takeBody(),
              "<text xml:space=\"preserve\"><tspan x=\"72.0000\" y=\"81.0000\">ab</tspan></text>\n");
}

// Faces are measured only for frames that may wrap: a drawing of artistic
// text alone (every frame its own bounding box) never starts fontconfig.
TEST(LineLayoutMeasuring, OnlyFramesThatMayWrapAreMeasured)
{
    struct Case
    {
        RVNGPropertyList frame;
        bool measured;
    };
    const Case cases[] = {
        {frame(), true},
        {props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(20)}, {"svg:height", point(10)}}), false},
        {props({{"svg:x", inch(1)}, {"svg:y", inch(1)}}), false},
    };
    for (const Case &c : cases) {
        test::WriterHarness harness;
        test::FixedWidthMetrics measured;
        test::FixedWidthMetrics estimated;
        harness.writer.setTextMetrics(&measured, &estimated);
        feed(harness.writer, c.frame, "|aaaa bbbb");
        harness.takeBody();
        EXPECT_EQ(measured.measurements > 0, c.measured);
        EXPECT_GT(estimated.measurements, 0);
    }
}

// The faces the renderers draw in: fontconfig's Liberation Sans for Arial,
// whose widths are Arial's ("Hello": 0.722 + 0.556 + 2 × 0.222 + 0.556 em).
TEST(FontMetrics, MeasureTheFaceFontconfigPicks)
{
    FontconfigMetrics metrics;
    const FontRequest arial{"Arial", false, false};
    EXPECT_NE(metrics.matchedFile(arial).find("LiberationSans-Regular"), std::string::npos)
        << metrics.matchedFile(arial);
    EXPECT_NEAR(metrics.advanceEms(arial, "Hello"), 2.278, 0.002);
    EXPECT_NEAR(metrics.ascentEms(arial), 0.905, 0.002);
    const FontRequest bold{"Arial", true, false};
    EXPECT_NE(metrics.matchedFile(bold).find("LiberationSans-Bold"), std::string::npos) << metrics.matchedFile(bold);
    EXPECT_GT(metrics.advanceEms(bold, "Hello"), metrics.advanceEms(arial, "Hello"));
    // A remembered word measures the same as a new one.
    EXPECT_EQ(metrics.advanceEms(arial, "Hello"), metrics.advanceEms(arial, std::string("Hel") + "lo"));
}

// A script face nobody has is measured in the face the page names after
// it, Dancing Script, as the renderers draw it; past the bound of matched
// names too.
TEST(FontMetrics, ScriptFacesAreMeasuredInTheirStandIn)
{
    FontconfigMetrics metrics;
    const FontRequest brush{"Brush Script MT", false, false};
    EXPECT_NE(metrics.matchedFile(brush).find("DancingScript"), std::string::npos) << metrics.matchedFile(brush);
    for (int i = 0; i < FontconfigMetrics::MaximumMatchedFamilies; ++i)
        metrics.advanceEms({"No Such Family " + std::to_string(i), false, false}, "x");
    const FontRequest late{"Late Script", false, false};
    EXPECT_NE(metrics.matchedFile(late).find("DancingScript"), std::string::npos) << metrics.matchedFile(late);
}

// A drawing naming thousands of families costs a bounded number of
// fontconfig matches: past the bound a name is measured in its generic
// family's face.
TEST(FontMetrics, ManyFamiliesAreMatchedOnlyUpToTheBound)
{
    FontconfigMetrics metrics;
    for (int i = 0; i < FontconfigMetrics::MaximumMatchedFamilies; ++i)
        metrics.advanceEms({"No Such Family " + std::to_string(i), false, false}, "x");
    // Both are serif by name; past the bound both get the serif face.
    const std::string lateSerif = metrics.matchedFile({"Liberation Serif", false, false});
    EXPECT_FALSE(lateSerif.empty());
    EXPECT_EQ(lateSerif, metrics.matchedFile({"Times Roman Kind", false, false}));
    for (int i = 0; i < 5000; ++i)
        EXPECT_GT(metrics.advanceEms({"Family " + std::to_string(i), false, false}, "x"), 0.0);
}

TEST(FontMetrics, WritingFrameTextUsesFontconfigByDefault)
{
    test::WriterHarness harness;
    harness.writer.startTextObject(
        props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", point(60)}, {"svg:height", point(40)}}));
    harness.writer.openParagraph(props({}));
    harness.writer.openSpan(props({{"style:font-name", text("Arial")}, {"fo:font-size", point(10)}}));
    // 22.78 pt a "Hello": two fit in 60 pt, three do not.
    harness.writer.insertText(librevenge::RVNGString("Hello Hello Hello"));
    harness.writer.closeSpan();
    harness.writer.endTextObject();
    const std::string body = harness.takeBody();
    EXPECT_NE(body.find(">Hello Hello</tspan></tspan><tspan x=\"72.0000\" y=\""), std::string::npos) << body;
    // The first baseline is Liberation Sans's ascent below the top.
    EXPECT_NE(body.find("y=\"81.05"), std::string::npos) << body;
}

} // namespace
} // namespace tessaly
