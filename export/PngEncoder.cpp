#include "export/PngEncoder.h"

#include "export/ZeroRowsBlock.h"

#include <cairo.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tessaly {

namespace {

// Pages: zlib's level 2, fast and still small for drawings, whose rows
// repeat their neighbours.
constexpr int PageLevel = 2;
// Bitmaps: libdeflate's fastest level; a drawing's photographs compress
// about as well as with zlib's level 2 for a fraction of the work.
constexpr int BitmapLevel = 1;
// Every row is filtered with UP (its difference from the row above).
constexpr unsigned char UpFilter = 2;
// IDAT chunks of at most this many bytes, as common writers use.
constexpr std::size_t ChunkBytes = std::size_t(1) << 20;
// A page's compressed bytes are written out in chunks of this size.
constexpr std::size_t StreamChunkBytes = std::size_t(256) << 10;
constexpr unsigned char ColourTypeRgb = 2;
constexpr unsigned char ColourTypeRgba = 6;

std::size_t rowBytesOf(int width, bool withAlpha)
{
    return std::size_t(width) * (withAlpha ? 4 : 3);
}

// cairo's pixels are native-endian 32-bit words, premultiplied 0xAARRGGBB;
// PNG's are straight R, G, B (and A) bytes.
void convertRow(const std::uint32_t *pixels, int width, bool withAlpha, unsigned char *out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = pixels[x];
        const unsigned alpha = withAlpha ? pixel >> 24 : 255;
        unsigned red = (pixel >> 16) & 0xff;
        unsigned green = (pixel >> 8) & 0xff;
        unsigned blue = pixel & 0xff;
        if (alpha != 255 && alpha != 0) {
            red = (red * 255 + alpha / 2) / alpha;
            green = (green * 255 + alpha / 2) / alpha;
            blue = (blue * 255 + alpha / 2) / alpha;
        }
        *out++ = static_cast<unsigned char>(red);
        *out++ = static_cast<unsigned char>(green);
        *out++ = static_cast<unsigned char>(blue);
        if (withAlpha)
            *out++ = static_cast<unsigned char>(alpha);
    }
}

