#pragma once

#include "conversion/svgwriter/SVGFontMetrics.h"

namespace tessaly {

// Every face taken for Arial's kind: lines 0.905 em above and 0.212 em
// below the baseline, characters half an em wide. Frames that cannot wrap
// are placed by it, so that converting a drawing of artistic text alone
// (every text libcdr reports is its own bounding box) never starts
// fontconfig, whose start costs more than reading a small drawing.
class EstimatedFontMetrics : public SVGFontMetrics
{
public:
    static EstimatedFontMetrics &shared();

    double advanceEms(const FontRequest &font, std::string_view utf8) override;
    double ascentEms(const FontRequest &font) override;
    double descentEms(const FontRequest &font) override;
};

} // namespace tessaly
