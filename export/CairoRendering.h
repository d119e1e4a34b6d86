#pragma once

#include "export/RenderingLibrary.h"

namespace tessaly {

// RenderingLibrary with librsvg and cairo: PDF pages on cairo's PDF surface,
// PNG pages painted on a PixelBuffer and written by PngEncoder, bitmaps
// decoded by gdk-pixbuf (the image reader librsvg itself uses, so a bitmap
// that renders in a page also converts) and written by PngEncoder.
//
// Stateless; any thread.
class CairoRendering final : public RenderingLibrary
{
public:
    bool bitmapAsPng(const QByteArray &bitmap, const QString &name, QByteArray *png, QString *errorText) const override;
    bool bitmapPixels(const QByteArray &bitmap, const QString &name, QSize *pixels, QByteArray *rgba,
                      QString *errorText) const override;
    bool paintPng(const QByteArray &svg, const QString &imageFolder, const QSizeF &pagePoints, const QSize &pixels,
                  RasterBackground background, const QString &outputName, const Sink &sink,
                  QString *errorText) const override;
    bool writePdf(const QList<QByteArray> &pages, const QString &imageFolder, const QString &outputName,
                  const Sink &sink, QString *errorText) const override;
};

} // namespace tessaly
