#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// The face a run of text asks for: the drawing's family name and its style.
struct FontRequest
{
    std::string family;
    bool bold = false;
    bool italic = false;
};

// What the page writer's line layout needs to know of a face, in ems (one em
// is the font size), so that one measurement serves every size of a face.
// The page writer measures through this interface; its tests give it faces
// of known widths.
class SVGFontMetrics
{
public:
    virtual ~SVGFontMetrics() = default;

    // The advance width of UTF-8 text set in the face, in ems.
    virtual double advanceEms(const FontRequest &font, std::string_view utf8) = 0;
    // Height above and depth below the baseline of the face's lines, in ems.
    virtual double ascentEms(const FontRequest &font) = 0;
    virtual double descentEms(const FontRequest &font) = 0;
};

} // namespace tessaly
