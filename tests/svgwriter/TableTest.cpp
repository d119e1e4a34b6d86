/*
 * Feeds table calls to the SVG writer and compares the exact markup it leaves behind. A cell comes
 * out as a text element placed at its column's left edge and its row's top edge, in points at 72
 * to the inch. A test starts a table, opens rows and cells, and reads the collected body once at
 * the end. Cells inside a table stay empty here, so the comparison is about position.
 */
#include "WriterHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::children;
using test::inch;
using test::integer;
using test::props;

RVNGPropertyList column(double widthInches)
{
    return props({{"style:column-width", inch(widthInches)}});
}

std::string cell(const char *x, const char *y)
{
    return std::string("<text x=\"") + x + "\" y=\"" + y + "\" xml:space=\"preserve\"></text>\n";
}

// Table at (1, 2) inches with columns of 1 and 0.5 inches.
RVNGPropertyList sampleTable()
{
    // The column edges are x = 72, 144 and 180 points (72 + 72 + 36) and the top is y = 144; the
    // expected strings below rely on these.
    return props(
        {{"svg:x", inch(1)}, {"svg:y", inch(2)}, {"librevenge:table-columns", children({column(1), column(0.5)})}});
}

void emptyCell(RVNGSVGDrawingGenerator &writer, const RVNGPropertyList &properties)
{
    writer.openTableCell(properties);
    writer.closeTableCell();
}

// Two columns get four cells: the third and fourth have no column left, so both land on the right
// edge at 180. The next row starts at 144 + 0.25 * 72 = 162.
TEST(Table, CellsFollowColumnsAndRows)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTableObject(sampleTable());
    writer.openTableRow(props({{"style:row-height", inch(0.25)}}));
    emptyCell(writer, props({}));
    emptyCell(writer, props({}));
    emptyCell(writer, props({}));
    emptyCell(writer, props({}));
    writer.closeTableRow();
    writer.openTableRow(props({{"style:min-row-height", inch(0.5)}}));
    emptyCell(writer, props({{"librevenge:column", integer(0)}}));
    writer.closeTableRow();
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(),
              cell("72.0000", "144.0000") + cell("144.0000", "144.0000") + cell("180.0000", "144.0000")
                  + cell("180.0000", "144.0000") + cell("72.0000", "162.0000"));
}

// Without a position the table starts at 0. The first cell covers two columns of 72 points, so the
// next one goes to 144 rather than 72.
TEST(Table, SpannedCellAdvancesByItsSpan)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTableObject(props({{"librevenge:table-columns", children({column(1), column(1), column(1)})}}));
    writer.openTableRow(props({}));
    emptyCell(writer, props({{"table:number-columns-spanned", integer(2)}}));
    emptyCell(writer, props({}));
    writer.closeTableRow();
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(), cell("0.0000", "0.0000") + cell("144.0000", "0.0000"));
}

TEST(Table, SecondStartKeepsFirstGeometry)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTableObject(sampleTable());
    // If this call took effect, the cell would move to y = 360; 144, 144 is column 1 of the first
    // table.
    writer.startTableObject(props({{"svg:x", inch(5)}, {"svg:y", inch(5)}}));
    writer.openTableRow(props({}));
    emptyCell(writer, props({{"librevenge:column", integer(1)}}));
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(), cell("144.0000", "144.0000"));
}

// With no table started, row and cell calls leave no markup, yet a span and its text still pass
// through, without a text element around them.
TEST(Table, CallsOutsideTableWriteOnlyTheirSpans)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.openTableRow(props({}));
    writer.openTableCell(props({}));
    writer.openSpan(props({}));
    writer.insertText(librevenge::RVNGString("t"));
    writer.closeSpan();
    writer.closeTableCell();
    writer.insertCoveredTableCell(props({}));
    writer.closeTableRow();
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(), "<tspan >t</tspan>");
}

// A row without a height adds nothing, so the second row also starts at 144. Negative indexes fall
// back to 0, and 99 stops at the far edges: x = 180, y = 144 + 72 = 216.
TEST(Table, RowWithoutHeightSharesTopEdgeAndNumbersAreClamped)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTableObject(sampleTable());
    writer.openTableRow(props({}));
    writer.closeTableRow();
    writer.openTableRow(props({{"style:row-height", inch(1)}}));
    emptyCell(writer, props({{"librevenge:column", integer(-4)}}));
    emptyCell(writer, props({{"librevenge:row", integer(-1)}, {"librevenge:column", integer(1)}}));
    emptyCell(writer, props({{"librevenge:row", integer(99)}, {"librevenge:column", integer(99)}}));
    writer.insertCoveredTableCell(props({}));
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(),
              cell("72.0000", "144.0000") + cell("144.0000", "144.0000") + cell("180.0000", "216.0000"));
}

// Column and span are both the largest 32-bit int. Their sum would wrap to -2, and a negative
// column counts as 0, putting the second cell at 72 instead of the right edge.
TEST(Table, HugeSpanDoesNotWrapAround)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    writer.startTableObject(sampleTable());
    emptyCell(
        writer,
        props({{"librevenge:column", integer(2147483647)}, {"table:number-columns-spanned", integer(2147483647)}}));
    emptyCell(writer, props({}));
    writer.endTableObject();
    EXPECT_EQ(harness.takeBody(), cell("180.0000", "144.0000") + cell("180.0000", "144.0000"));
}

// If the row count carried over, the second table's cell would sit a row lower, at 216.
TEST(Table, NewTableStartsCountingAgain)
{
    test::WriterHarness harness;
    auto &writer = harness.writer;
    for (int table = 0; table < 2; ++table) {
        writer.startTableObject(sampleTable());
        writer.openTableRow(props({{"style:row-height", inch(1)}}));
        emptyCell(writer, props({}));
        writer.closeTableRow();
        writer.endTableObject();
    }
    EXPECT_EQ(harness.takeBody(), cell("72.0000", "144.0000") + cell("72.0000", "144.0000"));
}

} // namespace
} // namespace tessaly
