/*
 * Reads the pages' sizes and viewBoxes from the XHTML text by searching for marked start tags,
 * without an XML parser. ofXhtml finds each tag, attribute picks values out of it and cssPixels
 * turns lengths into pixels.
 */
#include "document/PageSizes.h"

#include <QByteArray>

#include <cmath>

namespace tessaly {

namespace {

constexpr QByteArrayView PageMarker = "id=\"svgRoot\"";

// The value of name="..." within the start tag text; empty when absent.
QByteArrayView attribute(QByteArrayView tag, QByteArrayView name)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = tag.indexOf(name, from);
        if (at < 0)
            return {};
        // Where the = should stand. For "width" in stroke-width="2" the character before the name
        // is a hyphen, so the search goes on after it.
        const qsizetype quote = at + name.size();
        // A whole attribute name: white space before it, =" after it.
        const bool whole = at > 0 && QChar(tag.at(at - 1)).isSpace() && tag.sliced(quote).startsWith("=\"");
        if (whole) {
            const qsizetype end = tag.indexOf('"', quote + 2);
            return end < 0 ? QByteArrayView() : tag.sliced(quote + 2, end - quote - 2);
        }
        from = at + 1;
    }
}

} // namespace

double PageSizes::cssPixels(QByteArrayView length)
{
    const QByteArray text = length.trimmed().toByteArray();
    struct Unit
    {
        const char *suffix;
        double pixels;
    };
    static const Unit units[] = {{"in", 96.0},        {"pt", 96.0 / 72.0}, {"pc", 16.0},
                                 {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"px", 1.0}};
    double scale = 1.0;
    QByteArray number = text;
    for (const Unit &unit : units) {
        if (text.endsWith(unit.suffix)) {
            scale = unit.pixels;
            // Every suffix in the table is two characters long; a longer one would need another
            // count here. "36pt" leaves "36", and 36 × 96 / 72 is 48 pixels.
            number.chop(2);
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Zero, negative, infinite and unreadable lengths all come out as 0, so a caller tests just
    // for that.
    return ok && std::isfinite(value) && value > 0 ? value * scale : 0.0;
}

QList<QSizeF> PageSizes::sizes(const QList<Page> &pages)
{
    QList<QSizeF> sizes;
    for (const Page &page : pages)
        sizes.append(page.size);
    return sizes;
}

QList<PageSizes::Page> PageSizes::ofXhtml(QByteArrayView xhtml)
{
    QList<Page> pages;
    qsizetype from = 0;
    while (true) {
        const qsizetype marker = xhtml.indexOf(PageMarker, from);
        if (marker < 0)
            break;
        // The marker sits somewhere inside the tag, so the tag's start is searched backwards and
        // its end forwards.
        const qsizetype start = xhtml.lastIndexOf('<', marker);
        const qsizetype end = xhtml.indexOf('>', marker);
        if (start < 0 || end < 0)
            break;
        const QByteArrayView tag = xhtml.sliced(start, end - start);
        Page page;
        page.textOffset = start;
        page.size = QSizeF(cssPixels(attribute(tag, "width")), cssPixels(attribute(tag, "height")));
        // Stands unless the tag declares four numbers with a width and height above zero.
        page.viewBox = QRectF(QPointF(0, 0), page.size);
        const QList<QByteArray> box = attribute(tag, "viewBox").toByteArray().simplified().replace(',', ' ').split(' ');
        if (box.size() == 4) {
            const QRectF declared(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(),
                                  box.at(3).toDouble());
            if (declared.width() > 0 && declared.height() > 0)
                page.viewBox = declared;
        }
        pages.append(page);
        from = end;
    }
    return pages;
}

} // namespace tessaly
