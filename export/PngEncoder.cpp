#include "export/PngEncoder.h"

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
// that memory stays at a few rows however large the picture.
class StreamedImageData
{
public:
    explicit StreamedImageData(const PngEncoder::Sink &sink)
        : m_sink(sink)
        , m_out(StreamChunkBytes)
    {
        m_ready = deflateInit(&m_stream, PageLevel) == Z_OK;
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
    }
    ~StreamedImageData()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    StreamedImageData(const StreamedImageData &) = delete;
    StreamedImageData &operator=(const StreamedImageData &) = delete;

    bool add(const unsigned char *bytes, std::size_t length) { return m_ready && compress(bytes, length, Z_NO_FLUSH); }
    bool finish() { return m_ready && compress(nullptr, 0, Z_FINISH) && writeOut(); }

private:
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
    bool writeOut()
    {
        const std::size_t length = m_out.size() - m_stream.avail_out;
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
        return length == 0 || writeChunk("IDAT", m_out.data(), length, m_sink);
    }

    const PngEncoder::Sink &m_sink;
    std::vector<unsigned char> m_out;
    z_stream m_stream{};
    bool m_ready = false;
};

// A painted page: each row is converted and filtered against the one
// above, except a row equal to it in cairo's own pixels (most rows of a
// drawing), whose filtered bytes are zeros without any conversion.
bool encodeSurfaceRows(const unsigned char *data, int stride, int width, int height, bool withAlpha,
                       const PngEncoder::Sink &sink)
{
    const std::size_t rowBytes = rowBytesOf(width, withAlpha);
    const std::size_t pixelBytes = std::size_t(width) * 4;
    // Two converted rows: the one above, and the one being converted.
    std::vector<unsigned char> converted(rowBytes * 2);
    std::vector<unsigned char> filtered(rowBytes + 1);
    filtered[0] = UpFilter;
    StreamedImageData imageData(sink);
    if (!writeStart(width, height, withAlpha, sink))
        return false;
    const unsigned char *above = nullptr;
    unsigned char *next = converted.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char *source = data + std::ptrdiff_t(y) * stride;
        if (above && std::memcmp(source, source - stride, pixelBytes) == 0) {
            std::memset(filtered.data() + 1, 0, rowBytes);
        } else {
            convertRow(reinterpret_cast<const std::uint32_t *>(source), width, withAlpha, next);
            filterUp(next, above, rowBytes, filtered.data() + 1);
            above = next;
            next = next == converted.data() ? converted.data() + rowBytes : converted.data();
        }
        if (!imageData.add(filtered.data(), filtered.size()))
            return false;
    }
    return imageData.finish() && writeChunk("IEND", nullptr, 0, sink);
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
