#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tessaly {

class CDR2SVG;

// Turns one page of the conversion's XHTML into a standalone SVG document
// that an SVG renderer reads without the XHTML around it.
//
// Stateless; any thread.
class PageSvg
{
public:
    // The page's root svg element, from its start tag to its end tag, with
    // the svg prefix declared on it (the page's groups use that prefix, which
    // only the XHTML wrapper declared). The script block after the element is
    // left out: it resizes the page in a browser and means nothing here.
    // Empty when the text holds no root element.
    static QByteArray standalone(QByteArrayView pageText);

    // standalone() of the first page of a finished conversion; empty when the
    // conversion has no page.
    static QByteArray firstPage(const CDR2SVG &conversion);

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
