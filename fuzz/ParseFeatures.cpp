/*
 * Hashes names into slots of a fixed counter array, where different names may share a slot. A call
 * bumps one slot for itself and one for its pairing with the call before; a property bumps one for
 * call and name together.
 */
#include "fuzz/ParseFeatures.h"

#include <cstddef>
#include <cstdint>

namespace tessaly::fuzz {
namespace {

// libFuzzer reads this section as extra coverage counters and clears it
// before every input.
constexpr std::size_t CounterCount = std::size_t(1) << 14;
__attribute__((section("__libfuzzer_extra_counters"), used)) std::uint8_t featureCounters[CounterCount];

std::uint32_t previousCall = 0;

std::uint32_t hashText(std::uint32_t seed, const char *text)
{
    std::uint32_t hash = seed ^ 2166136261u;
    for (const char *c = text; c && *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash;
}

void bump(std::uint32_t hash)
{
    std::uint8_t &counter = featureCounters[hash % CounterCount];
    // Stops at 255, since wrapping to 0 would make a busy slot look unused.
    if (counter != UINT8_MAX)
        ++counter;
}

} // namespace

void startParseFeatures()
{
    previousCall = 0;
}

void recordParseFeature(const char *call, const char *propertyName)
{
    const std::uint32_t callHash = hashText(0, call);
    // Property names leave previousCall alone, so pairs join calls even when properties are
    // reported between them.
    if (propertyName) {
        bump(hashText(callHash, propertyName));
        return;
    }
    bump(callHash);
    bump(callHash * 31u + previousCall);
    previousCall = callHash;
}

} // namespace tessaly::fuzz
