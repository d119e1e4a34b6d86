#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace tessaly {

// Puts the lines of text a drawing shows in the order a reader takes them,
// for copying: a drawing keeps its text objects in the order they were
// drawn, which says nothing about where they stand.
//
// A text object (a frame) is never split: its lines stay together, in their
// own order, each a line of the result. Frames stacked one under the other
// (overlapping across, at most about a line apart) read as one column.
// Columns are then cut apart by the widest band of empty space that runs
// right through them, across (top before bottom) or down (left before
// right), again and again; what no band separates reads by its top, then
// left to right. So two columns read one after the other, a row of labels
// left to right, a heading before the text under it. A turned frame is
// placed by the box it covers and its lines kept in their order; it never
// joins a column. Pages follow one another, a blank line between them.
// Stateless; any thread.
class ReadingOrder
{
public:
    struct Line
    {
        int page = 0;  // from 0
        int frame = 0; // the text object it belongs to, distinct on its page
        int line = 0;  // its place in the frame, from 0
        QString text;
        // Where it shows on its page, in the page's units, y down; the box
        // around a turned line.
        QRectF box;
        double angle = 0; // degrees the frame is turned; 0 upright
    };

    // The lines in reading order (blank ones left out).
    static QList<Line> ordered(const QList<Line> &lines);
    // Their text in reading order: a line each, trailing spaces dropped, a
    // blank line between pages.
    static QString text(const QList<Line> &lines);
};

} // namespace tessaly
