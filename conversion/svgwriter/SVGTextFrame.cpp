#include "conversion/svgwriter/SVGTextFrame.h"

#include "conversion/svgwriter/SVGMarkup.h"
#include "conversion/svgwriter/SVGNumbers.h"
#include "conversion/svgwriter/SVGXMLText.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

constexpr double DefaultSizePoints = 12;
// Sizes beyond this are a broken drawing's; they are laid out as this.
constexpr double LargestSizePoints = 100000;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

double pointsOf(const RVNGPropertyList &list, const char *key)
{
    const RVNGProperty *property = list[key];
    return property ? finiteOrZero(72 * toInches(*property)) : 0.0;
}

// Padding is read as the number libcdr gives, in inches, whatever its unit.
double paddingPointsOf(const RVNGPropertyList &list, const char *key)
{
    const RVNGProperty *property = list[key];
    return property ? std::max(0.0, finiteOrZero(72 * property->getDouble())) : 0.0;
}

SVGTextFrame::Alignment alignmentOf(const RVNGPropertyList &paragraph)
{
    const RVNGProperty *align = paragraph["fo:text-align"];
    if (!align)
        return SVGTextFrame::Alignment::Start;
    const librevenge::RVNGString value = align->getStr();
    if (value == "center")
        return SVGTextFrame::Alignment::Middle;
    if (value == "end" || value == "right")
        return SVGTextFrame::Alignment::End;
    // left, start, and justify or full, which are set as their first side.
    return SVGTextFrame::Alignment::Start;
}

// How far a character's ink reaches above and below the baseline, in ems
// of the faces libcdr's drawings mostly use (Arial's kind): capitals,
// digits and ascenders to the cap height, other letters to the x-height;
// descenders and brackets below the baseline.
constexpr double CapHeightEms = 0.716;
constexpr double XHeightEms = 0.519;
constexpr double DescenderEms = 0.212;

bool reachesBelowBaseline(QChar c)
{
    static const QString Descending = QStringLiteral("gjpqyQ,;()[]{}|@$\u00E7\u0105\u0119\u015F\u0163\u00B5");
    return Descending.contains(c);
}

bool reachesCapHeight(QChar c)
{
    static const QString Tall = QStringLiteral("bdfhijklt!?\"'#%&/\\<>()[]{}|@$^*");
    if (c.isUpper() || c.isDigit() || Tall.contains(c))
        return true;
    // Accented and other letters beyond ASCII: most stand as high.
    return c.unicode() > 0x7F && c.isLetter();
}

// A part of one run on one laid-out line.
struct Piece
{
    const SVGTextFrame::Run *run;
    std::string text;
};

struct LaidLine
{
    SVGTextFrame::Alignment alignment = SVGTextFrame::Alignment::Start;
    std::vector<Piece> pieces;
    double size = 0;
    double ascent = 0;
    double descent = 0;
    // Estimated reach of the ink above and below the baseline.
    double inkAscent = 0;
    double inkDescent = 0;
};

class LineBuilder
{
public:
    LineBuilder(SVGFontMetrics &metrics, double defaultSize, double wrapWidth)
        : m_metrics(metrics)
        , m_defaultSize(defaultSize)
        , m_wrapWidth(wrapWidth)
    {
    }

    void addSourceLine(const SVGTextFrame::SourceLine &source, SVGTextFrame::Alignment alignment);
    std::vector<LaidLine> &lines() { return m_lines; }

private:
    double sizeOf(const SVGTextFrame::Run &run) const { return run.sizePoints > 0 ? run.sizePoints : m_defaultSize; }
    double widthOf(const std::vector<Piece> &pieces);
    std::vector<Piece> piecesOf(int from, int to) const;
    void startLine(SVGTextFrame::Alignment alignment);
    void addPieces(std::vector<Piece> &&pieces);
    void closeLine(const SVGTextFrame::Run *fallback);

    SVGFontMetrics &m_metrics;
    double m_defaultSize;
    double m_wrapWidth; // 0: no wrapping
    std::vector<LaidLine> m_lines;
    // The source line being broken: its text and where each run starts.
    const SVGTextFrame::SourceLine *m_source = nullptr;
    QString m_text;
    std::vector<int> m_runStarts;
};

double LineBuilder::widthOf(const std::vector<Piece> &pieces)
{
    double width = 0;
    for (const Piece &piece : pieces)
        width += m_metrics.advanceEms(piece.run->font, piece.text) * sizeOf(*piece.run);
    return width;
}

