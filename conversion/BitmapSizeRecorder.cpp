/*
 * Passes bitmaps on to another store while appending one pixel size per save to a list owned by
 * the caller. The size comes from trying the BMP, PNG and JPEG header readers in turn until one
 * returns a valid size.
 */
#include "conversion/BitmapSizeRecorder.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace tessaly {

namespace {

QSize bmpSize(const unsigned char *bytes, std::size_t length)
{
    // BITMAPFILEHEADER (14 bytes), then a BITMAPINFOHEADER or later, whose
    // width and height follow its own size; a negative height is top-down.
    if (length < 26 || std::memcmp(bytes, "BM", 2) != 0)
        return QSize();
    const auto width = qFromLittleEndian<qint32>(bytes + 18);
    const auto height = qFromLittleEndian<qint32>(bytes + 22);
    return width > 0 && height != 0 ? QSize(width, std::abs(height)) : QSize();
}

QSize pngSize(const unsigned char *bytes, std::size_t length)
{
    // Eight signature bytes, a four-byte chunk length and the chunk type at 12 put the width at 16
    // and the height at 20, so 24 bytes are enough.
    if (length < 24 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return QSize();
    return QSize(int(qFromBigEndian<quint32>(bytes + 16)), int(qFromBigEndian<quint32>(bytes + 20)));
}

QSize jpegSize(const unsigned char *bytes, std::size_t length)
{
    if (length < 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
        return QSize();
    // Segment after segment up to a start of frame, which holds the size.
    std::size_t at = 2;
    while (at + 9 < length) {
        if (bytes[at] != 0xff)
            return QSize();
        const unsigned char marker = bytes[at + 1];
        const std::size_t segment = qFromBigEndian<quint16>(bytes + at + 2);
        // C4, C8 and CC lie inside the range of frame markers but start no frame, so they are
        // stepped over like other segments.
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
            return QSize(qFromBigEndian<quint16>(bytes + at + 7), qFromBigEndian<quint16>(bytes + at + 5));
        // The segment length counts its own two bytes but not the marker's two: from 2, a segment
        // of length 16 leads to 20.
        at += 2 + segment;
    }
    return QSize();
}

} // namespace

BitmapSizeRecorder::BitmapSizeRecorder(BitmapStore &store, QList<QSize> &sizes)
    : m_store(store)
    , m_sizes(sizes)
{
}

QString BitmapSizeRecorder::saveBitmap(const unsigned char *bytes, std::size_t length)
{
    // Noted before the save, so a bitmap that could not be written still has its entry.
    m_sizes.append(pixelSize(bytes, length));
    return m_store.saveBitmap(bytes, length);
}

QString BitmapSizeRecorder::lastFailure() const
{
    return m_store.lastFailure();
}

QSize BitmapSizeRecorder::pixelSize(const unsigned char *bytes, std::size_t length)
{
    if (!bytes)
        return QSize();
    for (QSize (*reader)(const unsigned char *, std::size_t) : {bmpSize, pngSize, jpegSize}) {
        const QSize size = reader(bytes, length);
        if (size.isValid())
            return size;
    }
    return QSize();
}

} // namespace tessaly
