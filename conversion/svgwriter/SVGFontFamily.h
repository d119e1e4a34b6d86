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
    // Courier kind, "cursive" for script and handwriting faces, "sans-serif"
    // for everything else.
    static const char *genericFamily(std::string_view fontName);

    // The free face the installed program brings for a kind of face that
    // fontconfig's generic families do not stand in for well: Symbola for
    // the characters of the symbol faces, Dancing Script for script faces
    // (fontconfig's cursive face is a chancery italic, or any sans-serif).
    // Null for every other name.
    static const char *standInFamily(std::string_view fontName);

    // "Arial, sans-serif"; a name that is not a plain run of CSS identifiers
    // is quoted ("'Arial (TT)', sans-serif"); a stand-in
    // comes between them ("'Brush Script MT', 'Dancing Script', cursive").
    // Not yet XML-escaped.
    static std::string cssValue(std::string_view fontName);

    // The name alone as a font-family list item: as it is when plain,
    // else quoted; empty for an empty name.
    static std::string listedName(std::string_view fontName);

    // Whether fontName can stand in a font-family list without quotes.
    static bool isPlainName(std::string_view fontName);
};

} // namespace tessaly
