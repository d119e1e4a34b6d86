#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// The font-family value the page writer gives a text run: the drawing's own
// family first, then the generic family that fits it, so that every renderer
// (the viewer's web engine, librsvg for PDF and pictures) that lacks the
// named face falls back to the same kind of face through fontconfig instead
// of to its own default.
class SVGFontFamily
{
public:
    // "serif" for the Times / Garamond / Georgia kind, "monospace" for the
    // Courier kind, "sans-serif" for everything else.
    static const char *genericFamily(std::string_view fontName);

    // "Arial, sans-serif"; a name that is not a plain run of CSS identifiers
    // is quoted ("'Arial (TT)', sans-serif"). Not yet XML-escaped.
    static std::string cssValue(std::string_view fontName);

    // Whether fontName can stand in a font-family list without quotes.
    static bool isPlainName(std::string_view fontName);
};

} // namespace tessaly
