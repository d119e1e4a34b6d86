#pragma once

#include "conversion/svgwriter/SVGFontMetrics.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessaly {

// Widths of text in the faces the renderers draw it in: fontconfig picks the
// face for the family (followed by its generic family, as the page says),
// HarfBuzz shapes the text in it. Nothing is loaded until the first
// measurement, so drawings without frame text never start fontconfig.
//
// Costs stay bounded whatever a drawing names: each face is matched once
// per process, at most MaximumMatchedFamilies names are matched (later ones
// are measured in their generic family's face), each font file is opened
// once, and measured words are remembered up to a fixed number. One
// instance serves every conversion of the process; calls are serialised.
class FontconfigMetrics : public SVGFontMetrics
{
public:
    FontconfigMetrics();
    ~FontconfigMetrics() override;
    FontconfigMetrics(const FontconfigMetrics &) = delete;
    FontconfigMetrics &operator=(const FontconfigMetrics &) = delete;

    // The process's instance.
    static FontconfigMetrics &shared();

    double advanceEms(const FontRequest &font, std::string_view utf8) override;
    double ascentEms(const FontRequest &font) override;
    double descentEms(const FontRequest &font) override;

    // Where fontconfig found the face for a request ("" when none); for
    // tests and the benchmark.
    std::string matchedFile(const FontRequest &font);

    static constexpr int MaximumMatchedFamilies = 64;
    static constexpr size_t MaximumRememberedWords = 200000;

    struct Face;

private:
    Face *faceFor(const FontRequest &font);
    Face *matchFace(const std::string &family, const std::string &generic, const FontRequest &font);
    bool startFontconfig();

    std::mutex m_mutex;
    bool m_started = false;
    void *m_config = nullptr;
    // By request (family, weight, slant) and by file (path and index).
    std::map<std::string, Face *> m_byRequest;
    std::map<std::string, std::unique_ptr<Face>> m_byFile;
    int m_matchedFamilies = 0;
    std::unordered_map<std::string, double> m_words;
};

} // namespace tessaly
