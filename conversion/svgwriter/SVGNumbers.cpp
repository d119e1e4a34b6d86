#include "conversion/svgwriter/SVGNumbers.h"

#include <librevenge/RVNGBinaryData.h> // must precede RVNGProperty.h
#include <librevenge/RVNGProperty.h>

#include <charconv>
#include <cmath>

namespace tessaly {

namespace {

// Room for the longest fixed-notation double (309 integer digits), the
// sign, the point and four decimals.
constexpr std::size_t NumberBufferSize = 330;

} // namespace

void appendNumber(std::string &out, double value)
{
    if (!std::isfinite(value) || (value < 0.0001 && value > -0.0001)) {
        out += "0.0000";
        return;
    }
    char buffer[NumberBufferSize];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    out.append(buffer, result.ptr);
}

std::string formatNumber(double value)
{
    std::string text;
    appendNumber(text, value);
    return text;
}

double toInches(const librevenge::RVNGProperty &property)
{
    const double value = property.getDouble();
    switch (property.getUnit()) {
    case librevenge::RVNG_POINT:
        return value / 72.0;
    case librevenge::RVNG_TWIP:
        return value / 1440.0;
    default:
        return value;
    }
}

void appendLength(std::string &out, const librevenge::RVNGProperty &property)
{
    appendNumber(out, 72.0 * toInches(property));
}

double reducedAngle(double degrees)
{
    constexpr double ReductionThreshold = 36000.0;
    if (!std::isfinite(degrees))
        return std::nan("");
    if (std::fabs(degrees) > ReductionThreshold)
        return std::fmod(degrees, 360.0);
    return degrees;
}

void appendGeneralNumber(std::string &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

} // namespace tessaly
