#include "conversion/svgwriter/SVGFontFamily.h"

#include "conversion/svgwriter/SymbolFontText.h"

#include <algorithm>
#include <cctype>

namespace tessaly {

namespace {

struct FamilyKind
{
    const char *fragment; // lower case; found anywhere in the name
    const char *generic;
};

// First match wins: the typewriter faces, then names that call themselves
// sans or gothic (so "MS Sans Serif" and "Century Gothic" are not taken
// for serif faces), then the serif faces drawings commonly name, then the
// script and handwriting faces.
constexpr FamilyKind FamilyKinds[] = {
    {"courier", "monospace"},     {"mono", "monospace"},
    {"consolas", "monospace"},    {"lucida console", "monospace"},
    {"typewriter", "monospace"},  {"andale", "monospace"},
    {"fixedsys", "monospace"},    {"letter gothic", "monospace"},
    {"ocr-a", "monospace"},       {"ocr a", "monospace"},
    {"inconsolata", "monospace"}, {"menlo", "monospace"},
    {"sans", "sans-serif"},       {"gothic", "sans-serif"},
    {"grotesk", "sans-serif"},    {"grotesque", "sans-serif"},
    {"times", "serif"},           {"serif", "serif"},
    {"roman", "serif"},           {"garamond", "serif"},
    {"georgia", "serif"},         {"cambria", "serif"},
    {"caladea", "serif"},         {"tinos", "serif"},
    {"palatino", "serif"},        {"antiqua", "serif"},
    {"bookman", "serif"},         {"baskerville", "serif"},
    {"bodoni", "serif"},          {"caslon", "serif"},
    {"century", "serif"},         {"didot", "serif"},
    {"minion", "serif"},          {"goudy", "serif"},
    {"plantin", "serif"},         {"sabon", "serif"},
    {"constantia", "serif"},      {"perpetua", "serif"},
    {"rockwell", "serif"},        {"clarendon", "serif"},
    {"cooper", "serif"},          {"charter", "serif"},
    {"utopia", "serif"},          {"schoolbook", "serif"},
    {"mincho", "serif"},          {"batang", "serif"},
    {" script", "cursive"},       {"script bt", "cursive"},
    {"brush", "cursive"},         {"handwriting", "cursive"},
    {"bradley hand", "cursive"},  {"pristina", "cursive"},
    {"freestyle", "cursive"},     {"chancery", "cursive"},
    {"calligraph", "cursive"},    {"kunstler", "cursive"},
    {"vivaldi", "cursive"},       {"edwardian", "cursive"},
    {"mistral", "cursive"},       {"segoe print", "cursive"},
    {"lucida hand", "cursive"},
};

constexpr const char *ScriptStandIn = "Dancing Script";

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Words CSS never reads as part of a family name, and names it reads as a
// generic family when they stand alone.
constexpr std::string_view ReservedWords[] = {"inherit", "initial", "unset", "revert", "default"};
constexpr std::string_view GenericNames[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};

template<size_t Count>
bool isOneOf(std::string_view word, const std::string_view (&words)[Count])
{
    const std::string lower = lowerCase(word);
    return std::find(std::begin(words), std::end(words), lower) != std::end(words);
}

bool isIdentifierStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool isIdentifierCharacter(unsigned char c)
{
    return isIdentifierStart(c) || std::isdigit(c) || c == '-';
}

bool isIdentifier(std::string_view word)
{
    std::string_view rest = word;
    if (!rest.empty() && rest.front() == '-')
        rest.remove_prefix(1);
    if (rest.empty() || !isIdentifierStart(static_cast<unsigned char>(rest.front())))
        return false;
    if (std::any_of(rest.begin(), rest.end(),
                    [](char c) { return !isIdentifierCharacter(static_cast<unsigned char>(c)); }))
        return false;
    return !isOneOf(word, ReservedWords);
}

} // namespace

const char *SVGFontFamily::genericFamily(std::string_view fontName)
{
    const std::string lower = lowerCase(fontName);
    for (const FamilyKind &kind : FamilyKinds) {
        if (lower.find(kind.fragment) != std::string::npos)
            return kind.generic;
    }
    return "sans-serif";
}

const char *SVGFontFamily::standInFamily(std::string_view fontName)
{
    if (SymbolFontText::encodingOf(fontName) != SymbolFontText::Encoding::None)
        return SymbolFontText::StandInFamily;
    if (std::string_view(genericFamily(fontName)) == "cursive")
        return ScriptStandIn;
    return nullptr;
}

bool SVGFontFamily::isPlainName(std::string_view fontName)
{
    // Words separated by single spaces, each a CSS identifier.
    if (fontName.empty() || isOneOf(fontName, GenericNames))
        return false;
    size_t start = 0;
    while (start <= fontName.size()) {
        const size_t end = std::min(fontName.find(' ', start), fontName.size());
        if (!isIdentifier(fontName.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// The name as it stands in a font-family list: plain, or quoted.
std::string SVGFontFamily::listedName(std::string_view fontName)
{
    if (isPlainName(fontName))
        return std::string(fontName);
    if (fontName.empty())
        return {};
    std::string value = "'";
    for (const char c : fontName) {
        // A line break cannot stand in a CSS string, even escaped.
        if (c == '\n' || c == '\r' || c == '\f') {
            value += ' ';
            continue;
        }
        if (c == '\'' || c == '\\')
            value += '\\';
        value += c;
    }
    value += '\'';
    return value;
}

std::string SVGFontFamily::cssValue(std::string_view fontName)
{
    std::string value = listedName(fontName);
    if (!value.empty())
        value += ", ";
    // A symbol face's text is written as the Unicode characters it draws
    // (SymbolFontText): the face that has them comes before the generic one;
    // so does the face that stands in for script faces.
    const char *standIn = standInFamily(fontName);
    if (standIn && lowerCase(standIn) != lowerCase(fontName)) {
        value += listedName(standIn);
        value += ", ";
    }
    value += genericFamily(fontName);
    return value;
}

} // namespace tessaly
