#include "export/UncompressedBmp.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

namespace tessaly {

namespace {

constexpr qsizetype FileHeaderBytes = 14;
constexpr quint32 InfoHeaderBytes = 40;
constexpr qsizetype PixelsOffset = FileHeaderBytes + InfoHeaderBytes;

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

} // namespace

std::optional<UncompressedBmp> UncompressedBmp::of(QByteArrayView bmp)
{
    if (bmp.size() < PixelsOffset || bmp[0] != 'B' || bmp[1] != 'M' || u32(bmp, 10) != quint32(PixelsOffset)
        || u32(bmp, 14) != InfoHeaderBytes)
        return std::nullopt;
    const qint32 width = qint32(u32(bmp, 18));
    const qint32 height = qint32(u32(bmp, 22)); // negative: top-down, left to gdk-pixbuf
    constexpr quint16 Planes = 1;
    constexpr quint16 BitsPerPixel = 32;
    constexpr quint32 Uncompressed = 0;
    if (width <= 0 || height <= 0 || u16(bmp, 26) != Planes || u16(bmp, 28) != BitsPerPixel
        || u32(bmp, 30) != Uncompressed || u32(bmp, 46) != 0)
        return std::nullopt;
    // The pixels, exactly: a file cut short or with more after it is left
    // to gdk-pixbuf, whatever it makes of it.
    const quint64 pixelBytes = quint64(width) * quint64(height) * 4;
    if (pixelBytes > quint64(std::numeric_limits<qsizetype>::max() - PixelsOffset)
        || quint64(bmp.size() - PixelsOffset) != pixelBytes)
        return std::nullopt;
    return UncompressedBmp(reinterpret_cast<const unsigned char *>(bmp.data() + PixelsOffset), width, height);
}

UncompressedBmp::UncompressedBmp(const unsigned char *pixels, int width, int height)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
{
}

void UncompressedBmp::decodeRow(int y, unsigned char *out) const
{
    // Bottom-up: the file's last row is the picture's first. Blue, green,
    // red and a byte that is not alpha: gdk-pixbuf makes every pixel opaque.
    // Read as a little-endian word that is X R G B from the top byte down;
    // reversed and shifted it is B G R, whose little-endian bytes are R G B,
    // with 0xff put on top for the alpha.
    const unsigned char *from = m_pixels + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 4;
    for (int x = 0; x < m_width; ++x, from += 4, out += 4) {
        const quint32 bgrx = qFromLittleEndian<quint32>(from);
        qToLittleEndian<quint32>((qbswap(bgrx) >> 8) | 0xff000000u, out);
    }
}

} // namespace tessaly
