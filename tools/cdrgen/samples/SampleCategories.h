#pragma once

#include "tools/cdrgen/CdrDrawing.h"

// The sample drawings, ten per gallery category, numbered from 0 within it.
namespace tessaly::cdrgen::samples {

Drawing autoSample(int index);
Drawing creativeSample(int index);
Drawing fashionSample(int index);
Drawing flowerSample(int index);
Drawing otherSample(int index);

// The two drawings of the menu's sample commands.
Drawing menuCarSample();
Drawing menuBirdSample();

} // namespace tessaly::cdrgen::samples
