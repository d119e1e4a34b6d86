#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <set>
#include <string>

namespace tessaly::cdrgen::test {

// What any faithful reading of a drawing must show, gathered from the
// drawing itself: the tests compare a reader's output against these.
struct DrawingFacts
{
    std::size_t pages = 0;
    std::size_t bitmaps = 0; // bitmap objects, not bitmap fills
    std::size_t texts = 0;
    std::set<std::string> solidColours; // "#rrggbb" of solid fills and text runs
    std::set<std::string> words;        // ASCII words of three letters or more

    static DrawingFacts of(const Drawing &drawing);
};

std::string colourText(const Rgb &colour);

} // namespace tessaly::cdrgen::test
