/*
 * Keeps the turn as a count from 0 to 3 and swaps a page's sides when that count is odd.
 */
#include "document/ViewRotation.h"

namespace tessaly {

void ViewRotation::turnClockwise()
{
    m_quarterTurns = (m_quarterTurns + 1) % 4;
}

void ViewRotation::turnCounterclockwise()
{
    // Adding 3 steps back one without a negative remainder: 0 becomes 3.
    m_quarterTurns = (m_quarterTurns + 3) % 4;
}

QSizeF ViewRotation::turned(const QSizeF &page) const
{
    return swapsSides() ? page.transposed() : page;
}

QList<QSizeF> ViewRotation::turned(const QList<QSizeF> &pages) const
{
    QList<QSizeF> sizes;
    sizes.reserve(pages.size());
    for (const QSizeF &page : pages)
        sizes.append(turned(page));
    return sizes;
}

} // namespace tessaly
