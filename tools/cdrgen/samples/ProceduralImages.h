#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <cstdint>

// Photographs and textures painted by numbers, so the samples can carry
// bitmaps without shipping anybody's pictures. Deterministic for a seed.
namespace tessaly::cdrgen::samples {

enum class Scenery { Mountains, Sunset, Sea, CityNight, Meadow, Desert };
Image sceneryPhoto(int width, int height, Scenery scenery, std::uint32_t seed);

enum class Weave { Plaid, Stripes, Dots, Houndstooth, Checker, Denim };
Image fabric(int width, int height, Weave weave, Rgb first, Rgb second);

enum class Grain { Wood, Marble, Paper };
Image texture(int width, int height, Grain grain, Rgb first, Rgb second, std::uint32_t seed);

} // namespace tessaly::cdrgen::samples
