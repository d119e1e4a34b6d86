#pragma once

#include <QByteArrayView>

#include <optional>

namespace tessaly {

// The BMP the reader makes of every bitmap of a drawing: a 40-byte info
// header, 32 bits a pixel, uncompressed, bottom-up, no palette, the pixels
// right after the headers. Decoded here to the straight RGBA rows, top row
// first, that gdk-pixbuf gives for it (the fourth byte of a pixel is not
// alpha in such a file: every pixel is opaque), so that a drawing's
// bitmaps become PNG without the rendering library. Anything else (another
// layout, a header that does not match the bytes) is left to gdk-pixbuf.
//
// Stateless; any thread.
class UncompressedBmp
{
public:
    // A BMP of that layout, read in place; nothing for any other bytes.
    static std::optional<UncompressedBmp> of(QByteArrayView bmp);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Row y of the picture (from the top) as RGBA, decoded into `out`
    // (width() * 4 bytes).
    void decodeRow(int y, unsigned char *out) const;

private:
    UncompressedBmp(const unsigned char *pixels, int width, int height);

    const unsigned char *m_pixels = nullptr; // the file's rows, bottom first
    int m_width = 0;
    int m_height = 0;
};

} // namespace tessaly