std::vector<Piece> LineBuilder::piecesOf(int from, int to) const
{
    std::vector<Piece> pieces;
    // Only the runs the range touches: a line of many runs and many words
    // costs each word its own runs, not all of them.
    const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), from);
    const size_t first = after == m_runStarts.begin() ? 0 : size_t(after - m_runStarts.begin()) - 1;
    for (size_t i = first; i < m_source->runs.size() && m_runStarts[i] < to; ++i) {
        const int runStart = m_runStarts[i];
        const int runEnd = m_runStarts[i + 1];
        const int start = std::max(from, runStart);
        const int end = std::min(to, runEnd);
        if (start < end)
            pieces.push_back({&m_source->runs[i], m_text.mid(start, end - start).toStdString()});
    }
    return pieces;
}

void LineBuilder::startLine(SVGTextFrame::Alignment alignment)
{
    m_lines.emplace_back();
    m_lines.back().alignment = alignment;
}

void LineBuilder::addPieces(std::vector<Piece> &&pieces)
{
    std::vector<Piece> &line = m_lines.back().pieces;
    for (Piece &piece : pieces) {
        if (!line.empty() && line.back().run == piece.run)
            line.back().text += piece.text;
        else
            line.push_back(std::move(piece));
    }
}

// The line's height comes from its largest run; a line without text keeps
// the size of the line before it (or of the frame's first run).
void LineBuilder::closeLine(const SVGTextFrame::Run *fallback)
{
    LaidLine &line = m_lines.back();
    for (const Piece &piece : line.pieces) {
        const double size = sizeOf(*piece.run);
        line.size = std::max(line.size, size);
        line.ascent = std::max(line.ascent, m_metrics.ascentEms(piece.run->font) * size);
        line.descent = std::max(line.descent, m_metrics.descentEms(piece.run->font) * size);
        for (const QChar c : QString::fromStdString(piece.text)) {
            if (c.isSpace())
                continue;
            line.inkAscent = std::max(line.inkAscent, (reachesCapHeight(c) ? CapHeightEms : XHeightEms) * size);
            if (reachesBelowBaseline(c))
                line.inkDescent = std::max(line.inkDescent, DescenderEms * size);
        }
    }
    if (line.size > 0)
        return;
    if (m_lines.size() > 1) {
        const LaidLine &previous = m_lines[m_lines.size() - 2];
        line.size = previous.size;
        line.ascent = previous.ascent;
        line.descent = previous.descent;
        return;
    }
    const FontRequest font = fallback ? fallback->font : FontRequest();
    const double size = fallback ? sizeOf(*fallback) : m_defaultSize;
    line.size = size;
    line.ascent = m_metrics.ascentEms(font) * size;
    line.descent = m_metrics.descentEms(font) * size;
}

