/*
 * Scales a size so that its longer side gets the requested pixels and the other side follows in
 * proportion.
 */
#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

QSize ThumbnailGeometry::fitLongerSide(QSizeF source, int longerSide)
{
    // The negated comparisons also turn away NaN, which fails every > test.
    if (!isValidLongerSide(longerSide) || !(source.width() > 0.0) || !(source.height() > 0.0)
        || !std::isfinite(source.width()) || !std::isfinite(source.height()))
        return QSize();
    const auto shorterSide = [longerSide](double shorter, double longer) {
        // A 1000 by 1 source at 256 gives 0.256, which rounds to 0 and is raised to 1.
        return std::clamp(int(std::lround(longerSide * (shorter / longer))), 1, longerSide);
    };
    if (source.width() >= source.height())
        return QSize(longerSide, shorterSide(source.height(), source.width()));
    return QSize(shorterSide(source.width(), source.height()), longerSide);
}

} // namespace tessaly
