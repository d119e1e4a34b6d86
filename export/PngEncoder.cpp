#include "export/PngEncoder.h"

#include <cairo.h>
#include <libdeflate.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace tessaly {

namespace {

// Fast and still small for drawings, whose rows repeat their neighbours.
constexpr int CompressionLevel = 2;

void writeToSink(png_structp png, png_bytep data, size_t length)
{
    const auto *sink = static_cast<const PngEncoder::Sink *>(png_get_io_ptr(png));
    if (!(*sink)(data, length))
        png_error(png, "the bytes could not be written");
}

void flushNothing(png_structp) {}

// cairo's pixels are native-endian 32-bit words, premultiplied 0xAARRGGBB.
void convertRow(const std::uint32_t *pixels, int width, bool withAlpha, png_bytep out)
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
        *out++ = png_byte(red);
        *out++ = png_byte(green);
        *out++ = png_byte(blue);
        if (withAlpha)
            *out++ = png_byte(alpha);
    }
}

// The rows of one picture in PNG's byte order: RGB or RGBA, 8 bits each.
struct Rows
{
    int width = 0;
    int height = 0;
    bool withAlpha = false;
    // Opaque rows in cairo's own layout (B, G, R, unused on little-endian
    // machines), which libpng reorders itself as it writes.
    bool cairoOpaque = false;
    std::function<png_const_bytep(int y)> row;
};

// Everything that libpng may jump out of lives in the caller's frame.
bool encodeRows(png_structp png, png_infop info, const Rows &rows, const PngEncoder::Sink &sink)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, const_cast<PngEncoder::Sink *>(&sink), writeToSink, flushNothing);
    png_set_IHDR(png, info, png_uint_32(rows.width), png_uint_32(rows.height), 8,
                 rows.withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, CompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    if (rows.cairoOpaque) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    for (int y = 0; y < rows.height; ++y)
        png_write_row(png, rows.row(y));
    png_write_end(png, info);
    return true;
}

bool encodeAll(const Rows &rows, const PngEncoder::Sink &sink)
{
    if (rows.width <= 0 || rows.height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool encoded = encodeRows(png, info, rows, sink);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

// --- Bitmaps: filtered in memory, compressed in one piece by libdeflate ---

// libdeflate's fastest level: a drawing's photographs compress about as
// well as with zlib's level 2 for a fraction of the work.
constexpr int BitmapLevel = 1;
// The UP filter, as libpng writes the pages.
constexpr unsigned char UpFilter = 2;
// IDAT chunks of at most this many bytes, as common writers use.
constexpr std::size_t ChunkBytes = std::size_t(1) << 20;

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

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

bool encodeWhole(const Rows &rows, const PngEncoder::Sink &sink)
{
    if (rows.width <= 0 || rows.height <= 0)
        return false;
    const std::size_t rowBytes = std::size_t(rows.width) * (rows.withAlpha ? 4 : 3);
    const std::size_t filteredBytes = (rowBytes + 1) * std::size_t(rows.height);
    const std::unique_ptr<unsigned char[]> filtered(new (std::nothrow) unsigned char[filteredBytes]);
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(BitmapLevel));
    if (!filtered || !compressor)
        return false;
    unsigned char *out = filtered.get();
    png_const_bytep above = nullptr;
    for (int y = 0; y < rows.height; ++y) {
        const png_const_bytep row = rows.row(y);
        *out++ = UpFilter;
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = static_cast<unsigned char>(row[i] - (above ? above[i] : 0));
        out += rowBytes;
        above = row;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
    const std::unique_ptr<unsigned char[]> compressed(new (std::nothrow) unsigned char[bound]);
    if (!compressed)
        return false;
    const std::size_t compressedBytes =
        libdeflate_zlib_compress(compressor.get(), filtered.get(), filteredBytes, compressed.get(), bound);
    if (compressedBytes == 0)
        return false;

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 13> header{};
    putBigEndian(std::uint32_t(rows.width), header.data());
    putBigEndian(std::uint32_t(rows.height), header.data() + 4);
    header[8] = 8; // bits per sample; compression, filter method and interlacing stay 0
    header[9] = rows.withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (!(sink(signature, sizeof signature) && writeChunk("IHDR", header.data(), header.size(), sink)))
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
    Rows rows;
    rows.width = cairo_image_surface_get_width(surface);
    rows.height = cairo_image_surface_get_height(surface);
    rows.withAlpha = format == CAIRO_FORMAT_ARGB32;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (!rows.withAlpha) {
        // Opaque words need no arithmetic: libpng takes cairo's rows as
        // they are, which spares a copy of every row.
        rows.cairoOpaque = true;
        rows.row = [data, stride](int y) { return data + std::ptrdiff_t(y) * stride; };
        return encodeAll(rows, sink);
    }
#endif
    std::vector<png_byte> converted(size_t(std::max(rows.width, 0)) * (rows.withAlpha ? 4 : 3));
    rows.row = [&](int y) {
        convertRow(reinterpret_cast<const std::uint32_t *>(data + std::ptrdiff_t(y) * stride), rows.width,
                   rows.withAlpha, converted.data());
        return converted.data();
    };
    return encodeAll(rows, sink);
}

bool PngEncoder::encodePixels(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                              const Sink &sink)
{
    if (!pixels)
        return false;
    Rows rows;
    rows.width = width;
    rows.height = height;
    rows.withAlpha = withAlpha;
    rows.row = [pixels, stride](int y) { return pixels + std::ptrdiff_t(y) * stride; };
    return encodeWhole(rows, sink);
}

} // namespace tessaly
