/*
 * Sorts text lines into the order a person would read them and joins them for copying. ordered()
 * splits the lines by page; on each page the lines are gathered into frames, the frames stacked
 * into columns, and the columns cut apart recursively along empty bands. The finished columns are
 * then flattened back into lines. The order of these stages matters: bands are looked for between
 * whole columns, so the small gaps between stacked frames do not cut a column in two.
 */
#include "document/ReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace tessaly {

namespace {

using Line = ReadingOrder::Line;

// Turns smaller than this (degrees) count as upright: a frame nudged by a
// rounding error still joins its column.
constexpr double UprightTolerance = 0.5;
// How far below the column's last frame, in line heights, a frame may
// start and still continue it.
constexpr double LargestStackGap = 1.0;

// Whole turns are removed first, and both ends of the circle count: 359.8 and -0.3 are upright,
// 180 is not.
bool isUpright(double angle)
{
    const double turn = std::fmod(std::abs(angle), 360.0);
    return turn < UprightTolerance || turn > 360.0 - UprightTolerance;
}

struct Frame
{
    QList<Line> lines; // in the frame's order
    QRectF box;
    bool upright = true;
};

// Frames stacked one under the other, read top to bottom.
struct Column
{
    QList<Frame> frames;
    QRectF box;
    bool upright = true;
};

// Each frame gets at least one line, which later code relies on when it takes a frame's first or
// last line. One turned line makes the whole frame turned. A null box is replaced instead of
// united, and the map hands the frames on by ascending id, whatever order the lines came in.
QList<Frame> framesOf(const QList<Line> &pageLines)
{
    std::map<int, Frame> byId;
    for (const Line &line : pageLines) {
        Frame &frame = byId[line.frame];
        frame.lines.append(line);
        frame.box = frame.box.isNull() ? line.box : frame.box.united(line.box);
        frame.upright = frame.upright && isUpright(line.angle);
    }
    QList<Frame> frames;
    for (auto &[id, frame] : byId) {
        std::stable_sort(frame.lines.begin(), frame.lines.end(),
                         [](const Line &a, const Line &b) { return a.line < b.line; });
        frames.append(std::move(frame));
    }
    return frames;
}

// Boxes that merely touch do not overlap: 0 to 10 and 10 to 20 give false.
bool overlapAcross(const QRectF &a, const QRectF &b)
{
    return std::min(a.right(), b.right()) > std::max(a.left(), b.left());
}

// How far below the column the frame starts when it continues it, in the
// page's units; nothing when it does not.
std::optional<double> stackGap(const Column &column, const Frame &frame)
{
    if (!column.upright || !frame.upright)
        return std::nullopt;
    const Frame &last = column.frames.back();
    // The taller of the two neighbouring lines sets the scale, so a small line under a large
    // heading is measured by the heading.
    const double lineHeight = std::max(last.lines.back().box.height(), frame.lines.front().box.height());
    const double gap = frame.box.top() - last.box.bottom();
    // Below it (not beside it on the same row), close, and across from it.
    const bool below = frame.box.top() > last.box.top() + 0.5 * lineHeight && gap > -0.5 * lineHeight;
    if (!below || gap > LargestStackGap * lineHeight || !overlapAcross(last.box, frame.box))
        return std::nullopt;
    return gap;
}

// Going through the frames from the top down means a column grows only at its lower end, so
// stackGap() need compare with its last frame alone. A frame that could continue several columns
// joins the one with the smallest gap, the earlier column winning a tie.
QList<Column> columnsOf(QList<Frame> frames)
{
    std::stable_sort(frames.begin(), frames.end(), [](const Frame &a, const Frame &b) {
        return a.box.top() < b.box.top() || (a.box.top() == b.box.top() && a.box.left() < b.box.left());
    });
    QList<Column> columns;
    for (Frame &frame : frames) {
        Column *closest = nullptr;
        double closestGap = 0;
        for (Column &column : columns) {
            const std::optional<double> gap = stackGap(column, frame);
            if (gap && (!closest || *gap < closestGap)) {
                // This pointer into the list stays valid because the list grows only when no
                // column was found.
                closest = &column;
                closestGap = *gap;
            }
        }
        if (closest) {
            closest->box = closest->box.united(frame.box);
            closest->frames.append(std::move(frame));
        } else {
            Column column;
            column.box = frame.box;
            column.upright = frame.upright;
            column.frames.append(std::move(frame));
            columns.append(std::move(column));
        }
    }
    return columns;
}

// The widest stretch of an axis that no column covers: where to cut and how
// wide the empty band is.
struct Band
{
    double middle = 0;
    double width = 0;
};

// Sweeps the columns' extents in order of their start, keeping the furthest end reached so far.
// Extents 0 to 10, 5 to 30 and 40 to 50 leave one band, 10 wide with its middle at 35. Of equally
// wide bands the first is kept. The list must not be empty; the caller passes two columns or more.
std::optional<Band> widestBand(const QList<Column> &columns, bool across)
{
    QList<QPair<double, double>> spans;
    for (const Column &column : columns) {
        const QRectF &box = column.box;
        spans.append(across ? qMakePair(box.top(), box.bottom()) : qMakePair(box.left(), box.right()));
    }
    std::sort(spans.begin(), spans.end());
    std::optional<Band> widest;
    double reached = spans.front().second;
    for (qsizetype i = 1; i < spans.size(); ++i) {
        const double width = spans.at(i).first - reached;
        if (width > 0 && (!widest || width > widest->width))
            widest = Band{reached + width / 2, width};
        reached = std::max(reached, spans.at(i).second);
    }
    return widest;
}

// Each cut runs through the middle of a band that no column enters, so every column lies wholly on
// one side and both sides get at least one. The lists therefore shrink with each call and the
// recursion ends.
void appendInReadingOrder(QList<Column> columns, QList<Column> &ordered)
{
    if (columns.size() < 2) {
        ordered.append(columns);
        return;
    }
    const std::optional<Band> across = widestBand(columns, true);
    const std::optional<Band> down = widestBand(columns, false);
    if (!across && !down) {
        // Nothing separates them: by their tops, then left to right.
        std::stable_sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) {
            return a.box.top() < b.box.top() || (a.box.top() == b.box.top() && a.box.left() < b.box.left());
        });
        ordered.append(columns);
        return;
    }
    // When both bands are equally wide the cut goes across, so what stands above is read first.
    const bool cutAcross = across && (!down || across->width >= down->width);
    const double cut = cutAcross ? across->middle : down->middle;
    QList<Column> first;
    QList<Column> second;
    for (Column &column : columns) {
        const double start = cutAcross ? column.box.top() : column.box.left();
        (start < cut ? first : second).append(std::move(column));
    }
    appendInReadingOrder(std::move(first), ordered);
    appendInReadingOrder(std::move(second), ordered);
}

