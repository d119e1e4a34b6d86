#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// CorelDRAW draws every outline at least one device pixel wide, however thin
// its nominal width; laser-cutting and technical drawings rely on it, their
// outlines being hairlines or a few hundredths of a point. A page keeps the
// nominal widths, which vector outputs pass on (a cutter reading the SVG or
// PDF needs the real value); a renderer that paints pixels raises the thin
// ones to one pixel at its own scale with these.
//
// Both read the style attributes the page writer writes, which start with
// "stroke-width: N; " when the drawing gives a width; without one the
// stroke is SVG's initial 1 unit wide.
class SVGHairlines
{
public:
    // The thinnest stroke width any style attribute of page gives, in user
    // units; infinity when page has no style attribute at all.
    static double thinnestStroke(std::string_view page);

    // page with every style attribute's stroke width below minimumWidth
    // raised to minimumWidth (user units).
    static std::string widened(std::string_view page, double minimumWidth);
};

} // namespace tessaly
