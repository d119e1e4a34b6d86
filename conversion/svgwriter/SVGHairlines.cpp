#include "conversion/svgwriter/SVGHairlines.h"

#include "conversion/svgwriter/SVGNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tessaly {

namespace {

constexpr std::string_view StyleStart = "style=\"";
constexpr std::string_view WidthStart = "stroke-width: ";
constexpr double InitialWidth = 1.0;

struct StrokeWidth
{
    double value = InitialWidth;
    // Where the number stands in the page; empty when the attribute gives
    // no width.
    size_t numberStart = 0;
    size_t numberLength = 0;
};

// The width one style attribute gives; valueStart is just past its quote.
StrokeWidth strokeWidthAt(std::string_view page, size_t valueStart)
{
    StrokeWidth width;
    if (page.substr(valueStart, WidthStart.size()) != WidthStart)
        return width;
    const size_t numberStart = valueStart + WidthStart.size();
    const char *first = page.data() + numberStart;
    const char *last = page.data() + page.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first)
        return width;
    width.value = value;
    width.numberStart = numberStart;
    width.numberLength = size_t(end - first);
    return width;
}

template<typename Visit>
void forEachStyleAttribute(std::string_view page, Visit visit)
{
    // An attribute name follows white space, so "font-style=" is passed by.
    for (size_t at = page.find(StyleStart); at != std::string_view::npos; at = page.find(StyleStart, at + 1)) {
        if (at > 0 && (page[at - 1] == ' ' || page[at - 1] == '\n' || page[at - 1] == '\t'))
            visit(at + StyleStart.size());
    }
}

} // namespace

double SVGHairlines::thinnestStroke(std::string_view page)
{
    double thinnest = std::numeric_limits<double>::infinity();
    forEachStyleAttribute(
        page, [&](size_t valueStart) { thinnest = std::min(thinnest, strokeWidthAt(page, valueStart).value); });
    return thinnest;
}

std::string SVGHairlines::widened(std::string_view page, double minimumWidth)
{
    std::string out;
    out.reserve(page.size() + page.size() / 16);
    // Rounded up to the four decimals numbers are written with, so that what
    // is drawn is never below the minimum.
    std::string minimum;
    appendNumber(minimum, std::ceil(minimumWidth * 10000) / 10000);
    size_t copied = 0;
    forEachStyleAttribute(page, [&](size_t valueStart) {
        const StrokeWidth width = strokeWidthAt(page, valueStart);
        if (!(width.value < minimumWidth))
            return;
        if (width.numberLength > 0) {
            out.append(page.substr(copied, width.numberStart - copied));
            out += minimum;
            copied = width.numberStart + width.numberLength;
        } else {
            out.append(page.substr(copied, valueStart - copied));
            out += WidthStart;
            out += minimum;
            out += "; ";
            copied = valueStart;
        }
    });
    out.append(page.substr(copied));
    return out;
}

} // namespace tessaly
