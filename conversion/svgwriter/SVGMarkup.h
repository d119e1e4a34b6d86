#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>

#include <string>

namespace tessaly {

// Small pieces shared by the writer's files: reading properties and
// appending their values to a page.

// True when the list holds key and its string form equals value.
bool propertyTextIs(const librevenge::RVNGPropertyList &list, const char *key, const char *value);

// The property's string form, escaped as XML (see appendEscapedXML).
void appendEscapedProperty(std::string &out, const librevenge::RVNGProperty &property);

void appendInteger(std::string &out, long long value);

// "<" prefix name, or "</" prefix name ">".
void appendOpenTag(std::string &out, const std::string &prefix, const char *name);
void appendCloseTag(std::string &out, const std::string &prefix, const char *name);

// name="<length in points>" followed by a space.
void appendLengthAttribute(std::string &out, const char *name, const librevenge::RVNGProperty &property);

} // namespace tessaly
