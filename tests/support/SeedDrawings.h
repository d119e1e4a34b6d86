#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <string>
#include <vector>

namespace tessaly::fuzz {

struct SeedDrawing
{
    std::string name;
    cdrgen::Drawing drawing;
};

// Small drawings made by our own writer, each exercising one part of the
// format (fills, outlines, curves, text, bitmaps, groups, several pages) and
// some carrying hostile text and names. They start the fuzzers off in valid
// files, so mutations reach deep into the parser instead of its header check.
std::vector<SeedDrawing> seedDrawings();

} // namespace tessaly::fuzz
