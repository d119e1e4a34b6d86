#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tessaly {
namespace DrawingSVG {

// Geometry of the one table being written: where each column and row
// starts, in inches, and which cell comes next. Lives only while the table
// is open.
class Table
{
public:
    explicit Table(const librevenge::RVNGPropertyList &tableProperties);

    void addRow(const librevenge::RVNGPropertyList &rowProperties);
    void advanceRow();
    // Top-left corner of cell (column, row) in inches; numbers outside the
    // known columns or rows are clamped to the nearest edge.
    std::pair<double, double> cellPosition(int32_t column, int32_t row) const;

    int32_t column = 0;
    int32_t row = 0;
    double originX = 0;
    double originY = 0;
    std::vector<double> columnOffsets;
    std::vector<double> rowOffsets;
};

} // namespace DrawingSVG
} // namespace tessaly
