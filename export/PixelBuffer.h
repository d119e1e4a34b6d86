#pragma once

#include <cairo.h>

#include "export/CairoPointers.h"

namespace tessaly {

// An image surface whose pixels live in memory mapped for the purpose:
// a page picture is megabytes written once from top to bottom, and taking
// them as huge pages, filled in by the kernel up front, spares the
// thousands of page faults an ordinary allocation costs on first touch
// (the larger part of a simple page's painting time).
class PixelBuffer
{
public:
    // A cleared surface of that size and format, or null when the memory
    // or the surface cannot be had. The surface owns the memory.
    static CairoSurfacePtr createSurface(cairo_format_t format, int width, int height);
};

} // namespace tessaly
