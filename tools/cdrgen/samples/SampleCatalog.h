#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <string>
#include <vector>

namespace tessaly::cdrgen::samples {

// The built-in sample drawings: "1" to "50" for the gallery, ten per
// category in the order auto (1-10), creative (11-20), fashion (21-30),
// flowers (31-40), others (41-50), and the two drawings of the menu's sample
// commands, "Images/48" (a car) and "Images/bird".
struct SampleEntry
{
    std::string resourceName; // without the ".cdr" extension
    std::string category;     // gallery category, empty for the menu samples
    Drawing (*build)();
};

class SampleCatalog
{
public:
    static const std::vector<SampleEntry> &entries();
    static const std::vector<std::string> &categories();
    // The category that holds gallery sample n (1 to 50), empty outside that range.
    static std::string categoryOf(int sampleNumber);
};

} // namespace tessaly::cdrgen::samples
