#pragma once

#include <string>

namespace librevenge {
class RVNGProperty;
}

namespace tessaly {

class BitmapStore;

// Hands the bytes of a binary-data property to the bitmap store and returns
// the file URL text of the file written, or an empty text when the value
// holds no decodable bytes or the store could not write the file.
//
// librevenge hides its binary-data property type and offers its bytes only as
// base64 text, so the text is decoded here; a value that is not valid base64
// (an ordinary text property) gives no file.
std::string bitmapFileURL(const librevenge::RVNGProperty &binaryData, BitmapStore &store);

} // namespace tessaly
