#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>

#include "conversion/svgwriter/SVGFontMetrics.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// One text frame of a page, from startTextObject to endTextObject, laid out
// in lines. Paragraphs and line breaks start lines; a line longer than the
// frame is wide is broken at the line-break opportunities of its text
// (Unicode's rules, by Qt) where the widths of the faces fontconfig picks say
// it no longer fits, unless the frame is no taller than its unwrapped lines
// (and half a line): such a frame is the text's own bounding box, measured in
// the face it was drawn in, and a wider stand-in face must not add lines;
// nor does the box of a text turned by a quarter, which libcdr reports
// unturned. Lines stack by the height of their largest run, the first
// baseline one ascent below the top of the frame (after its padding), the
// block moved as a whole by the frame's vertical alignment; in a frame that
// is the text's own box (the box of its ink) the lines fill it instead, the
// last baseline above the bottom by what its ink reaches below. Each line is
// placed at the frame's left, centre or right by its paragraph's alignment.
//
// Every line is written as its own tspan with its own x and y, so each
// renderer draws the same lines; the runs inside keep their own tspans.
class SVGTextFrame
{
public:
    // Baseline to baseline, in font sizes of the line's largest run. libcdr
    // reports no line spacing; of 1.0 to 1.6, 1.3 brought our pages closest
    // to the page pictures CorelDRAW stored in the public drawings
    // (bench/fidelity), the lines of xapian's test2 deciding.
    static constexpr double LineHeightFactor = 1.3;
    // A frame drawn as the text's own bounding box must not wrap because its
    // faces measure a little wider here than where it was drawn: a line may
    // run over the width by this share of it and by this many points.
    static constexpr double WrapToleranceShare = 0.03;
    static constexpr double WrapTolerancePoints = 1.0;
    // A frame taller than wide whose lines need at least this share of its
    // width as height is their box turned by a quarter, and does not wrap.
    static constexpr double TurnedBoxShare = 0.6;
    // The lines of a frame that is their own box fill it from the ink of the
    // first to the ink of the last; their distances may grow or shrink from
    // the line height by at most these factors.
    static constexpr double SmallestInkFitScale = 0.75;
    // A box counts as the ink's when its height is within this many font
    // sizes (of the largest run) of the estimated ink's.
    static constexpr double InkBoxToleranceEms = 0.2;
    static constexpr double LargestInkFitScale = 1.75;

    enum class Alignment { Start, Middle, End };
    enum class VerticalAlignment { Top, Middle, Bottom };

    // transformAttribute: " transform=\"...\"" or empty.
    void start(const librevenge::RVNGPropertyList &frame, std::string transformAttribute);
    bool isOpen() const { return m_open; }

    void openParagraph(const librevenge::RVNGPropertyList &paragraph);
    void closeParagraph();
    // A run of text in its own tspan; openTag is the whole start tag.
    void openSpan(std::string openTag, FontRequest font, double sizePoints);
    void closeSpan();
    void appendText(std::string_view utf8);
    void lineBreak();

    // Writes the whole text element and forgets the frame. A frame that may
    // wrap is laid out in the measured faces; one that cannot (no width, or
    // its own bounding box) in the estimated ones, which cost nothing.
    void finish(std::string &out, const std::string &prefix, SVGFontMetrics &measured, SVGFontMetrics &estimated);

    // How the frame's lines come out, and how they would at its width if
    // the frame were laid out whatever its kind: what the frame census of
    // the benchmarks counts (a frame that is its own box must not wrap).
    struct WrapFacts
    {
        bool ownBox = false;
        bool turnedBox = false;
        bool mayWrap = false; // neither, and a width to wrap at
        int sourceLines = 0;  // paragraphs and line breaks
        int lines = 0;        // as finish writes them
        int linesAtWidth = 0; // wrapped at the width with the tolerance
        int linesAtWidthWithoutTolerance = 0;
    };
    WrapFacts wrapFacts(SVGFontMetrics &measured, SVGFontMetrics &estimated) const;

    struct Run
    {
        std::string openTag; // empty for text outside any span
        FontRequest font;
        double sizePoints = 0; // 0: not given
        std::string text;
    };
    struct SourceLine
    {
        std::vector<Run> runs;
    };
    struct Paragraph
    {
        Alignment alignment = Alignment::Start;
        std::vector<SourceLine> lines;
    };

private:
    struct Box;
    Box boxOf(SVGFontMetrics &estimated) const;
    double defaultSize() const;

    SourceLine &currentLine();

    bool m_open = false;
    // What text gets when it arrives: the open span's tag and face, or none.
    Run m_spanTemplate;
    bool m_needsNewRun = true;
    std::string m_transform;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    double m_paddingLeft = 0;
    double m_paddingRight = 0;
    double m_paddingTop = 0;
    double m_paddingBottom = 0;
    VerticalAlignment m_verticalAlignment = VerticalAlignment::Top;
    std::vector<Paragraph> m_paragraphs;
};

} // namespace tessaly