// The UP filter's bytes for `row` under `above` (null for the first row).
void filterUp(const unsigned char *row, const unsigned char *above, std::size_t rowBytes, unsigned char *out)
{
    if (!above) {
        std::memcpy(out, row, rowBytes);
        return;
    }
    for (std::size_t i = 0; i < rowBytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

void putBigEndian(std::uint32_t value, unsigned char *out)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// One chunk: length, type, data, and the CRC of type and data.
bool writeChunk(const char (&type)[5], const unsigned char *data, std::size_t length, const PngEncoder::Sink &sink)
{
    std::array<unsigned char, 8> head{};
    putBigEndian(std::uint32_t(length), head.data());
    std::copy(type, type + 4, head.begin() + 4);
    std::uint32_t crc = libdeflate_crc32(0, head.data() + 4, 4);
    if (length > 0)
        crc = libdeflate_crc32(crc, data, length);
    std::array<unsigned char, 4> tail{};
    putBigEndian(crc, tail.data());
    return sink(head.data(), head.size()) && (length == 0 || sink(data, length)) && sink(tail.data(), tail.size());
}

// The signature and the header: 8 bits per sample, RGB or RGBA; the
// compression, filter method and interlacing stay 0.
bool writeStart(int width, int height, bool withAlpha, const PngEncoder::Sink &sink)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 13> header{};
    putBigEndian(std::uint32_t(width), header.data());
    putBigEndian(std::uint32_t(height), header.data() + 4);
    header[8] = 8;
    header[9] = withAlpha ? ColourTypeRgba : ColourTypeRgb;
    return sink(signature, sizeof signature) && writeChunk("IHDR", header.data(), header.size(), sink);
}

// The image data of a page, compressed row by row as it is filtered, so
// that memory stays at a few rows however large the picture. Changed rows
// go through zlib; a run of repeated rows (zeros once filtered) is written
// as a block of its own between zlib's flushed pieces, so that zlib never
// sees those bytes. The zlib wrapper and its checksum are written here,
// around zlib's raw stream.
class StreamedImageData
{
public:
    StreamedImageData(std::size_t rowBytes, const PngEncoder::Sink &sink)
        : m_sink(sink)
        , m_rowBytes(rowBytes)
        , m_out(StreamChunkBytes)
    {
        constexpr int RawDeflateWindowBits = -15;
        constexpr int MemoryLevel = 8;
        m_ready = deflateInit2(&m_stream, PageLevel, Z_DEFLATED, RawDeflateWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY)
            == Z_OK;
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
        // The zlib header of a stream compressed at a fast level.
        static const unsigned char header[2] = {0x78, 0x5e};
        m_ready = m_ready && append(header, sizeof header);
    }
    ~StreamedImageData()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    StreamedImageData(const StreamedImageData &) = delete;
    StreamedImageData &operator=(const StreamedImageData &) = delete;

    // One filtered row: the filter byte, then the row's bytes.
    bool addRow(const unsigned char *bytes)
    {
        m_adler = libdeflate_adler32(std::uint32_t(m_adler), bytes, m_rowBytes + 1);
        return m_ready && compress(bytes, m_rowBytes + 1, Z_NO_FLUSH);
    }
    // `count` rows equal to the one above, filtered with UP: zeros.
    bool addRepeatedRows(std::size_t count)
    {
        if (count == 0)
            return true;
        if (count < ShortestOwnBlock) {
            if (m_zeroRow.empty()) {
                m_zeroRow.assign(m_rowBytes + 1, 0);
                m_zeroRow[0] = UpFilter;
            }
            for (std::size_t row = 0; row < count; ++row)
                if (!addRow(m_zeroRow.data()))
                    return false;
            return true;
        }
        m_adler = ZeroRowsBlock::adler32(m_adler, UpFilter, m_rowBytes, count);
        const std::vector<unsigned char> block = ZeroRowsBlock::encode(UpFilter, m_rowBytes, count);
        // A full flush ends zlib's output on a byte boundary and keeps its
        // later matches from reaching back across the block.
        return m_ready && compress(nullptr, 0, Z_FULL_FLUSH) && append(block.data(), block.size());
    }
    bool finish()
    {
        if (!m_ready || !compress(nullptr, 0, Z_FINISH))
            return false;
        std::array<unsigned char, 4> trailer{};
        putBigEndian(std::uint32_t(m_adler), trailer.data());
        return append(trailer.data(), trailer.size()) && writeOut();
    }

private:
    // Runs shorter than this go through zlib, which spells a row of zeros
    // in a few bytes too; a block of its own costs a flush and a header.
    static constexpr std::size_t ShortestOwnBlock = 8;

    bool compress(const unsigned char *bytes, std::size_t length, int flush)
    {
        m_stream.next_in = const_cast<Bytef *>(bytes);
        m_stream.avail_in = uInt(length);
        for (;;) {
            const int status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            if (m_stream.avail_out == 0) {
                if (!writeOut())
                    return false;
                continue;
            }
            if (flush == Z_FINISH ? status == Z_STREAM_END : m_stream.avail_in == 0)
                return true;
        }
    }
    // Bytes of our own into the output, after zlib's.
    bool append(const unsigned char *bytes, std::size_t length)
    {
        while (length > 0) {
            const std::size_t part = std::min<std::size_t>(length, m_stream.avail_out);
            std::memcpy(m_stream.next_out, bytes, part);
            m_stream.next_out += part;
            m_stream.avail_out -= uInt(part);
            bytes += part;
            length -= part;
            if (m_stream.avail_out == 0 && !writeOut())
                return false;
        }
        return true;
    }
    bool writeOut()
    {
        const std::size_t length = m_out.size() - m_stream.avail_out;
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
        return length == 0 || writeChunk("IDAT", m_out.data(), length, m_sink);
    }

    const PngEncoder::Sink &m_sink;
    const std::size_t m_rowBytes;
    std::vector<unsigned char> m_out;
    std::vector<unsigned char> m_zeroRow;
    z_stream m_stream{};
    unsigned long m_adler = 1;
    bool m_ready = false;
};

// A painted page: each row is converted and filtered against the one
// above, except a row equal to it in cairo's own pixels (most rows of a
// drawing), which is neither converted nor filtered: runs of them are
// counted and written whole.
bool encodeSurfaceRows(const unsigned char *data, int stride, int width, int height, bool withAlpha,
                       const PngEncoder::Sink &sink)
{
    const std::size_t rowBytes = rowBytesOf(width, withAlpha);
    const std::size_t pixelBytes = std::size_t(width) * 4;
    // Two converted rows: the one above, and the one being converted.
    std::vector<unsigned char> converted(rowBytes * 2);
    std::vector<unsigned char> filtered(rowBytes + 1);
    filtered[0] = UpFilter;
    StreamedImageData imageData(rowBytes, sink);
    if (!writeStart(width, height, withAlpha, sink))
        return false;
    const unsigned char *above = nullptr;
    unsigned char *next = converted.data();
    std::size_t repeated = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char *source = data + std::ptrdiff_t(y) * stride;
        if (above && std::memcmp(source, source - stride, pixelBytes) == 0) {
            ++repeated;
            continue;
        }
        if (!imageData.addRepeatedRows(repeated))
            return false;
        repeated = 0;
        convertRow(reinterpret_cast<const std::uint32_t *>(source), width, withAlpha, next);
        filterUp(next, above, rowBytes, filtered.data() + 1);
        above = next;
        next = next == converted.data() ? converted.data() + rowBytes : converted.data();
        if (!imageData.addRow(filtered.data()))
            return false;
    }
    return imageData.addRepeatedRows(repeated) && imageData.finish() && writeChunk("IEND", nullptr, 0, sink);
}

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

