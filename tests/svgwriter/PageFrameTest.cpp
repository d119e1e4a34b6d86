/*
 * Checks the page-level text of the SVG writer by making its calls in order and comparing the
 * result with literal SVG, down to spaces and newlines. Text gathers in the writer until endPage()
 * hands it over as a finished page, read with page(); takeBody() reads what is still pending. The
 * harness is new in each test that uses it, so layer and group numbers start again at 1000. Master
 * pages add a second route: their recorded text opens a later page that names them.
 */
#include "WriterHarness.h"

#include "conversion/TMPManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tessaly {
namespace {

using test::inch;
using test::props;
using test::text;
using test::twip;

// The trailing space belongs to the expected text: size attributes follow it directly, and with no
// size the closing " >" gives two spaces in a row.
const std::string RootOpen =
    "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ";
// The group tag has the svg: prefix even when the writer was given an empty namespace, so this
// constant also serves the namespacePrefix case.
const std::string RootGroup = "<svg:g id=\"rootGroup\">\n";

struct HeaderCase
{
    const char *name;
    // Must not be null, since the test reads its first character; an empty string means no prefix.
    const char *nmSpace;
    librevenge::RVNGPropertyList page;
    std::string expectedHeader;
};

class PageHeaderTest : public ::testing::TestWithParam<HeaderCase>
{};

TEST_P(PageHeaderTest, WritesRootElementAndRootGroup)
{
    test::WriterHarness harness(GetParam().nmSpace);
    harness.writer.startPage(GetParam().page);
    harness.writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    const std::string prefix = *GetParam().nmSpace ? std::string(GetParam().nmSpace) + ":" : std::string();
    EXPECT_EQ(harness.page(0), GetParam().expectedHeader + test::pageEnd(prefix));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageHeaderTest,
    ::testing::Values(
        HeaderCase{"withoutSize", "", props({}), RootOpen + " >\n" + RootGroup},
        HeaderCase{"letterInInches", "", props({{"svg:width", inch(8.5)}, {"svg:height", inch(11)}}),
                   RootOpen + "width=\"612.0000\" height=\"792.0000\" >\n" + RootGroup},
        HeaderCase{"pointsAndTwips", "", props({{"svg:width", test::point(612)}, {"svg:height", test::twip(15840)}}),
                   RootOpen + "width=\"612.0000\" height=\"792.0000\" >\n" + RootGroup},
        HeaderCase{"heightOnly", "", props({{"svg:height", inch(11)}}),
                   RootOpen + "height=\"792.0000\" >\n" + RootGroup},
        HeaderCase{"widthOnly", "", props({{"svg:width", inch(8.5)}}),
                   RootOpen + "width=\"612.0000\"  >\n" + RootGroup},
        // Sides that are no length of a page become that side of an A4 sheet.
        HeaderCase{"zeroSize", "", props({{"svg:width", inch(0)}, {"svg:height", inch(0)}}),
                   RootOpen + "width=\"595.2756\" height=\"841.8898\" >\n" + RootGroup},
        HeaderCase{"negativeWidth", "", props({{"svg:width", inch(-8.5)}, {"svg:height", inch(11)}}),
                   RootOpen + "width=\"595.2756\" height=\"792.0000\" >\n" + RootGroup},
        HeaderCase{"negativeHeightInPoints", "",
                   props({{"svg:width", test::point(612)}, {"svg:height", test::point(-1)}}),
                   RootOpen + "width=\"612.0000\" height=\"841.8898\" >\n" + RootGroup},
        HeaderCase{"notANumber", "", props({{"svg:width", inch(std::nan(""))}, {"svg:height", inch(std::nan(""))}}),
                   RootOpen + "width=\"595.2756\" height=\"841.8898\" >\n" + RootGroup},
        HeaderCase{"infinite", "", props({{"svg:width", inch(HUGE_VAL)}, {"svg:height", twip(-HUGE_VAL)}}),
                   RootOpen + "width=\"595.2756\" height=\"841.8898\" >\n" + RootGroup},
        HeaderCase{"tinyButPositive", "", props({{"svg:width", inch(0.001)}, {"svg:height", inch(0.001)}}),
                   RootOpen + "width=\"0.0720\" height=\"0.0720\" >\n" + RootGroup},
        HeaderCase{"namespacePrefix", "svg", props({{"svg:width", inch(1)}, {"svg:height", inch(2)}}),
                   "<svg:svg id=\"svgRoot\" version=\"1.1\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
                   "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"72.0000\" height=\"144.0000\" >\n"
                       + RootGroup}),
    [](const auto &info) { return std::string(info.param.name); });

// Calls endPage() without startPage(), so the page holds nothing but the closing tags and the
// script. The widths count the newline: the eight lines add up to 449 bytes, and with the 16 bytes
// of closing tags the page is 465 bytes long.
TEST(PageEnd, ScriptLinesHaveTheirFixedWidths)
{
    test::WriterHarness harness;
    harness.writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    const std::string page = harness.page(0);
    const std::string closing = "</svg:g>\n</svg>\n";
    ASSERT_EQ(page.compare(0, closing.size(), closing), 0) << page;
    const int expectedWidths[] = {56, 54, 54, 56, 54, 54, 65, 56};
    std::size_t lineStart = closing.size();
    for (int width : expectedWidths) {
        const std::size_t lineEnd = page.find('\n', lineStart);
        ASSERT_NE(lineEnd, std::string::npos);
        EXPECT_EQ(int(lineEnd - lineStart + 1), width) << page.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
    }
    EXPECT_EQ(lineStart, page.size());
    EXPECT_EQ(page.substr(closing.size()), test::scriptBlock());
}

// 8.5 by 11 inch page, one unnamed layer, one solid-filled rectangle.
TEST(PageFrame, WorkedExampleByteForByte)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startPage(props({{"svg:width", inch(8.5)}, {"svg:height", inch(11)}}));
    writer.startLayer(props({}));
    // The style has to be set before the shape, which is drawn with the style current at that
    // moment. A solid fill needs no definition, so nothing appears between the group tag and the
    // rectangle.
    writer.setStyle(props({{"draw:fill", text("solid")}, {"draw:fill-color", text("#FF0000")}}));
    writer.drawRectangle(
        props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", inch(2)}, {"svg:height", inch(1)}}));
    writer.endLayer();
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    EXPECT_EQ(harness.page(0),
              RootOpen + "width=\"612.0000\" height=\"792.0000\" >\n" + RootGroup
                  + "<g id=\"Layer1000\" >\n"
                    "<rect x=\"72.0000\" y=\"72.0000\" width=\"144.0000\" height=\"72.0000\" style=\"fill: #FF0000; \"/>\n"
                    "</g>\n"
                  + test::pageEnd());
}

// The layer, group and marker counters belong to the writer and run on across pages, so the second
// page has Layer1001, Group1001 and startMarker2. The root ids are fixed text and come back
// unchanged.
TEST(PageFrame, SecondPageContinuesNumberingAndReusesRootIds)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    for (int page = 0; page < 2; ++page) {
        writer.startPage(props({}));
        writer.startLayer(props({}));
        writer.openGroup(props({}));
        writer.setStyle(props({{"draw:marker-start-path", text("m0 0")}}));
        writer.closeGroup();
        writer.endLayer();
        writer.endPage();
    }
    ASSERT_EQ(harness.pages.size(), 2u);
    const std::string second = harness.page(1);
    EXPECT_NE(second.find("id=\"Layer1001\""), std::string::npos);
    EXPECT_NE(second.find("id=\"Group1001\""), std::string::npos);
    EXPECT_NE(second.find("id=\"startMarker2\""), std::string::npos);
    EXPECT_EQ(second.find("Layer1000"), std::string::npos);
    EXPECT_EQ(second.rfind(RootOpen, 0), 0u);
    EXPECT_NE(second.find(RootGroup), std::string::npos);
}

