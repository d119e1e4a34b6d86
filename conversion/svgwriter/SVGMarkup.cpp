/*
 * Reads librevenge properties as text and appends tags, numbers and lengths to the end of a string
 * the caller owns; whether the tags balance and the attributes stand in the right place is up to
 * the caller.
 */
#include "conversion/svgwriter/SVGMarkup.h"

#include "conversion/svgwriter/SVGNumbers.h"
#include "conversion/svgwriter/SVGXMLText.h"

#include <charconv>
#include <cstring>

namespace tessaly {

bool propertyTextIs(const librevenge::RVNGPropertyList &list, const char *key, const char *value)
{
    const librevenge::RVNGProperty *property = list[key];
    return property && std::strcmp(property->getStr().cstr(), value) == 0;
}

void appendEscapedProperty(std::string &out, const librevenge::RVNGProperty &property)
{
    const librevenge::RVNGString text = property.getStr();
    appendEscapedXML(out, std::string_view(text.cstr(), text.size()));
}

void appendInteger(std::string &out, long long value)
{
    // A 64-bit value needs at most 20 characters, 19 digits and a minus sign, so the conversion
    // cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Name is copied unescaped, so a caller may let attributes or the closing bracket follow the
// element name in it.
void appendOpenTag(std::string &out, const std::string &prefix, const char *name)
{
    out += '<';
    out += prefix;
    out += name;
}

void appendCloseTag(std::string &out, const std::string &prefix, const char *name)
{
    out += "</";
    out += prefix;
    out += name;
    out += '>';
}

void appendLengthAttribute(std::string &out, const char *name, const librevenge::RVNGProperty &property)
{
    out += name;
    out += "=\"";
    appendLength(out, property);
    out += "\" ";
}

} // namespace tessaly
