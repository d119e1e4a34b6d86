#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QByteArray>

#include <optional>

namespace tessaly::cdrgen {

// Writes the picture CorelDRAW stores of a page (previews/pageN.png) for
// test drawings: an 8-bit RGB PNG of the paper colour, with a square of ink
// in the middle (a third of the width and height) when one is given, so a
// drawn page and an empty one can be told apart. The pixels go uncompressed
// (stored deflate blocks), so no compression library is needed. QtCore
// only; stateless.
class PagePicturePng
{
public:
    static QByteArray picture(int width, int height, const Rgb &paper, const std::optional<Rgb> &ink = std::nullopt);
};

} // namespace tessaly::cdrgen