// startPage() adds to the pending text and does not clear it, so a group opened earlier stands in
// front of the root element.
TEST(PageFrame, DrawingBeforeFirstPageLandsInFirstPage)
{
    test::WriterHarness harness;
    harness.writer.openGroup(props({}));
    harness.writer.startPage(props({}));
    harness.writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    EXPECT_EQ(harness.page(0), "<g id=\"Group1000\" >\n" + RootOpen + " >\n" + RootGroup + test::pageEnd());
}

TEST(PageFrame, UnendedPageNeverReachesThePages)
{
    // Declared outside the inner block so that it outlives the writer and can be examined after
    // the writer's destructor has run; destruction must not deliver the unfinished page.
    librevenge::RVNGStringVector pages;
    {
        RVNGSVGDrawingGenerator writer(pages, librevenge::RVNGString(""), *TMPManager::instance());
        writer.startPage(props({}));
        writer.openGroup(props({}));
    }
    EXPECT_EQ(pages.size(), 0u);
}

// ---- master pages ----------------------------------------------------------

TEST(MasterPage, PageNamingRecordedMasterStartsWithItsText)
{
    // The recorded text includes the master's own header, so the page is 72 points wide from the
    // master's 1 inch, not 360 from the page's 5 inches, and it starts with the recorded group.
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startMasterPage(props({{"librevenge:master-page-name", text("Master")}, {"svg:width", inch(1)}}));
    writer.openGroup(props({}));
    writer.endMasterPage();
    writer.startPage(props({{"librevenge:master-page-name", text("Master")}, {"svg:width", inch(5)}}));
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    EXPECT_EQ(harness.page(0),
              RootOpen + "width=\"72.0000\"  >\n" + RootGroup + "<g id=\"Group1000\" >\n" + test::pageEnd());
}

