#pragma once

#include <QByteArray>
#include <QSize>

namespace tessaly {

// Whether a picture shows anything: a pixel that is neither (nearly)
// transparent nor (nearly) white. CorelDRAW stores the picture of an empty
// page as a white or transparent sheet; any drawing on it leaves such a
// pixel, however light its colour. A little tolerance keeps the faint
// noise of a scaled-down sheet out. Stateless; any thread.
class PictureInk
{
public:
    // rgba as RenderingLibrary::bitmapPixels gives it: rows top first, four
    // bytes a pixel, not premultiplied. False for an empty or short buffer.
    static bool hasInk(const QByteArray &rgba, const QSize &pixels);
};

} // namespace tessaly
