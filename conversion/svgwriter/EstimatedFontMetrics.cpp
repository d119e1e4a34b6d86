/*
 * Answers measurements from fixed ratios, whatever font is asked for.
 */
#include "conversion/svgwriter/EstimatedFontMetrics.h"

namespace tessaly {

EstimatedFontMetrics &EstimatedFontMetrics::shared()
{
    static EstimatedFontMetrics metrics;
    return metrics;
}

double EstimatedFontMetrics::advanceEms(const FontRequest &, std::string_view utf8)
{
    double characters = 0;
    for (const char byte : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" takes two bytes but
        // counts once, giving 0.5 em.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++characters;
    }
    return 0.5 * characters;
}

double EstimatedFontMetrics::ascentEms(const FontRequest &)
{
    return 0.905;
}

double EstimatedFontMetrics::descentEms(const FontRequest &)
{
    return 0.212;
}

} // namespace tessaly
