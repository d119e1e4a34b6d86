/*
 * Opens the two libraries at run time and fills a table of function pointers from them. The first
 * call of instance() does the work through load() and bind(); later calls return the same pointer,
 * or the same null after a failure.
 */
#include "conversion/svgwriter/FontLibraries.h"

#include <dlfcn.h>

namespace tessaly {

namespace {

// Function is deduced from the member passed in, so the cast gives the symbol that member's
// declared type; name and member must therefore belong together.
template<typename Function>
bool bind(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

const FontLibraries *FontLibraries::instance()
{
    // Opened once per process; the libraries stay mapped until it ends.
    static const FontLibraries *libraries = [] {
        // A static local is initialised once even when threads race for it. The table is never
        // deleted, so destructors that run at process exit can still call through it.
        auto *candidate = new FontLibraries;
        if (candidate->load())
            return static_cast<const FontLibraries *>(candidate);
        delete candidate;
        return static_cast<const FontLibraries *>(nullptr);
    }();
    return libraries;
}

bool FontLibraries::load()
{
    // RTLD_NOW resolves the symbols here, so an unusable library fails at this point rather than
    // in the middle of a measurement.
    void *fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    void *harfbuzz = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!fontconfig || !harfbuzz)
        return false;
    // The chain stops at the first missing symbol and the whole table is given up, so holders of
    // an instance need not test single pointers.
    return bind(fontconfig, "FcInitLoadConfigAndFonts", initLoadConfigAndFonts)
        && bind(fontconfig, "FcConfigDestroy", configDestroy) && bind(fontconfig, "FcPatternCreate", patternCreate)
        && bind(fontconfig, "FcPatternDestroy", patternDestroy)
        && bind(fontconfig, "FcPatternAddString", patternAddString)
        && bind(fontconfig, "FcPatternAddInteger", patternAddInteger)
        && bind(fontconfig, "FcPatternGetString", patternGetString)
        && bind(fontconfig, "FcPatternGetInteger", patternGetInteger)
        && bind(fontconfig, "FcConfigSubstitute", configSubstitute)
        && bind(fontconfig, "FcDefaultSubstitute", defaultSubstitute) && bind(fontconfig, "FcFontMatch", fontMatch)
        && bind(harfbuzz, "hb_blob_create_from_file_or_fail", blobCreateFromFile)
        && bind(harfbuzz, "hb_blob_destroy", blobDestroy) && bind(harfbuzz, "hb_face_create", faceCreate)
        && bind(harfbuzz, "hb_face_destroy", faceDestroy) && bind(harfbuzz, "hb_face_get_upem", faceGetUpem)
        && bind(harfbuzz, "hb_font_create", fontCreate) && bind(harfbuzz, "hb_font_destroy", fontDestroy)
        && bind(harfbuzz, "hb_font_get_h_extents", fontGetHExtents) && bind(harfbuzz, "hb_buffer_create", bufferCreate)
        && bind(harfbuzz, "hb_buffer_destroy", bufferDestroy) && bind(harfbuzz, "hb_buffer_add_utf8", bufferAddUtf8)
        && bind(harfbuzz, "hb_buffer_guess_segment_properties", bufferGuessSegmentProperties)
        && bind(harfbuzz, "hb_buffer_get_glyph_positions", bufferGetGlyphPositions)
        && bind(harfbuzz, "hb_shape", shape);
}

} // namespace tessaly
