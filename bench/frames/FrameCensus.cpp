/*
 * Runs drawings through the page writer only to tally how their text frames wrap; the pages it
 * produces are dropped. The writer hands each frame to a listener during parsing, which sorts it
 * into a tally of that drawing alone. That tally joins the caller's totals only once the drawing
 * has parsed.
 */
#include "bench/frames/FrameCensus.h"

#include "conversion/BitmapStore.h"
#include "conversion/CorelDrawingReader.h"
#include "conversion/svgwriter/EstimatedFontMetrics.h"
#include "conversion/svgwriter/FontconfigMetrics.h"
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"
#include "conversion/svgwriter/SVGTextFrame.h"

#include <librevenge-stream/librevenge-stream.h>

#include <QDir>

namespace tessaly::bench {

namespace {

// Bitmaps are not what is counted: none is written.
class DiscardedBitmaps : public BitmapStore
{
public:
    QString saveBitmap(const unsigned char *, std::size_t) override { return QStringLiteral("file:///dev/null"); }
    QString lastFailure() const override { return {}; }
};

// With 2 source lines, 2 lines at width and 3 without tolerance, an own box raises only the count
// without tolerance: there the tolerance alone prevented a wrap.
void count(const SVGTextFrame::WrapFacts &facts, FrameCensus::Counts &counts)
{
    ++counts.frames;
    if (facts.ownBox) {
        ++counts.ownBoxes;
        counts.ownBoxesWrappingAtWidth += facts.linesAtWidth > facts.sourceLines ? 1 : 0;
        counts.ownBoxesWrappingWithoutTolerance += facts.linesAtWidthWithoutTolerance > facts.sourceLines ? 1 : 0;
    } else if (facts.turnedBox) {
        ++counts.turnedBoxes;
    }
    if (!facts.mayWrap)
        return;
    ++counts.mayWrap;
    counts.wrapping += facts.lines > facts.sourceLines ? 1 : 0;
    // Any difference counts, even when both results wrap: 3 lines against 4 from a source of 2.
    counts.decidedByTolerance += facts.linesAtWidth != facts.linesAtWidthWithoutTolerance ? 1 : 0;
}

} // namespace

bool FrameCensus::addDrawing(const QString &path, Counts &counts)
{
    // Counted before parsing, so the total includes the unreadable ones.
    ++counts.drawings;
    librevenge::RVNGFileStream input(QFile::encodeName(path).constData());
    librevenge::RVNGStringVector pages;
    DiscardedBitmaps bitmaps;
    RVNGSVGDrawingGenerator writer(pages, "svg", bitmaps);
    Counts found;
    // Frames arrive before it is known whether parsing will succeed, so they go to found and not
    // to counts.
    writer.setTextFrameListener([&found](const SVGTextFrame &frame) {
        count(frame.wrapFacts(FontconfigMetrics::shared(), EstimatedFontMetrics::shared()), found);
    });
    bool parsed = false;
    try {
        // An exception counts as a refusal, so one bad drawing does not end the census of a
        // folder.
        parsed = CorelDrawingReader::parse(input, writer);
    } catch (...) {
        parsed = false;
    }
    if (!parsed) {
        ++counts.unreadable;
        return false;
    }
    // A new frame count must be added here too, or it never reaches the totals.
    counts.frames += found.frames;
    counts.ownBoxes += found.ownBoxes;
    counts.ownBoxesWrappingAtWidth += found.ownBoxesWrappingAtWidth;
    counts.ownBoxesWrappingWithoutTolerance += found.ownBoxesWrappingWithoutTolerance;
    counts.turnedBoxes += found.turnedBoxes;
    counts.mayWrap += found.mayWrap;
    counts.wrapping += found.wrapping;
    counts.decidedByTolerance += found.decidedByTolerance;
    return true;
}

FrameCensus::Counts FrameCensus::ofFolder(const QString &folder)
{
    Counts counts;
    const QDir dir(folder);
    // The result can be ignored because addDrawing records refusals itself; a folder without
    // drawings leaves all counts zero.
    for (const QString &name : dir.entryList({QStringLiteral("*.cdr")}, QDir::Files, QDir::Name))
        addDrawing(dir.filePath(name), counts);
    return counts;
}

} // namespace tessaly::bench