void LineBuilder::addSourceLine(const SVGTextFrame::SourceLine &source, SVGTextFrame::Alignment alignment)
{
    m_source = &source;
    m_text.clear();
    m_runStarts.assign(1, 0);
    for (const SVGTextFrame::Run &run : source.runs) {
        m_text += QString::fromUtf8(run.text.data(), qsizetype(run.text.size()));
        m_runStarts.push_back(int(m_text.size()));
    }
    const SVGTextFrame::Run *first = source.runs.empty() ? nullptr : &source.runs.front();
    startLine(alignment);
    if (m_wrapWidth <= 0) {
        addPieces(piecesOf(0, int(m_text.size())));
        closeLine(first);
        return;
    }

    // Greedy filling between break opportunities: a segment's trailing spaces
    // may hang past the edge, its visible part may not (unless it is alone on
    // its line: a word longer than the line runs over rather than being cut).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, m_text);
    int segmentStart = 0;
    double lineWidth = 0;
    bool lineEmpty = true;
    std::vector<Piece> pendingSpaces;
    while (segmentStart < m_text.size()) {
        finder.setPosition(segmentStart);
        int segmentEnd = int(finder.toNextBoundary());
        while (segmentEnd > 0 && segmentEnd < m_text.size()
               && !(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            segmentEnd = int(finder.toNextBoundary());
        if (segmentEnd <= segmentStart)
            segmentEnd = int(m_text.size());
        int visibleEnd = segmentEnd;
        while (visibleEnd > segmentStart && m_text.at(visibleEnd - 1).isSpace())
            --visibleEnd;
        std::vector<Piece> visible = piecesOf(segmentStart, visibleEnd);
        std::vector<Piece> spaces = piecesOf(visibleEnd, segmentEnd);
        const double visibleWidth = widthOf(visible);
        if (!lineEmpty && !visible.empty() && lineWidth + visibleWidth > m_wrapWidth) {
            // The spaces before the break end the line unwritten.
            closeLine(first);
            startLine(alignment);
            lineWidth = 0;
            lineEmpty = true;
        } else {
            addPieces(std::move(pendingSpaces));
        }
        pendingSpaces.clear();
        addPieces(std::move(visible));
        lineWidth += visibleWidth + widthOf(spaces);
        lineEmpty = lineEmpty && visibleEnd == segmentStart;
        pendingSpaces = std::move(spaces);
        segmentStart = segmentEnd;
    }
    // Spaces at the end of what the author typed stay.
    addPieces(std::move(pendingSpaces));
    closeLine(first);
}

// From the top of the first line to the bottom of the last.
double blockHeightOf(const std::vector<LaidLine> &lines)
{
    if (lines.empty())
        return 0;
    double height = lines.front().ascent + lines.back().descent;
    for (size_t i = 1; i < lines.size(); ++i)
        height += SVGTextFrame::LineHeightFactor * lines[i].size;
    return height;
}

std::vector<LaidLine> layOut(const std::vector<SVGTextFrame::Paragraph> &paragraphs, SVGFontMetrics &metrics,
                             double defaultSize, double wrapWidth)
{
    LineBuilder builder(metrics, defaultSize, wrapWidth);
    for (const SVGTextFrame::Paragraph &paragraph : paragraphs) {
        for (const SVGTextFrame::SourceLine &line : paragraph.lines)
            builder.addSourceLine(line, paragraph.alignment);
    }
    return std::move(builder.lines());
}

// From the top of the first line's ink to the bottom of the last's.
double inkHeightOf(const std::vector<LaidLine> &lines)
{
    double height = lines.front().inkAscent + lines.back().inkDescent;
    for (size_t i = 1; i < lines.size(); ++i)
        height += SVGTextFrame::LineHeightFactor * lines[i].size;
    return height;
}

// Each line one line height below the one before, the first one ascent
// below the top.
std::vector<double> stackedBaselines(const std::vector<LaidLine> &lines, double top)
{
    std::vector<double> baselines;
    double baseline = top;
    for (size_t i = 0; i < lines.size(); ++i) {
        baseline += i == 0 ? lines[i].ascent : SVGTextFrame::LineHeightFactor * lines[i].size;
        baselines.push_back(baseline);
    }
    return baselines;
}

// A frame that is its lines' own box is the box of their ink, as CorelDRAW
// measured it: the last baseline sits above the bottom by what its ink
// reaches below it, the first below the top by what its ink reaches above,
// and the lines between share the distance as their line heights do (within
// bounds, where the estimate of the ink is far off).
std::vector<double> inkFittedBaselines(const std::vector<LaidLine> &lines, double top, double height)
{
    const double lastBaseline = top + height - lines.back().inkDescent;
    if (lines.size() == 1)
        return {lastBaseline};
    double nominal = 0;
    for (size_t i = 1; i < lines.size(); ++i)
        nominal += SVGTextFrame::LineHeightFactor * lines[i].size;
    const double firstBaseline = top + lines.front().inkAscent;
    const double scale = std::clamp(nominal > 0 ? (lastBaseline - firstBaseline) / nominal : 1.0,
                                    SVGTextFrame::SmallestInkFitScale, SVGTextFrame::LargestInkFitScale);
    std::vector<double> baselines{firstBaseline};
    for (size_t i = 1; i < lines.size(); ++i)
        baselines.push_back(baselines.back() + scale * SVGTextFrame::LineHeightFactor * lines[i].size);
    return baselines;
}

void appendLine(std::string &out, const std::string &prefix, const LaidLine &line, double x, double y)
{
    appendOpenTag(out, prefix, "tspan x=\"");
    appendNumber(out, x);
    out += "\" y=\"";
    appendNumber(out, y);
    out += '"';
    if (line.alignment == SVGTextFrame::Alignment::Middle)
        out += " text-anchor=\"middle\"";
    else if (line.alignment == SVGTextFrame::Alignment::End)
        out += " text-anchor=\"end\"";
    out += '>';
    for (const Piece &piece : line.pieces) {
        out += piece.run->openTag;
        appendEscapedXML(out, piece.text);
        if (!piece.run->openTag.empty())
            appendCloseTag(out, prefix, "tspan");
    }
    appendCloseTag(out, prefix, "tspan");
}

} // namespace

void SVGTextFrame::start(const RVNGPropertyList &frame, std::string transformAttribute)
{
    *this = SVGTextFrame();
    m_open = true;
    m_transform = std::move(transformAttribute);
    if (frame["svg:x"] && frame["svg:y"]) {
        m_left = pointsOf(frame, "svg:x");
        m_top = pointsOf(frame, "svg:y");
    }
    m_width = std::max(0.0, pointsOf(frame, "svg:width"));
    m_height = std::max(0.0, pointsOf(frame, "svg:height"));
    m_paddingLeft = paddingPointsOf(frame, "fo:padding-left");
    m_paddingRight = paddingPointsOf(frame, "fo:padding-right");
    m_paddingTop = paddingPointsOf(frame, "fo:padding-top");
    m_paddingBottom = paddingPointsOf(frame, "fo:padding-bottom");
    if (const RVNGProperty *align = frame["draw:textarea-vertical-align"]) {
        const librevenge::RVNGString value = align->getStr();
        if (value == "middle")
            m_verticalAlignment = VerticalAlignment::Middle;
        else if (value == "bottom")
            m_verticalAlignment = VerticalAlignment::Bottom;
    }
}

SVGTextFrame::SourceLine &SVGTextFrame::currentLine()
{
    if (m_paragraphs.empty())
        m_paragraphs.emplace_back();
    Paragraph &paragraph = m_paragraphs.back();
    if (paragraph.lines.empty())
        paragraph.lines.emplace_back();
    return paragraph.lines.back();
}

void SVGTextFrame::openParagraph(const RVNGPropertyList &paragraph)
{
    m_paragraphs.emplace_back();
    m_paragraphs.back().alignment = alignmentOf(paragraph);
    m_paragraphs.back().lines.emplace_back();
    m_needsNewRun = true;
}

void SVGTextFrame::closeParagraph() {}

void SVGTextFrame::openSpan(std::string openTag, FontRequest font, double sizePoints)
{
    m_spanTemplate.openTag = std::move(openTag);
    m_spanTemplate.font = std::move(font);
    m_spanTemplate.sizePoints =
        std::isfinite(sizePoints) && sizePoints > 0 ? std::min(sizePoints, LargestSizePoints) : 0;
    m_needsNewRun = true;
}

void SVGTextFrame::closeSpan()
{
    m_spanTemplate = Run();
    m_needsNewRun = true;
}

void SVGTextFrame::appendText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    SourceLine &line = currentLine();
    if (m_needsNewRun || line.runs.empty()) {
        line.runs.push_back(m_spanTemplate);
        m_needsNewRun = false;
    }
    line.runs.back().text.append(utf8);
}

