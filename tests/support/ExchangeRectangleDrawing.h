#pragma once

#include "tools/cdrgen/CdrDrawing.h"

namespace tessaly::test {

// One page of 100 x 60 mm with a red rectangle of 30 x 20 mm at (10, 10):
// small enough to write as a Corel Presentation Exchange file, plain enough
// to find again in any picture of it.
cdrgen::Drawing exchangeRectangleDrawing();

} // namespace tessaly::test