// A bitmap: filtered in memory and compressed in one piece by libdeflate.
bool encodeWhole(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                 const PngEncoder::Sink &sink)
{
    const std::size_t rowBytes = rowBytesOf(width, withAlpha);
    const std::size_t filteredBytes = (rowBytes + 1) * std::size_t(height);
    const std::unique_ptr<unsigned char[]> filtered(new (std::nothrow) unsigned char[filteredBytes]);
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(BitmapLevel));
    if (!filtered || !compressor)
        return false;
    unsigned char *out = filtered.get();
    const unsigned char *above = nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = pixels + std::ptrdiff_t(y) * stride;
        *out++ = UpFilter;
        filterUp(row, above, rowBytes, out);
        out += rowBytes;
        above = row;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
    const std::unique_ptr<unsigned char[]> compressed(new (std::nothrow) unsigned char[bound]);
    if (!compressed)
        return false;
    const std::size_t compressedBytes =
        libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredBytes, compressed.get(), bound);
    if (compressedBytes == 0 || !writeStart(width, height, withAlpha, sink))
        return false;
    for (std::size_t at = 0; at < compressedBytes; at += ChunkBytes) {
        if (!writeChunk("IDAT", compressed.get() + at, std::min(ChunkBytes, compressedBytes - at), sink))
            return false;
    }
    return writeChunk("IEND", nullptr, 0, sink);
}

} // namespace

bool PngEncoder::encode(cairo_surface_t *surface, const Sink &sink)
{
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0)
        return false;
    return encodeSurfaceRows(data, cairo_image_surface_get_stride(surface), width, height,
                             format == CAIRO_FORMAT_ARGB32, sink);
}

bool PngEncoder::encodePixels(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                              const Sink &sink)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    return encodeWhole(pixels, width, height, stride, withAlpha, sink);
}

} // namespace tessaly