TEST(MasterPage, UnknownMasterNameGivesOwnHeader)
{
    test::WriterHarness harness;
    harness.writer.startPage(props({{"librevenge:master-page-name", text("Never")}, {"svg:width", inch(5)}}));
    harness.writer.endPage();
    EXPECT_EQ(harness.page(0), RootOpen + "width=\"360.0000\"  >\n" + RootGroup + test::pageEnd());
}

// endMasterPage() throws away the pending text even when no recording is running, so the group
// opened before it reaches no page.
TEST(MasterPage, EndWithoutRecordingDiscardsTheText)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.openGroup(props({}));
    writer.endMasterPage();
    writer.startPage(props({}));
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);
    EXPECT_EQ(harness.page(0), RootOpen + " >\n" + RootGroup + test::pageEnd());
}

// Two pages tell the masters apart. "Second" was not recorded, so the first page writes its own
// height of 72; "First" was, so the second page gets the master's header without a size, although
// its list gives a height of 1 inch.
TEST(MasterPage, SecondStartWhileRecordingIsIgnored)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startMasterPage(props({{"librevenge:master-page-name", text("First")}}));
    writer.startMasterPage(props({{"librevenge:master-page-name", text("Second")}}));
    writer.endMasterPage();
    writer.startPage(props({{"librevenge:master-page-name", text("Second")}, {"svg:height", inch(1)}}));
    writer.endPage();
    writer.startPage(props({{"librevenge:master-page-name", text("First")}, {"svg:height", inch(1)}}));
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 2u);
    EXPECT_EQ(harness.page(0), RootOpen + "height=\"72.0000\" >\n" + RootGroup + test::pageEnd());
    EXPECT_EQ(harness.page(1), RootOpen + " >\n" + RootGroup + test::pageEnd());
}

TEST(MasterPage, StartWithoutNameDoesNothing)
{
    test::WriterHarness harness;
    harness.writer.startMasterPage(props({{"svg:width", inch(1)}}));
    EXPECT_EQ(harness.takeBody(), "");
}

