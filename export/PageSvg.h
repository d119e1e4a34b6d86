#pragma once

#include "conversion/CDR2SVG.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSizeF>

#include <optional>

namespace tessaly {

// Cuts the pages of the conversion's XHTML text out as standalone SVG
// documents, which an SVG renderer (librsvg) reads without the XHTML around
// them: for PDF export and for thumbnails.
//
// Stateless; any thread.
class PageSvg
{
public:
    // The page's root svg element (prefixed or not), from its start tag to
    // its matching end tag, with the namespace declarations that only the
    // XHTML root used to provide added to it. The page's trailing script and
    // anything else around the element are left behind: the script resizes
    // the page in a browser and means nothing here. Empty when the text
    // holds no complete svg element.
    static QByteArray standalone(QByteArrayView pageText);

    // standalone() of every page of a converted text, in order.
    static QList<QByteArray> pages(const QByteArray &xhtml, const QList<CDR2SVG::PageRange> &ranges);

    // standalone() of the first page of a finished conversion; empty when the
    // conversion has no page.
    static QByteArray firstPage(const CDR2SVG &conversion);

    // A standalone page as a file of its own: an XML declaration, then the
    // root element with its width and height set to the page's size in
    // points ("595.276pt") and a viewBox of the same numbers, so that every
    // reader lays the page out as librsvg does at 72 dpi (one user unit, one
    // point), whatever its own resolution.
    static QByteArray asSvgFile(QByteArrayView standaloneSvg, const QSizeF &pagePoints);

    // The size in points of a standalone page, read from its root's width
    // and height as an SVG renderer reads them at 72 dpi (a plain number or
    // px is a point; in, pt, pc, mm and cm convert); nothing when either is
    // missing, relative (%, em, ex), not a positive number, or the root
    // cannot be found. Spares SVG export a full parse of every page.
    static std::optional<QSizeF> pointSize(QByteArrayView standaloneSvg);

    // The document without its text nodes made of line breaks alone, such
    // as the page writer puts between a text element and its spans. SVG's
    // default white space handling (the page writer never asks for another)
    // drops line breaks, so these nodes show nothing, yet librsvg lays each
    // out in the text element's own font: one more font for pango to find,
    // load and measure (the default serif, which no drawing names), a cost a
    // thumbnail pays in every process. Line breaks in text that has other
    // characters, spaces included, are kept.
    static QByteArray withoutLineBreakNodes(QByteArrayView svg);
};

} // namespace tessaly
