#pragma once

#include <QByteArrayView>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tessaly {

// The pages a converted drawing declares, read from each page's root svg
// element as the page writer wrote it (the web view may resize the
// elements once laid out): its size in CSS pixels (96 per inch; the page
// writer's plain numbers are CSS pixels, as the web view reads them) and
// the area of the drawing it shows, in the drawing's own units (its
// viewBox, or the page's size when it has none). Stateless.
class PageSizes
{
public:
    struct Page
    {
        QSizeF size;
        QRectF viewBox;
        // Where the page's root element starts in the text read.
        qsizetype textOffset = -1;
    };

    static QList<Page> ofXhtml(QByteArrayView xhtml);
    // Just the sizes, in page order.
    static QList<QSizeF> sizes(const QList<Page> &pages);
    // A length with an optional unit (in, pt, pc, mm, cm, px) in CSS
    // pixels; 0 when it cannot be read.
    static double cssPixels(QByteArrayView length);
};

} // namespace tessaly
