#pragma once

#include <QImage>

namespace tessaly::bench {

// How far a rendering of a page is from the page picture CorelDRAW stored:
// both are blurred slightly, every pixel is matched to the closest colour
// (CIE Lab distance) within Radius pixels of it in the other picture, both
// ways, and the sum is divided by the same sum for a blank white page. So
// 0 is the same picture, 1 no closer than a blank page; a pixel or two of
// shift and differences of antialiasing cost little, missing or misplaced
// ink costs its full distance.
class PreviewDistance
{
public:
    static constexpr int Radius = 2;

    // The rendering is scaled to the preview's size first. The last row and
    // column are left out: previews often draw a page border there. A
    // negative result when the preview is blank.
    static double score(const QImage &preview, const QImage &rendering);
};

} // namespace tessaly::bench
