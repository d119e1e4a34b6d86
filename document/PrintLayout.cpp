/*
 * Picks the paper's orientation for a page and works out the centred rectangle it is drawn in.
 */
#include "document/PrintLayout.h"

#include <algorithm>

namespace tessaly {

QPageLayout::Orientation PrintLayout::orientationFor(const QSizeF &page)
{
    return page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QRectF PrintLayout::placement(const QSizeF &page, const QSizeF &printable, Scaling scaling)
{
    QSizeF size = page;
    if (scaling == Scaling::FitToPaper && !page.isEmpty())
        size = page.scaled(printable, Qt::KeepAspectRatio);
    // Negative for a page larger than the area, so both sides lose the same: 700 on 500 starts at
    // -100.
    const QPointF topLeft((printable.width() - size.width()) / 2, (printable.height() - size.height()) / 2);
    return QRectF(topLeft, size);
}

} // namespace tessaly
