#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Text set in a symbol-encoded face (Symbol, Wingdings, Webdings,
// ZapfDingbats): the drawing holds the face's character codes (as Latin-1
// letters, or in the private range U+F020-U+F0FF that Windows gives such
// faces), which any other face draws as letters. They become the Unicode characters the face draws,
// where Unicode has them, so that a face that has those (Symbola) draws them.
class SymbolFontText
{
public:
    enum class Encoding { None, Symbol, Wingdings, Webdings, Dingbats };

    static Encoding encodingOf(std::string_view family);
    // The text with every code the face's encoding knows replaced by its
    // Unicode character; other characters stay as they are.
    static std::string toUnicode(Encoding encoding, std::string_view utf8);
    // The face the characters are drawn and measured in.
    static constexpr const char *StandInFamily = "Symbola";
};

} // namespace tessaly
