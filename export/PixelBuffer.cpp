/*
 * Maps anonymous memory in whole huge pages, wraps it in a cairo image surface and attaches the
 * mapping as user data, so that destroying the surface unmaps it. Until cairo has accepted the
 * user data, the mapping belongs to this code.
 */
#include "export/PixelBuffer.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace tessaly {

namespace {

constexpr std::size_t HugePageSize = std::size_t(2) * 1024 * 1024;

struct Mapping
{
    void *address = nullptr;
    std::size_t length = 0;
};

// cairo tells user data apart by the key's address; its content is not used.
cairo_user_data_key_t mappingKey;

void unmap(void *data)
{
    auto *mapping = static_cast<Mapping *>(data);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

// Mapped memory is zero: a cleared surface in either format.
Mapping *mapCleared(std::size_t bytes)
{
    // Rounds up to whole huge pages: 5,000,000 bytes become 6,291,456, three pages.
    const std::size_t length = (bytes + HugePageSize - 1) / HugePageSize * HugePageSize;
    void *address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return nullptr;
    // Advice only: without huge pages the memory still works.
    ::madvise(address, length, MADV_HUGEPAGE);
    return new Mapping{address, length};
}

} // namespace

CairoSurfacePtr PixelBuffer::createSurface(cairo_format_t format, int width, int height)
{
    const int stride = cairo_format_stride_for_width(format, width);
    // cairo reports an unusable format or width as -1, which the cast below would turn into a huge
    // size.
    if (stride <= 0 || height <= 0)
        return nullptr;
    Mapping *mapping = mapCleared(std::size_t(stride) * std::size_t(height));
    if (!mapping)
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create_for_data(static_cast<unsigned char *>(mapping->address), format,
                                                                width, height, stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface.get(), &mappingKey, mapping, unmap) != CAIRO_STATUS_SUCCESS) {
        // The user data was not attached, so the surface will not free the mapping itself.
        unmap(mapping);
        return nullptr;
    }
    return surface;
}

} // namespace tessaly
