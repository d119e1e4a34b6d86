#include "conversion/svgwriter/SVGNumbers.h"

#include <librevenge/RVNGBinaryData.h> // must precede RVNGProperty.h
#include <librevenge/RVNGProperty.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tessaly {

namespace {

// Room for the longest fixed-notation double (309 integer digits), the
// sign, the point and four decimals.
constexpr std::size_t NumberBufferSize = 330;

// Drawings hold millions of coordinates, and to_chars with a precision
// takes the slow, exact road for every one of them. Below this magnitude a
// product with 10 000 is off by far less than TieMargin, so rounding it in
// integers gives the same digits unless it lies that close to a half.
constexpr double IntegerRoundingLimit = 1e7;
constexpr double TieMargin = 1e-3;

// Writes the value rounded to ten-thousandths; false when it is too large
// or too near a tie to be sure of the last digit.
bool appendByIntegerRounding(std::string &out, double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude >= IntegerRoundingLimit)
        return false;
    const double scaled = magnitude * 10000.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= TieMargin)
        return false;
    const std::uint64_t rounded = std::uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
    char buffer[32];
    char *end = buffer;
    if (value < 0)
        *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, rounded / 10000).ptr;
    std::uint32_t decimals = std::uint32_t(rounded % 10000);
    *end = '.';
    for (int digit = 4; digit >= 1; --digit) {
        end[digit] = char('0' + decimals % 10);
        decimals /= 10;
    }
    out.append(buffer, end + 5);
    return true;
}

} // namespace

void appendNumber(std::string &out, double value)
{
    if (!std::isfinite(value) || (value < 0.0001 && value > -0.0001)) {
        out += "0.0000";
        return;
    }
    if (appendByIntegerRounding(out, value))
        return;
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