// ---- layers and groups -------------------------------------------------------

struct LayerCase
{
    const char *name;
    librevenge::RVNGPropertyList layer;
    std::string expected;
};

class LayerTest : public ::testing::TestWithParam<LayerCase>
{};

TEST_P(LayerTest, WritesGroupWithLayerId)
{
    test::WriterHarness harness;
    harness.writer.startLayer(GetParam().layer);
    harness.writer.endLayer();
    EXPECT_EQ(harness.takeBody(), GetParam().expected + "</g>\n");
}

// A layer id is taken from draw:layer first, then from svg:id, then from the writer's counter,
// which starts at 1000. Names and fill rules are escaped, so the ampersand in A&B is written as an
// entity.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayerTest,
    ::testing::Values(LayerCase{"named", props({{"draw:layer", text("Guides")}}), "<g id=\"LayerGuides\" >\n"},
                      LayerCase{"byId", props({{"svg:id", test::integer(7)}}), "<g id=\"Layer7\" >\n"},
                      LayerCase{"nameWinsOverId", props({{"draw:layer", text("Top")}, {"svg:id", text("9")}}),
                                "<g id=\"LayerTop\" >\n"},
                      LayerCase{"unnamed", props({}), "<g id=\"Layer1000\" >\n"},
                      LayerCase{"nameEscaped", props({{"draw:layer", text("A&B")}}), "<g id=\"LayerA&amp;B\" >\n"},
                      LayerCase{"fillRule", props({{"draw:layer", text("X")}, {"svg:fill-rule", text("evenodd")}}),
                                "<g id=\"LayerX\" fill-rule=\"evenodd\" >\n"},
                      LayerCase{"fillRuleEscaped", props({{"svg:fill-rule", text("a\"b")}}),
                                "<g id=\"Layer1000\" fill-rule=\"a&quot;b\" >\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The named layer between the two unnamed ones takes no number, so those get 1000 and 1001. Groups
// count separately and ignore svg:id, so the group with an id still gets 1000. takeBody() needs no
// closing calls, which lets the opening tags stand alone here.
TEST(LayerNumbering, OnlyUnnamedLayersTakeNumbersIndependentOfGroups)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startLayer(props({}));
    writer.openGroup(props({{"svg:id", text("ignored")}}));
    writer.startLayer(props({{"draw:layer", text("Named")}}));
    writer.openGroup(props({}));
    writer.startLayer(props({}));
    writer.openGroup(props({}));
    EXPECT_EQ(harness.takeBody(),
              "<g id=\"Layer1000\" >\n<g id=\"Group1000\" >\n<g id=\"LayerNamed\" >\n"
              "<g id=\"Group1001\" >\n<g id=\"Layer1001\" >\n<g id=\"Group1002\" >\n");
}

// endPage() without startPage() is enough to deliver the text, so the page has no opening root
// element. The prefix must appear on the opening and closing tags of groups and layers alike.
TEST(GroupClose, ClosesWithPrefixedTag)
{
    test::WriterHarness harness("ns");
    harness.writer.openGroup(props({}));
    harness.writer.closeGroup();
    harness.writer.startLayer(props({}));
    harness.writer.endLayer();
    harness.writer.endPage();
    EXPECT_EQ(harness.page(0),
              "<ns:g id=\"Group1000\" >\n</ns:g>\n<ns:g id=\"Layer1000\" >\n</ns:g>\n" + test::pageEnd("ns:"));
}

TEST(DocumentCalls, WriteNothing)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    const auto list = props({{"svg:x", inch(1)}, {"librevenge:name", text("x")}});
    writer.startDocument(list);
    writer.setDocumentMetaData(list);
    writer.defineEmbeddedFont(list);
    writer.startEmbeddedGraphics(list);
    writer.endEmbeddedGraphics();
    writer.drawConnector(list);
    writer.endDocument();
    EXPECT_EQ(harness.takeBody(), "");
}

} // namespace
} // namespace tessaly
