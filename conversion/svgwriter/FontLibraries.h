#pragma once

#include <fontconfig/fontconfig.h>
#include <hb.h>

namespace tessaly {

// fontconfig and HarfBuzz, opened on first use rather than linked: a
// conversion whose drawing has no text never maps them (nor FreeType and
// libpng behind them), so converting such a drawing to SVG maps no
// rendering library and the one-shot start stays as short as before.
class FontLibraries
{
public:
    // The process's libraries, or nothing when either cannot be opened
    // (the page writer then estimates widths).
    static const FontLibraries *instance();

    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;

    decltype(&hb_blob_create_from_file_or_fail) blobCreateFromFile = nullptr;
    decltype(&hb_blob_destroy) blobDestroy = nullptr;
    decltype(&hb_face_create) faceCreate = nullptr;
    decltype(&hb_face_destroy) faceDestroy = nullptr;
    decltype(&hb_face_get_upem) faceGetUpem = nullptr;
    decltype(&hb_font_create) fontCreate = nullptr;
    decltype(&hb_font_destroy) fontDestroy = nullptr;
    decltype(&hb_font_get_h_extents) fontGetHExtents = nullptr;
    decltype(&hb_buffer_create) bufferCreate = nullptr;
    decltype(&hb_buffer_destroy) bufferDestroy = nullptr;
    decltype(&hb_buffer_add_utf8) bufferAddUtf8 = nullptr;
    decltype(&hb_buffer_guess_segment_properties) bufferGuessSegmentProperties = nullptr;
    decltype(&hb_buffer_get_glyph_positions) bufferGetGlyphPositions = nullptr;
    decltype(&hb_shape) shape = nullptr;

private:
    FontLibraries() = default;
    bool load();
};

} // namespace tessaly
