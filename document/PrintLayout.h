#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

namespace tessaly {

// Where each drawing page goes on its sheet of paper: every page on a
// sheet of its own, the paper turned the way the page is, the page centred
// in the printable area at its true size (what does not fit is cut off)
// or scaled, larger or smaller, to fill it. Sizes in points. Stateless.
class PrintLayout
{
public:
    enum class Scaling { TrueSize, FitToPaper };

    // Landscape paper for a page wider than tall, portrait otherwise.
    static QPageLayout::Orientation orientationFor(const QSizeF &page);
    // The page's rectangle in the printable area (origin at its top left).
    static QRectF placement(const QSizeF &page, const QSizeF &printable, Scaling scaling);
};

} // namespace tessaly
