#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessaly {

// Paints one standalone SVG document onto a white picture with librsvg,
// a renderer made for this (no web engine, no display).
//
// Stateless; any thread.
class SvgRasterizer
{
public:
    // The picture of the whole document, its longer side longerSide pixels:
    // the page (the document's own width and height) together with whatever
    // is drawn beyond it; without a page, just what is drawn. Images are loaded only from files in
    // imageDirectory (and below): a converted page refers to its bitmaps by
    // absolute file URL in the temporary folder, and nothing else on the disk
    // is the page's business.
    // A null image with *error set when the document cannot be read or has
    // no size.
    static QImage render(const QByteArray &svg, const QString &imageDirectory, int longerSide, QString *error);
};

} // namespace tessaly
