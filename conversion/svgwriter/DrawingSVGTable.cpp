#include "conversion/svgwriter/DrawingSVGTable.h"

#include "conversion/svgwriter/SVGNumbers.h"

#include <librevenge/RVNGPropertyListVector.h>

namespace tessaly {
namespace DrawingSVG {

namespace {

double inchesOrZero(const librevenge::RVNGPropertyList &list, const char *key)
{
    const librevenge::RVNGProperty *property = list[key];
    return property ? toInches(*property) : 0.0;
}

// Offset of entry index, with indices outside the array clamped to its ends.
double clampedOffset(const std::vector<double> &offsets, int32_t index)
{
    if (index < 0)
        return 0.0;
    if (std::size_t(index) >= offsets.size())
        return offsets.back();
    return offsets[std::size_t(index)];
}

} // namespace

Table::Table(const librevenge::RVNGPropertyList &tableProperties)
    : originX(inchesOrZero(tableProperties, "svg:x"))
    , originY(inchesOrZero(tableProperties, "svg:y"))
    , columnOffsets{0.0}
    , rowOffsets{0.0}
{
    const librevenge::RVNGPropertyListVector *columns = tableProperties.child("librevenge:table-columns");
    if (!columns)
        return;
    double runningWidth = 0.0;
    for (unsigned long i = 0; i < columns->count(); ++i) {
        runningWidth += inchesOrZero((*columns)[i], "style:column-width");
        columnOffsets.push_back(runningWidth);
    }
}

void Table::addRow(const librevenge::RVNGPropertyList &rowProperties)
{
    double height = 0.0;
    if (const librevenge::RVNGProperty *property = rowProperties["style:row-height"])
        height = toInches(*property);
    else if (const librevenge::RVNGProperty *minimum = rowProperties["style:min-row-height"])
        height = toInches(*minimum);
    rowOffsets.push_back(rowOffsets.back() + height);
}

void Table::advanceRow()
{
    ++row;
}

std::pair<double, double> Table::cellPosition(int32_t columnNumber, int32_t rowNumber) const
{
    // For a negative index the origin itself is the answer; the first
    // offset is always 0, so the clamp gives the same.
    return {originX + clampedOffset(columnOffsets, columnNumber), originY + clampedOffset(rowOffsets, rowNumber)};
}

} // namespace DrawingSVG
} // namespace tessaly
