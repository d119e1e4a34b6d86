#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QImage>

namespace tessaly::test {

// Paints a page of a drawing description straight onto a white picture at
// 72 dots per inch, with Qt's own painter: no CorelDRAW file, no libcdr, no
// page writer. It is the picture the description means, drawn the way
// CorelDRAW draws: open paths are never filled, and an outline is never
// thinner than one pixel. Arrowheads are not drawn.
class DescriptionPainter
{
public:
    static QImage paintPage(const cdrgen::Drawing &drawing, int pageIndex);
};

} // namespace tessaly::test
