#pragma once

#include <functional>

typedef struct _cairo_surface cairo_surface_t;

namespace tessaly {

// Encodes a painted cairo image surface (RGB24, or ARGB32 with alpha) as PNG
// with one row filter (UP: most rows of a drawing repeat their neighbours)
// and fast compression. The filtered rows are compressed in one piece by
// libdeflate's fastest level, which does half the work of zlib's fast
// levels for slightly smaller files; only a picture too large to hold twice
// in memory is streamed row by row through libpng and zlib. cairo's own PNG
// writer compresses at zlib's default level and tries every filter on every
// row, which for a page at 150 dpi costs about as much as painting it.
//
// Stateless; any thread.
class PngEncoder
{
public:
    // Receives the encoded bytes in order; false stops the encoding.
    using Sink = std::function<bool(const unsigned char *data, size_t length)>;

    // False when the surface is no RGB24 or ARGB32 image, libpng fails or
    // the sink refuses the bytes.
    static bool encode(cairo_surface_t *surface, const Sink &sink);

    // The same for rows of straight (not premultiplied) 8-bit RGB or RGBA,
    // `stride` bytes apart: a bitmap as an image library decodes it.
    static bool encodePixels(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                             const Sink &sink);
};

} // namespace tessaly
