#pragma once

#include <cairo.h>

#include <memory>

namespace tessaly {

// Owning pointers for cairo's reference-counted objects, so every return
// path of a writer gives its surface and context back.
struct CairoSurfaceDeleter
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

struct CairoDeleter
{
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

} // namespace tessaly