void SVGTextFrame::lineBreak()
{
    currentLine();
    m_paragraphs.back().lines.emplace_back();
    m_needsNewRun = true;
}

// The frame's inner box and what kind of frame it is, from its lines as
// the estimated faces set them unwrapped.
struct SVGTextFrame::Box
{
    double innerWidth = 0;
    double innerHeight = 0;
    double top = 0;
    std::vector<LaidLine> unwrapped;
    bool ownBox = false;
    bool turnedBox = false;
    bool mayWrap = false;
};

double SVGTextFrame::defaultSize() const
{
    for (const Paragraph &paragraph : m_paragraphs) {
        for (const SourceLine &line : paragraph.lines) {
            for (const Run &run : line.runs) {
                if (run.sizePoints > 0)
                    return run.sizePoints;
            }
        }
    }
    return DefaultSizePoints;
}

SVGTextFrame::Box SVGTextFrame::boxOf(SVGFontMetrics &estimated) const
{
    Box box;
    box.innerWidth = std::max(0.0, m_width - m_paddingLeft - m_paddingRight);
    box.innerHeight = m_height - m_paddingTop - m_paddingBottom;
    box.top = m_top + m_paddingTop;
    box.unwrapped = layOut(m_paragraphs, estimated, defaultSize(), 0);
    // A frame less than half a line taller than its lines holds just those
    // lines: it is the text's own box (as libcdr reports every artistic
    // text), as wide as the text in the face it was drawn in. Text set in a
    // wider face here keeps those lines rather than wrapping into more.
    // A frame taller than wide whose width is about the height of its lines
    // is the box of a text turned by a quarter (libcdr reports turned text
    // unturned, in the box of its turned frame): its lines do not wrap either.
    const std::vector<LaidLine> &lines = box.unwrapped;
    const double unwrappedHeight = blockHeightOf(lines);
    const double halfLine = lines.empty() ? 0.0 : LineHeightFactor * lines.back().size / 2;
    box.ownBox = m_height > 0 && box.innerHeight < unwrappedHeight + halfLine;
    box.turnedBox = box.innerHeight > box.innerWidth && unwrappedHeight >= TurnedBoxShare * box.innerWidth;
    box.mayWrap = box.innerWidth > 0 && !lines.empty() && !box.ownBox && !box.turnedBox;
    return box;
}

