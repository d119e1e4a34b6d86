#include "conversion/CorelDrawingReader.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

namespace tessaly {

CorelDrawingReader::Format CorelDrawingReader::formatOf(librevenge::RVNGInputStream &input)
{
    // The two signatures exclude each other ("CDR" against "CMX" at offset
    // 8), so the order only saves the second test for the common case.
    try {
        if (libcdr::CDRDocument::isSupported(&input))
            return Format::Draw;
        if (libcdr::CMXDocument::isSupported(&input))
            return Format::PresentationExchange;
    } catch (...) {
    }
    return Format::None;
}

bool CorelDrawingReader::isSupported(librevenge::RVNGInputStream &input)
{
    return formatOf(input) != Format::None;
}

bool CorelDrawingReader::parse(librevenge::RVNGInputStream &input, librevenge::RVNGDrawingInterface &painter)
{
    switch (formatOf(input)) {
    case Format::Draw:
        return libcdr::CDRDocument::parse(&input, &painter);
    case Format::PresentationExchange:
        return libcdr::CMXDocument::parse(&input, &painter);
    case Format::None:
        break;
    }
    return false;
}

} // namespace tessaly
