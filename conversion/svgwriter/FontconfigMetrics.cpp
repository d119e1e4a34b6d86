/*
 * Measures text by asking fontconfig for a font file and HarfBuzz for the advances of the shaped
 * glyphs, in ems so that results hold for any font size. A public measurement takes the mutex and
 * calls faceFor, which looks in the request cache and otherwise goes to matchFace, which starts
 * fontconfig if needed and opens the file through openFace. The private methods touch the shared
 * caches without locking, so they must be called with m_mutex held.
 */
#include "conversion/svgwriter/FontconfigMetrics.h"

#include "conversion/svgwriter/SVGFontFamily.h"

#include "conversion/svgwriter/FontLibraries.h"

namespace tessaly {

// An opened font with its line measures in ems. The initial values stand when the font reports no
// usable extents. It owns the HarfBuzz font and is itself owned by m_byFile.
struct FontconfigMetrics::Face
{
    hb_font_t *font = nullptr;
    std::string file;
    double unitsPerEm = 1000;
    double ascent = 0.9;
    double descent = 0.2;
    // File path, '#' and face index, as in "a.ttc#1"; advanceEms uses it as the first part of its
    // word keys.
    std::string id;

    ~Face()
    {
        if (font)
            FontLibraries::instance()->fontDestroy(font);
    }
};

namespace {

// The NUL keeps the family apart from the style letters: bold upright Arial gives "Arial", NUL,
// "bu". Size is left out because the measures are in ems.
std::string requestKey(const std::string &family, const FontRequest &font)
{
    std::string key = family;
    key += '\0';
    key += font.bold ? 'b' : 'r';
    key += font.italic ? 'i' : 'u';
    return key;
}

// A face HarfBuzz can shape in, or nothing when the file is not a font.
std::unique_ptr<FontconfigMetrics::Face> openFace(const FontLibraries &hb, const std::string &file, int index)
{
    hb_blob_t *blob = hb.blobCreateFromFile(file.c_str());
    if (!blob)
        return nullptr;
    hb_face_t *face = hb.faceCreate(blob, unsigned(index));
    // HarfBuzz counts references: the face keeps the blob and the font keeps the face, so the
    // local references can be dropped at once.
    hb.blobDestroy(blob);
    const unsigned upem = hb.faceGetUpem(face);
    auto result = std::make_unique<FontconfigMetrics::Face>();
    result->font = hb.fontCreate(face);
    hb.faceDestroy(face);
    result->file = file;
    result->unitsPerEm = upem > 0 ? upem : 1000;
    hb_font_extents_t extents{};
    // A new HarfBuzz font is scaled to its units per em, and its descender is negative below the
    // baseline. With 2048 units, 1854 and -434 become 0.905 and 0.212.
    if (hb.fontGetHExtents(result->font, &extents) && extents.ascender > 0) {
        result->ascent = extents.ascender / result->unitsPerEm;
        result->descent = -extents.descender / result->unitsPerEm;
    }
    return result;
}

} // namespace

FontconfigMetrics::FontconfigMetrics() = default;

FontconfigMetrics::~FontconfigMetrics()
{
    m_byFile.clear();
    if (m_config)
        FontLibraries::instance()->configDestroy(static_cast<FcConfig *>(m_config));
}

FontconfigMetrics &FontconfigMetrics::shared()
{
    static FontconfigMetrics metrics;
    return metrics;
}

bool FontconfigMetrics::startFontconfig()
{
    if (!m_started) {
        // Set before the attempt, so a failed start is not repeated for each measurement.
        m_started = true;
        if (const FontLibraries *libraries = FontLibraries::instance())
            m_config = libraries->initLoadConfigAndFonts();
    }
    return m_config != nullptr;
}

FontconfigMetrics::Face *FontconfigMetrics::matchFace(const std::string &family, const std::string &generic,
                                                      const FontRequest &font)
{
    if (!startFontconfig())
        return nullptr;
    auto *config = static_cast<FcConfig *>(m_config);
    const FontLibraries &fc = *FontLibraries::instance();
    FcPattern *pattern = fc.patternCreate();
    // The families in the order the page lists them (SVGFontFamily::cssValue).
    if (!family.empty())
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (const char *standIn = SVGFontFamily::standInFamily(family))
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(standIn));
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic.c_str()));
    fc.patternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitutions before the match: the configured rules first, then
    // defaults for what is still unset.
    fc.configSubstitute(config, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = fc.fontMatch(config, pattern, &result);
    fc.patternDestroy(pattern);
    if (!match)
        return nullptr;
    FcChar8 *file = nullptr;
    int index = 0;
    Face *face = nullptr;
    if (fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        fc.patternGetInteger(match, FC_INDEX, 0, &index);
        std::string fileKey = reinterpret_cast<const char *>(file);
        fileKey += '#';
        fileKey += std::to_string(index);
        auto opened = m_byFile.find(fileKey);
        // Requests that match the same file and index share one face. A file that could not be
        // opened is stored as null and not tried again.
        if (opened == m_byFile.end()) {
            std::unique_ptr<Face> newFace = openFace(fc, reinterpret_cast<const char *>(file), index);
            if (newFace)
                newFace->id = fileKey;
            opened = m_byFile.emplace(fileKey, std::move(newFace)).first;
        }
        face = opened->second.get();
    }
    // The file string belongs to the match, so the pattern is released after the last use of it.
    fc.patternDestroy(match);
    return face;
}