QList<Line> orderedOnPage(const QList<Line> &pageLines)
{
    QList<Column> columns;
    appendInReadingOrder(columnsOf(framesOf(pageLines)), columns);
    QList<Line> lines;
    for (const Column &column : columns) {
        for (const Frame &frame : column.frames)
            lines.append(frame.lines);
    }
    return lines;
}

QString withoutTrailingSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QList<ReadingOrder::Line> ReadingOrder::ordered(const QList<Line> &lines)
{
    // Blank lines are dropped before the layout is worked out, so an empty frame cannot bridge a
    // gap between columns. The map puts the pages in ascending order, and a page of blank lines
    // gets no entry at all.
    std::map<int, QList<Line>> byPage;
    for (const Line &line : lines) {
        if (!line.text.trimmed().isEmpty())
            byPage[line.page].append(line);
    }
    QList<Line> result;
    for (const auto &[page, pageLines] : byPage)
        result.append(orderedOnPage(pageLines));
    return result;
}

QString ReadingOrder::text(const QList<Line> &lines)
{
    QString text;
    // Unset until the first line is written, so the text starts without a line break; the break
    // goes before each later line, so none is left at the end.
    std::optional<int> page;
    for (const Line &line : ordered(lines)) {
        if (page)
            text += *page == line.page ? QStringLiteral("\n") : QStringLiteral("\n\n");
        page = line.page;
        text += withoutTrailingSpace(line.text);
    }
    return text;
}

} // namespace tessaly
