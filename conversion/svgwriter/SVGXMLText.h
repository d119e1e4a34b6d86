#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Appends text from a drawing so that it is safe both as character data and
// inside a double- or single-quoted attribute: the five markup characters
// become entity references, characters XML 1.0 does not allow (C0 controls
// other than tab, line feed and carriage return, U+FFFE, U+FFFF) are dropped,
// and every malformed UTF-8 sequence becomes one U+FFFD. Ordinary text such
// as "#FF0000" or "Arial" is appended unchanged.
void appendEscapedXML(std::string &out, std::string_view text);

} // namespace tessaly
