#pragma once

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace tessaly {

// The pieces of a PNG file both encoders write: the signature and header,
// chunks with their CRC, rows filtered with UP (a row's difference from
// the one above), and a bitmap's image data compressed whole by
// libdeflate. Header-only, so that the export core (bitmaps, which need no
// rendering library) and the rendering part (pages, PngEncoder) share one
// definition whichever of them a program links.
//
// Stateless; any thread.
class PngChunks
{
public:
    // Receives the encoded bytes in order; false stops the encoding.
    using Sink = std::function<bool(const unsigned char *data, size_t length)>;

    // Every row is filtered with UP.
    static constexpr unsigned char UpFilter = 2;

    static std::size_t rowBytesOf(int width, bool withAlpha) { return std::size_t(width) * (withAlpha ? 4 : 3); }

    // The UP filter's bytes for `row` under `above` (null for the first row).
    static void filterUp(const unsigned char *row, const unsigned char *above, std::size_t rowBytes, unsigned char *out)
    {
        if (!above) {
            std::memcpy(out, row, rowBytes);
            return;
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = static_cast<unsigned char>(row[i] - above[i]);
    }

    static void putBigEndian(std::uint32_t value, unsigned char *out)
    {
        out[0] = static_cast<unsigned char>(value >> 24);
        out[1] = static_cast<unsigned char>(value >> 16);
        out[2] = static_cast<unsigned char>(value >> 8);
        out[3] = static_cast<unsigned char>(value);
    }

    // One chunk: length, type, data, and the CRC of type and data.
    static bool writeChunk(const char (&type)[5], const unsigned char *data, std::size_t length, const Sink &sink)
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
    static bool writeStart(int width, int height, bool withAlpha, const Sink &sink)
    {
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::array<unsigned char, 13> header{};
        putBigEndian(std::uint32_t(width), header.data());
        putBigEndian(std::uint32_t(height), header.data() + 4);
        header[8] = 8;
        header[9] = withAlpha ? ColourTypeRgba : ColourTypeRgb;
        return sink(signature, sizeof signature) && writeChunk("IHDR", header.data(), header.size(), sink);
    }

    // Gives row y (from 0, top first) of straight 8-bit RGB or RGBA pixels;
    // the row must stay valid until the next call but one.
    using RowSource = std::function<const unsigned char *(int y)>;

    // A bitmap: filtered in memory and compressed in one piece by
    // libdeflate's fastest level (a drawing's photographs compress about as
    // well as with zlib's level 2 for a fraction of the work). False when
    // memory or compression fails or the sink refuses the bytes.
    static bool encodeWhole(int width, int height, bool withAlpha, const RowSource &rowAt, const Sink &sink)
    {
        if (width <= 0 || height <= 0)
            return false;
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
            const unsigned char *row = rowAt(y);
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

    // The same for rows lying `stride` bytes apart in memory.
    static bool encodeWhole(const unsigned char *pixels, int width, int height, int stride, bool withAlpha,
                            const Sink &sink)
    {
        if (!pixels)
            return false;
        return encodeWhole(
            width, height, withAlpha, [pixels, stride](int y) { return pixels + std::ptrdiff_t(y) * stride; }, sink);
    }

private:
    static constexpr int BitmapLevel = 1;
    // IDAT chunks of at most this many bytes, as common writers use.
    static constexpr std::size_t ChunkBytes = std::size_t(1) << 20;
    static constexpr unsigned char ColourTypeRgb = 2;
    static constexpr unsigned char ColourTypeRgba = 6;

    struct CompressorDeleter
    {
        void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
    };
};

} // namespace tessaly
