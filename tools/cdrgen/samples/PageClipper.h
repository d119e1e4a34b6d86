#pragma once

#include "tools/cdrgen/CdrDrawing.h"

// Keeps every shape of a drawing inside its page. Readers size a page to
// everything drawn on it, so a motif that runs past the edge (hills, rays,
// waves, grids) would turn the page into a wide strip with empty areas;
// cutting it at the edge shows the same picture a printed page would.
namespace tessaly::cdrgen::samples {

class PageClipper
{
public:
    // Shapes that stay inside are left exactly as they are. Curves, and
    // rectangles and ellipses that reach out, are cut along the page edge
    // less half their outline; texts and pictures are moved (and pictures
    // shrunk) back onto the page. Shapes left with nothing are dropped.
    static Drawing clipped(Drawing drawing);
};

} // namespace tessaly::cdrgen::samples
