#pragma once

#include <QImage>
#include <QRect>

namespace tessaly::bench {

// How far a rendering of a page is from the page picture CorelDRAW stored:
// both are flattened on white at the picture's page size, blurred slightly,
// every pixel is matched to the closest colour (CIE Lab distance) within
// Radius pixels of it in the other picture, both ways, and the sum is
// divided by the same sum for a blank white page. So 0 is the same picture,
// 1 no closer than a blank page; a pixel or two of shift and differences of
// antialiasing cost little, missing or misplaced ink costs its full
// distance.
class PreviewDistance
{
public:
    static constexpr int Radius = 2;

    // The part of the picture that is the page: CorelDRAW often draws a
    // 1-px page border along the right and bottom edge, outside the page.
    static QRect pageArea(const QImage &preview);
    // The rendering (best about twice the picture's size) is reduced to the
    // page area in one smooth step. A negative result when the picture is
    // blank.
    static double score(const QImage &preview, const QImage &rendering);
};

} // namespace tessaly::bench
