#include "export/PngEncoder.h"

#include "export/PngChunks.h"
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
constexpr unsigned char UpFilter = PngChunks::UpFilter;
// A page's compressed bytes are written out in chunks of this size.
constexpr std::size_t StreamChunkBytes = std::size_t(256) << 10;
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
        PngChunks::putBigEndian(std::uint32_t(m_adler), trailer.data());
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
        return length == 0 || PngChunks::writeChunk("IDAT", m_out.data(), length, m_sink);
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
    const std::size_t rowBytes = PngChunks::rowBytesOf(width, withAlpha);
    const std::size_t pixelBytes = std::size_t(width) * 4;
    // Two converted rows: the one above, and the one being converted.
    std::vector<unsigned char> converted(rowBytes * 2);
    std::vector<unsigned char> filtered(rowBytes + 1);
    filtered[0] = UpFilter;
    StreamedImageData imageData(rowBytes, sink);
    if (!PngChunks::writeStart(width, height, withAlpha, sink))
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
        PngChunks::filterUp(next, above, rowBytes, filtered.data() + 1);
        above = next;
        next = next == converted.data() ? converted.data() + rowBytes : converted.data();
        if (!imageData.addRow(filtered.data()))
            return false;
    }
    return imageData.addRepeatedRows(repeated) && imageData.finish() && PngChunks::writeChunk("IEND", nullptr, 0, sink);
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
    return PngChunks::encodeWhole(pixels, width, height, stride, withAlpha, sink);
}

} // namespace tessaly
