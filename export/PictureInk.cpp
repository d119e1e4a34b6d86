#include "export/PictureInk.h"

#include <algorithm>

namespace tessaly {

namespace {

// Below this alpha a pixel is taken for the sheet showing through.
constexpr int FaintestAlpha = 16;
// Every channel at or above this is the white of the sheet.
constexpr int WhitestInk = 248;

bool isInk(const unsigned char *pixel)
{
    return pixel[3] >= FaintestAlpha && std::min({pixel[0], pixel[1], pixel[2]}) < WhitestInk;
}

} // namespace

bool PictureInk::hasInk(const QByteArray &rgba, const QSize &pixels)
{
    if (pixels.isEmpty() || rgba.size() < qsizetype(pixels.width()) * pixels.height() * 4)
        return false;
    const auto *pixel = reinterpret_cast<const unsigned char *>(rgba.constData());
    const auto *end = pixel + qsizetype(pixels.width()) * pixels.height() * 4;
    for (; pixel < end; pixel += 4) {
        if (isInk(pixel))
            return true;
    }
    return false;
}

} // namespace tessaly
