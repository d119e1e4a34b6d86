// Groups nested deeper than SVG readers take (librsvg's XML reader stops at
// 256 elements) are flattened by the writer: the page keeps every shape,
// stays well formed and never nests deeper than the limit.

#include "WriterHarness.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessaly {
namespace {

using test::inch;
using test::props;

// The writer's limit on nested groups and layers together.
constexpr int MaximumNestedContainers = 200;
// What librsvg's XML reader refuses.
constexpr int ReaderDepthLimit = 256;

struct PageShape
{
    bool wellFormed = false;
    int deepestElement = 0; // the root element is at depth 1
    int groups = 0;
    int layers = 0;
    int rectangles = 0;
    int rectangleDepth = 0; // of the last one
};

PageShape measure(const std::string &page)
{
    PageShape shape;
    // The page's script follows its root element; one element holds both.
    QXmlStreamReader reader(QByteArray::fromStdString("<page>" + page + "</page>"));
    reader.setNamespaceProcessing(false);
    int depth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            shape.deepestElement = std::max(shape.deepestElement, ++depth);
            const QStringView id = reader.attributes().value(QLatin1String("id"));
            shape.groups += id.startsWith(QLatin1String("Group"));
            shape.layers += id.startsWith(QLatin1String("Layer"));
            if (reader.name() == QLatin1String("rect")) {
                ++shape.rectangles;
                shape.rectangleDepth = depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    shape.wellFormed = !reader.hasError() && depth == -1;
    return shape;
}

void drawSquare(RVNGSVGDrawingGenerator &writer)
{
    writer.drawRectangle(
        props({{"svg:x", inch(1)}, {"svg:y", inch(1)}, {"svg:width", inch(1)}, {"svg:height", inch(1)}}));
}

struct NestingCase
{
    const char *name;
    int layersOutside; // layers opened before the groups
    int groups;        // groups nested inside them, a square at the bottom
    int writtenGroups;
};

class NestingTest : public ::testing::TestWithParam<NestingCase>
{};

TEST_P(NestingTest, DeepGroupsAreFlattenedAndEveryShapeStays)
{
    const NestingCase &row = GetParam();
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startPage(props({{"svg:width", inch(4)}, {"svg:height", inch(4)}}));
    for (int layer = 0; layer < row.layersOutside; ++layer)
        writer.startLayer(props({}));
    for (int group = 0; group < row.groups; ++group) {
        writer.openGroup(props({}));
        // One square on the way down, one at the bottom: none may be lost.
        if (group == row.groups / 2)
            drawSquare(writer);
    }
    drawSquare(writer);
    for (int group = 0; group < row.groups; ++group)
        writer.closeGroup();
    drawSquare(writer);
    for (int layer = 0; layer < row.layersOutside; ++layer)
        writer.endLayer();
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 1u);

    const PageShape page = measure(harness.page(0));
    EXPECT_TRUE(page.wellFormed);
    EXPECT_EQ(page.groups, row.writtenGroups);
    EXPECT_EQ(page.layers, row.layersOutside);
    EXPECT_EQ(page.rectangles, row.groups > 0 ? 3 : 2);
    // The page root and its root group hold the containers.
    EXPECT_LE(page.deepestElement, 2 + MaximumNestedContainers + 1);
    EXPECT_LT(page.deepestElement + 2, ReaderDepthLimit) << "html and body wrap the page in the viewer";
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, NestingTest,
    ::testing::Values(NestingCase{"flat", 1, 0, 0}, NestingCase{"shallow", 1, 3, 3},
                      NestingCase{"justAtTheLimit", 1, MaximumNestedContainers - 1, MaximumNestedContainers - 1},
                      NestingCase{"oneOverTheLimit", 1, MaximumNestedContainers, MaximumNestedContainers - 1},
                      NestingCase{"pastWhatLibrsvgReads", 1, 300, MaximumNestedContainers - 1},
                      NestingCase{"pastWhatTheWebEngineReads", 1, 20000, MaximumNestedContainers - 1},
                      NestingCase{"groupsWithoutLayer", 0, 1000, MaximumNestedContainers},
                      NestingCase{"layersCountToo", 150, 100, MaximumNestedContainers - 150}),
    [](const auto &info) { return std::string(info.param.name); });

// Layers inside deep groups are flattened like groups, and the count starts
// afresh on the next page even when a broken drawing left groups open.
TEST(NestingAcrossPages, UnclosedGroupsDoNotFlattenTheNextPage)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startPage(props({}));
    for (int group = 0; group < 5000; ++group)
        writer.openGroup(props({}));
    writer.startLayer(props({}));
    drawSquare(writer);
    writer.endLayer();
    writer.endPage(); // the groups are never closed

    writer.startPage(props({}));
    writer.openGroup(props({}));
    drawSquare(writer);
    writer.closeGroup();
    writer.endPage();
    ASSERT_EQ(harness.pages.size(), 2u);

    const std::string first = harness.page(0);
    EXPECT_EQ(first.find("id=\"Layer"), std::string::npos) << "a layer 5000 groups deep is flattened";
    EXPECT_NE(first.find("<rect "), std::string::npos);
    const PageShape second = measure(harness.page(1));
    EXPECT_TRUE(second.wellFormed);
    EXPECT_EQ(second.groups, 1);
    EXPECT_EQ(second.rectangleDepth, 4);
}

} // namespace
} // namespace tessaly
