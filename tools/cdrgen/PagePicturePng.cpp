/*
 * Builds a PNG in memory without compressing it: rows of raw RGB bytes are wrapped as a zlib
 * stream of stored blocks and framed into header, data and end chunks. Two checksums go in, an
 * Adler-32 over the raw rows inside the stream and ZipWriter's CRC-32 over each chunk. Chunk
 * integers are big-endian but deflate's block lengths are little-endian, so they are written
 * separately.
 */
#include "tools/cdrgen/PagePicturePng.h"

#include "tools/cdrgen/ZipWriter.h"

#include <QtEndian>

#include <algorithm>

namespace tessaly::cdrgen {

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendBigEndian(png, quint32(data.size()));
    // The checksum covers the type as well as the data, while the length written before it counts
    // the data alone.
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBigEndian(png, ZipWriter::crc32(typed));
}

quint32 adler32(const QByteArray &bytes)
{
    quint32 a = 1;
    quint32 b = 0;
    for (const char byte : bytes) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
QByteArray storedZlib(const QByteArray &raw)
{
    QByteArray out("\x78\x01", 2);
    qsizetype offset = 0;
    // Runs at least once, so empty input still gets the final block a stream must end with; 70000
    // bytes give blocks of 65535 and 4465.
    do {
        const qsizetype length = std::min<qsizetype>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        out.append(char(last ? 1 : 0));
        out.append(char(length & 0xff));
        out.append(char(length >> 8));
        out.append(char(~length & 0xff));
        out.append(char((~length >> 8) & 0xff));
        out.append(raw.mid(offset, length));
        offset += length;
    } while (offset < raw.size());
    appendBigEndian(out, adler32(raw));
    return out;
}

} // namespace

QByteArray PagePicturePng::picture(int width, int height, const Rgb &paper, const std::optional<Rgb> &ink)
{
    QByteArray rows;
    rows.reserve(qsizetype(height) * (1 + 3 * qsizetype(width)));
    for (int y = 0; y < height; ++y) {
        rows.append('\0'); // no row filter
        for (int x = 0; x < width; ++x) {
            // Integer division leaves the remainder to the middle: a width of 10 inks columns 3 to
            // 6.
            const bool inked =
                ink && x >= width / 3 && x < width - width / 3 && y >= height / 3 && y < height - height / 3;
            const Rgb &colour = inked ? *ink : paper;
            rows.append(char(colour.r));
            rows.append(char(colour.g));
            rows.append(char(colour.b));
        }
    }
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(rows));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace tessaly::cdrgen
