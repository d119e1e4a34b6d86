#pragma once

#include <QList>
#include <QSizeF>

namespace tessaly {

// How far a document window turns its pages, in quarter turns clockwise:
// 0, 90, 180 or 270 degrees. It turns the view only; exports and printing
// never see it. The fits take the turned sizes (a landscape page turned a
// quarter fits as a portrait one), so no window is needed to decide them.
class ViewRotation
{
public:
    int degrees() const { return m_quarterTurns * 90; }
    // Ctrl+Right and Ctrl+Left: a quarter turn either way, round the circle.
    void turnClockwise();
    void turnCounterclockwise();
    // A quarter or three quarters: the sheets' width and height trade places.
    bool swapsSides() const { return m_quarterTurns % 2 != 0; }
    // A page's size as it shows turned.
    QSizeF turned(const QSizeF &page) const;
    QList<QSizeF> turned(const QList<QSizeF> &pages) const;

private:
    int m_quarterTurns = 0;
};

} // namespace tessaly
