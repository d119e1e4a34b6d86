#pragma once

#include "export/PngChunks.h"

#include <functional>

typedef struct _cairo_surface cairo_surface_t;

namespace tessaly {

// Encodes a painted cairo image surface (RGB24, or ARGB32 with alpha) as PNG
// with one row filter (UP: most rows of a drawing repeat the one above, and
// a repeated row is known from cairo's pixels without converting it),
// streamed row by row so that memory stays at a few rows. Changed rows go
// through zlib's fast level 2; runs of repeated rows are written as deflate
// blocks of their own (ZeroRowsBlock) and never pass through zlib. cairo's
// own PNG writer compresses at zlib's default level and tries every filter
// on every row, which for a page at 150 dpi costs about as much as painting
// it.
//
// Stateless; any thread.
class PngEncoder
{
public:
    // Receives the encoded bytes in order; false stops the encoding.
    using Sink = PngChunks::Sink;

    // False when the surface is no RGB24 or ARGB32 image, compression fails
    // or the sink refuses the bytes.
    static bool encode(cairo_surface_t *surface, const Sink &sink);

    // The same for rows of straight (not premultiplied) 8-bit RGB or RGBA,
    // `stride` bytes apart: a bitmap as an image library decodes it
    // (PngChunks::encodeWhole: filtered in memory and compressed in one
    // piece by libdeflate; for photographs, half the work of zlib for
    // slightly smaller files, while a page, mostly runs of one colour,
    // gains nothing from it and is streamed row by row instead).
    static bool encodePixels(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                             const Sink &sink);
};

} // namespace tessaly