SVGTextFrame::WrapFacts SVGTextFrame::wrapFacts(SVGFontMetrics &measured, SVGFontMetrics &estimated) const
{
    const Box box = boxOf(estimated);
    WrapFacts facts;
    facts.ownBox = box.ownBox;
    facts.turnedBox = box.turnedBox;
    facts.mayWrap = box.mayWrap;
    facts.sourceLines = int(box.unwrapped.size());
    if (box.innerWidth <= 0 || box.unwrapped.empty()) {
        facts.lines = facts.linesAtWidth = facts.linesAtWidthWithoutTolerance = facts.sourceLines;
        return facts;
    }
    const double tolerated = box.innerWidth * (1 + WrapToleranceShare) + WrapTolerancePoints;
    facts.linesAtWidth = int(layOut(m_paragraphs, measured, defaultSize(), tolerated).size());
    facts.linesAtWidthWithoutTolerance = int(layOut(m_paragraphs, measured, defaultSize(), box.innerWidth).size());
    facts.lines = box.mayWrap ? facts.linesAtWidth : facts.sourceLines;
    return facts;
}

void SVGTextFrame::finish(std::string &out, const std::string &prefix, SVGFontMetrics &measured,
                          SVGFontMetrics &estimated)
{
    Box box = boxOf(estimated);
    const double innerWidth = box.innerWidth;
    const double innerHeight = box.innerHeight;
    const double blockTop = box.top;
    const bool ownBox = box.ownBox;
    const double unwrappedHeight = blockHeightOf(box.unwrapped);
    std::vector<LaidLine> lines = std::move(box.unwrapped);
    if (box.mayWrap) {
        lines =
            layOut(m_paragraphs, measured, defaultSize(), innerWidth * (1 + WrapToleranceShare) + WrapTolerancePoints);
    }

    // An own box may be the box of the lines (ascent to descent) or of their
    // ink (CorelDRAW's box of artistic text): the ink's when its height is
    // that of the ink, and closer to it than to the lines'.
    double largestSize = 0;
    for (const LaidLine &line : lines)
        largestSize = std::max(largestSize, line.size);
    const double inkMiss = lines.empty() ? 0.0 : std::abs(innerHeight - inkHeightOf(lines));
    const bool inkBox = ownBox && !lines.empty() && inkMiss <= InkBoxToleranceEms * largestSize
        && inkMiss < std::abs(innerHeight - unwrappedHeight);
    const std::vector<double> baselines =
        inkBox ? inkFittedBaselines(lines, blockTop, innerHeight) : stackedBaselines(lines, blockTop);
    double shift = 0;
    if (!inkBox && !lines.empty() && m_height > 0 && m_verticalAlignment != VerticalAlignment::Top) {
        const double room = innerHeight - blockHeightOf(lines);
        shift = m_verticalAlignment == VerticalAlignment::Middle ? room / 2 : room;
    }

    appendOpenTag(out, prefix, "text");
    out += m_transform;
    out += " xml:space=\"preserve\">";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].pieces.empty())
            continue;
        double x = m_left + m_paddingLeft;
        if (lines[i].alignment == Alignment::Middle)
            x += innerWidth / 2;
        else if (lines[i].alignment == Alignment::End)
            x += innerWidth;
        appendLine(out, prefix, lines[i], x, baselines[i] + shift);
    }
    appendCloseTag(out, prefix, "text");
    out += '\n';
    *this = SVGTextFrame();
}

} // namespace tessaly
