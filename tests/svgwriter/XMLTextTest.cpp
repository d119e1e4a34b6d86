/*
 * Checks appendEscapedXML against a table of inputs and exact outputs. Each row is one test: the
 * function appends to a string that already has content, and the whole string is compared. The
 * rows cover markup characters, control characters and UTF-8, both well formed and broken.
 */
#include "conversion/svgwriter/SVGXMLText.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

struct EscapeCase
{
    const char *name;
    std::string input;
    std::string expected;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase>
{};

TEST_P(EscapeTest, EscapesMarkupAndCleansWhatXmlForbids)
{
    // Starting with text in the string shows that the function appends and leaves earlier content
    // alone.
    std::string out = "kept:";
    appendEscapedXML(out, GetParam().input);
    EXPECT_EQ(out, "kept:" + GetParam().expected);
}

// U+FFFD in UTF-8, expected in place of bytes that are not valid UTF-8.
const std::string Replacement = "\xEF\xBF\xBD";

// A sequence cut short gives one replacement for all its bytes, so E2 82 at the end gives one.
// When the second byte can never follow the first, as in E0 80 AF or ED A0 80, each byte is
// replaced separately, giving three. U+FFFE and U+FFFF are valid UTF-8 but not XML characters, so
// they vanish without a replacement, while 7F is allowed and stays. The length 10 in
// controlsDropped counts five letters and five control bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTest,
    ::testing::Values(
        EscapeCase{"colourUnchanged", "#FF0000", "#FF0000"},
        EscapeCase{"fontNameUnchanged", "Arial Narrow", "Arial Narrow"}, EscapeCase{"empty", "", ""},
        EscapeCase{"fiveMarkupCharacters", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        EscapeCase{"injection", "A\"/><script>alert(1)</script>", "A&quot;/&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        EscapeCase{"allowedWhitespaceKept", "a\tb\nc\rd", "a\tb\nc\rd"},
        EscapeCase{"controlsDropped",
                   std::string("a\x01"
                               "b\x08"
                               "c\x0B"
                               "d\x1F"
                               "e\x7F",
                               10),
                   "abcd"
                   "e\x7F"},
        EscapeCase{"twoByteKept", "caf\xC3\xA9", "caf\xC3\xA9"},
        EscapeCase{"threeByteKept",
                   "\xE2\x82\xAC"
                   "5",
                   "\xE2\x82\xAC"
                   "5"},
        EscapeCase{"fourByteKept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        EscapeCase{"c1ControlKept", "\xC2\x85", "\xC2\x85"},
        EscapeCase{"loneContinuation",
                   "a\x80"
                   "b",
                   "a" + Replacement + "b"},
        EscapeCase{"invalidLeadBytes", "\xC0\xAF\xFF", Replacement + Replacement + Replacement},
        EscapeCase{"truncatedAtEnd", "ab\xE2\x82", "ab" + Replacement},
        EscapeCase{"truncatedBeforeAscii", "\xE2\x82<", Replacement + "&lt;"},
        EscapeCase{"overlongThreeByte", "\xE0\x80\xAF", Replacement + Replacement + Replacement},
        EscapeCase{"encodedSurrogate", "\xED\xA0\x80", Replacement + Replacement + Replacement},
        EscapeCase{"aboveUnicodeRange", "\xF4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},
        EscapeCase{"nonCharactersDropped",
                   "a\xEF\xBF\xBE"
                   "b\xEF\xBF\xBF"
                   "c",
                   "abc"},
        EscapeCase{"replacementCharacterKept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaly
