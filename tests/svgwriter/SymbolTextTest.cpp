/*
 * Checks that text set in a pictorial face such as Symbol or Wingdings is written as the Unicode
 * characters that face would draw, so that it can be read without the font. Each table row sends
 * one input through the writer twice, first inside a span that names the face and again after the
 * span is closed. The opening tag is split off and compared by itself; the rest of the body must
 * then hold the translated text, the closing tag and the untouched input.
 */
#include "WriterHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

using test::props;
using test::text;

struct SymbolCase
{
    // Used as the suffix of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char *name;
    const char *family;
    const char *input; // UTF-8, as libcdr hands it over
    // Compared with the body as it stands, so a row using characters that XML escapes would need
    // them escaped here.
    const char *expected;
};

class SymbolTextTest : public ::testing::TestWithParam<SymbolCase>
{};

TEST_P(SymbolTextTest, BecomesTheCharactersTheFaceDraws)
{
    test::WriterHarness harness;
    harness.writer.openSpan(props({{"style:font-name", text(GetParam().family)}}));
    harness.writer.insertText(librevenge::RVNGString(GetParam().input));
    // Closing the span has to end the translation: the next call passes the same input and expects
    // it back unchanged.
    harness.writer.closeSpan();
    harness.writer.insertText(librevenge::RVNGString(GetParam().input));
    const std::string body = harness.takeBody();
    // With no '>' in the body, npos + 1 wraps to 0, so the opening is empty and the comparisons
    // below fail without substr throwing.
    const std::string opening = body.substr(0, body.find('>') + 1);
    // The family stays first for programs that have the face; Symbola has
    // the characters for those that do not.
    if (std::string(GetParam().family) == "Arial")
        EXPECT_EQ(opening, "<tspan font-family=\"Arial, sans-serif\" >");
    else
        EXPECT_EQ(opening, std::string("<tspan font-family=\"") + GetParam().family + ", Symbola, sans-serif\" >");
    // Text after the span is not in the face any more.
    EXPECT_EQ(body.substr(opening.size()), std::string(GetParam().expected) + "</tspan>" + GetParam().input);
}

// A code may arrive as Latin-1 or moved up by U+F000 into the private use area, and both must end
// alike: U+00B7 and U+F0B7 each become the bullet U+2022 in Symbol. The table depends on the face,
// as "a" is alpha in Symbol but a check mark in Webdings. A code without a match stays, like "|"
// in Webdings.
INSTANTIATE_TEST_SUITE_P(
    SymbolFonts, SymbolTextTest,
    ::testing::Values(SymbolCase{"symbolGreek", "Symbol", "abgDpW", "\u03B1\u03B2\u03B3\u0394\u03C0\u03A9"},
                      SymbolCase{"symbolBulletAsLatin1", "Symbol", "\u00B7 x", "\u2022 \u03BE"},
                      SymbolCase{"symbolBulletPrivateUse", "Symbol", "\uF0B7", "\u2022"},
                      SymbolCase{"symbolArrowsAndMaths", "Symbol", "\u00AE\u00A3\u00A5\u00E5\u00F2",
                                 "\u2192\u2264\u221E\u2211\u222B"},
                      SymbolCase{"symbolDigitsStay", "Symbol", "1+2=3", "1+2=3"},
                      SymbolCase{"symbolNameCaseIgnored", "SYMBOL", "a", "\u03B1"},
                      SymbolCase{"wingdingsBulletsAndChecks", "Wingdings", "lnu\u00FC\u00FB",
                                 "\u25CF\u25A0\u25C6\u2713\u2717"},
                      SymbolCase{"wingdingsPrivateUse", "Wingdings", "\uF04A\uF0FE", "\u263A\u2611"},
                      SymbolCase{"wingdingsCircledNumbers", "Wingdings", "\u0081\u008C", "\u2460\u2776"},
                      SymbolCase{"wingdingsPictograph", "Wingdings", "M", "\U0001F4A3"},
                      SymbolCase{"wingdingsOfficeAndHands", "Wingdings", "!7I", "\U0001F589\U0001F5AE\U0001F590"},
                      SymbolCase{"wingdingsClockFacesAndArrows", "Wingdings", "\u00B7\u00C2\u00C3\u00E8",
                                 "\U0001F550\U0001F55B\u2BB0\U0001F87A"},
                      // The Webdings pictogram that came out as "1".
                      SymbolCase{"webdingsWindowButtons", "Webdings", "012r", "\U0001F5D5\U0001F5D6\U0001F5D7\U0001F5D9"},
                      SymbolCase{"webdingsPlayerControls", "Webdings", "3456;=",
                                 "\u23F4\u23F5\u23F6\u23F7\u23F8\u23FA"},
                      SymbolCase{"webdingsChecksAndShapes", "Webdings", "agcn", "\u2714\u25A0\u25A1\u26AB"},
                      SymbolCase{"webdingsPrivateUseAndEnds", "Webdings", "\uF021 \u00FF", "\U0001F577 \U0001F54A"},
                      SymbolCase{"webdingsUnknownCodeStays", "Webdings", "|", "|"},
                      SymbolCase{"zapfDingbats", "ZapfDingbats", "4H\u00AC", "\u2714\u2605\u2460"},
                      SymbolCase{"zapfDingbatsHand", "ZapfDingbats", "+", "\u261E"},
                      SymbolCase{"otherFacesUntouched", "Arial", "abg\u00B7\uF0B7", "abg\u00B7\uF0B7"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaly
