// Feeds arbitrary bytes straight to libcdr, with nothing of ours in between
// but a drawing interface that reads every property. A crash, hang or
// memory blow-up here is libcdr's own, which decides whether conversions
// must be kept away from the viewer's process.

#include "fuzz/ParseFeatures.h"
#include "fuzz/PropertyWalkingInterface.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    librevenge::RVNGStringStream input(data, static_cast<unsigned>(size));
    tessaly::fuzz::startParseFeatures();
    tessaly::fuzz::PropertyWalkingInterface painter(&tessaly::fuzz::recordParseFeature);
    try {
        if (libcdr::CDRDocument::isSupported(&input)) {
            input.seek(0, librevenge::RVNG_SEEK_SET);
            libcdr::CDRDocument::parse(&input, &painter);
        }
    } catch (...) {
        // The conversion adapter catches everything libcdr throws, so an
        // exception is an error report, not a fault.
    }
    return 0;
}
