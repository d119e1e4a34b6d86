#pragma once

#include <QSize>
#include <QSizeF>

namespace tessaly {

// Sizes of thumbnails. Pure functions; any thread.
class ThumbnailGeometry
{
public:
    // Requests outside this range are refused: file managers ask for 128 to
    // 1024 pixels, and the limit bounds what one thumbnail can cost in memory.
    static constexpr int MinimumLongerSide = 1;
    static constexpr int MaximumLongerSide = 2048;

    static bool isValidLongerSide(int longerSide)
    {
        return longerSide >= MinimumLongerSide && longerSide <= MaximumLongerSide;
    }

    // The size whose longer side is longerSide and whose sides keep the
    // proportions of source; the shorter side is at least one pixel however
    // thin the source. Invalid (empty) when source has no area or longerSide
    // is out of range.
    static QSize fitLongerSide(QSizeF source, int longerSide);
};

} // namespace tessaly
