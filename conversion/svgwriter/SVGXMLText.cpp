#include "conversion/svgwriter/SVGXMLText.h"

#include <cstdint>

namespace tessaly {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// Appends the escaped form of one ASCII byte, or nothing for a control
// character XML forbids.
void appendAscii(std::string &out, char byte)
{
    switch (byte) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\'':
        out += "&apos;";
        return;
    case '\t':
    case '\n':
    case '\r':
        out += byte;
        return;
    default:
        if (static_cast<unsigned char>(byte) >= 0x20)
            out += byte;
        return;
    }
}

bool isPlainAscii(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x80 && byte != '&' && byte != '<' && byte != '>' && byte != '"' && byte != '\'';
}

// Length of the well-formed UTF-8 sequence at text[pos] (a lead byte of 0x80
// or more), or 0 after storing in *badLength how many bytes form the
// malformed part that one U+FFFD replaces (the lead byte plus every
// continuation byte that was still acceptable).
std::size_t validSequenceLength(std::string_view text, std::size_t pos, std::size_t *badLength)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F; // nothing above U+10FFFF
    } else {
        *badLength = 1;
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool ok = pos + i < text.size()
            && (i == 1 ? isContinuation(static_cast<unsigned char>(text[pos + i]), secondLow, secondHigh)
                       : isContinuation(static_cast<unsigned char>(text[pos + i])));
        if (!ok) {
            *badLength = i;
            return 0;
        }
    }
    return length;
}

// U+FFFE and U+FFFF are the only non-characters XML 1.0 excludes.
bool isExcludedNonCharacter(std::string_view sequence)
{
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

} // namespace

void appendEscapedXML(std::string &out, std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t runEnd = pos;
        while (runEnd < text.size() && isPlainAscii(static_cast<unsigned char>(text[runEnd])))
            ++runEnd;
        out.append(text.data() + pos, runEnd - pos);
        pos = runEnd;
        if (pos >= text.size())
            break;
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            appendAscii(out, text[pos]);
            ++pos;
            continue;
        }
        std::size_t badLength = 0;
        const std::size_t length = validSequenceLength(text, pos, &badLength);
        if (length == 0) {
            out += ReplacementCharacter;
            pos += badLength;
            continue;
        }
        const std::string_view sequence = text.substr(pos, length);
        if (!isExcludedNonCharacter(sequence))
            out += sequence;
        pos += length;
    }
}

} // namespace tessaly