FontconfigMetrics::Face *FontconfigMetrics::faceFor(const FontRequest &font)
{
    const std::string key = requestKey(font.family, font);
    const auto known = m_byRequest.find(key);
    if (known != m_byRequest.end())
        return known->second;
    const std::string generic = SVGFontFamily::genericFamily(font.family);
    Face *face = nullptr;
    // The count rises for each new request, so one family in regular and bold uses two of the 64.
    // The empty family is exempt, having just four style combinations.
    if (m_matchedFamilies < MaximumMatchedFamilies || font.family.empty()) {
        ++m_matchedFamilies;
        face = matchFace(font.family, generic, font);
    } else {
        // Past the bound, a name costs one look-up of its generic family's
        // face (or of the face that stands in for its kind).
        const char *standIn = SVGFontFamily::standInFamily(font.family);
        const std::string standInName = standIn ? standIn : "";
        const std::string genericKey = requestKey(standIn ? standInName : generic, font);
        const auto genericKnown = m_byRequest.find(genericKey);
        face = genericKnown != m_byRequest.end() ? genericKnown->second : matchFace(standInName, generic, font);
        m_byRequest[genericKey] = face;
    }
    // A null result is remembered too, so a request without a face is not matched again.
    m_byRequest[key] = face;
    return face;
}

double FontconfigMetrics::advanceEms(const FontRequest &font, std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    Face *face = faceFor(font);
    if (!face)
        return 0.5 * double(utf8.size());
    // Keyed by face rather than by request, so families that resolve to the same file share their
    // measured words.
    std::string wordKey = face->id;
    wordKey += '\0';
    wordKey.append(utf8);
    const auto remembered = m_words.find(wordKey);
    if (remembered != m_words.end())
        return remembered->second;

    const FontLibraries &hb = *FontLibraries::instance();
    hb_buffer_t *buffer = hb.bufferCreate();
    hb.bufferAddUtf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    // Shaping needs a direction and script, which are guessed from the text just added.
    hb.bufferGuessSegmentProperties(buffer);
    hb.shape(face->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t *positions = hb.bufferGetGlyphPositions(buffer, &count);
    double units = 0;
    // The advances are in font units: two of 1139 in a face of 2048 units make 1.112 em. The array
    // belongs to the buffer, so it is summed before the buffer is destroyed.
    for (unsigned i = 0; i < count; ++i)
        units += positions[i].x_advance;
    hb.bufferDestroy(buffer);

    const double ems = units / face->unitsPerEm;
    // The whole cache is dropped when full, which bounds memory without tracking the age of
    // entries.
    if (m_words.size() >= MaximumRememberedWords)
        m_words.clear();
    m_words.emplace(std::move(wordKey), ems);
    return ems;
}

double FontconfigMetrics::ascentEms(const FontRequest &font)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Face *face = faceFor(font);
    return face ? face->ascent : 0.9;
}

double FontconfigMetrics::descentEms(const FontRequest &font)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Face *face = faceFor(font);
    return face ? face->descent : 0.2;
}

std::string FontconfigMetrics::matchedFile(const FontRequest &font)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Face *face = faceFor(font);
    return face ? face->file : std::string();
}

} // namespace tessaly
