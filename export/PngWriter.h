#pragma once

#include "export/ConversionOptions.h"

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace tessaly {

class OutputFile;

// Paints one page (a standalone SVG document cut out by PageSvg) as a PNG
// picture of exactly the page, with librsvg onto a cairo image surface
// (RenderingLibrary::paintPng).
//
// The picture is the page's size at the resolution: each side is
// points × dpi / 72, rounded to the nearest whole pixel (halves up), and at
// least one pixel (a page thinner than half a pixel is refused,
// isBelowAPixel()); the page is stretched onto it, so its edges meet the
// picture's edges exactly. Outlines thinner than one pixel are drawn one
// pixel wide, as CorelDRAW shows them (see SVGHairlines); vector outputs
// keep the nominal widths. The background is opaque white or transparent.
//
// Stateless; any thread.
class PngWriter
{
public:
    // The largest side cairo paints.
    static constexpr int MostPixelsPerSide = 32767;

    // The picture's size for a page of pagePoints at dpi; empty when a side
    // would exceed MostPixelsPerSide.
    static QSize pixelSize(const QSizeF &pagePoints, double dpi);

    // Paints the page and writes it into `output`, then commits it; on
    // failure nothing is published and *errorText says why. imageFolder is
    // where the page's bitmaps lie (see RsvgDocument).
    static bool write(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options,
                      OutputFile &output, QString *errorText);

    // The same into PNG bytes, for callers that keep the picture in memory
    // (the painting worker, PagePainting). outputName: the file the picture
    // is meant for, named in the errors that concern it (empty: none).
    static bool render(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options, QByteArray *png,
                       QString *errorText, const QString &outputName = QString());

    // Whether a side of the page comes to less than half a pixel at dpi,
    // which would round to no pixel: such a page is refused before it
    // reaches the renderer, because stretching it onto one pixel scales its
    // text by thousands, and a font that large breaks fonts in cairo for
    // the rest of the process.
    static bool isBelowAPixel(const QSizeF &pagePoints, double dpi);
};

} // namespace tessaly
