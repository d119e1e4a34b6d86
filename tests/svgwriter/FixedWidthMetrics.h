#pragma once

#include "conversion/svgwriter/SVGFontMetrics.h"

#include <string_view>

namespace tessaly::test {

// Faces of known widths for layout tests: every character is half an em
// wide, "W" a whole em; lines rise 0.75 em above the baseline and fall
// 0.25 em below it. Counts the widths and ascents it answers.
class FixedWidthMetrics : public SVGFontMetrics
{
public:
    double advanceEms(const FontRequest &, std::string_view utf8) override
    {
        ++measurements;
        double ems = 0;
        for (const char byte : utf8) {
            if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
                ems += byte == 'W' ? 1.0 : 0.5;
        }
        return ems;
    }
    double ascentEms(const FontRequest &) override
    {
        ++measurements;
        return 0.75;
    }
    double descentEms(const FontRequest &) override { return 0.25; }

    int measurements = 0;
};

} // namespace tessaly::test
