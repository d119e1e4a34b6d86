#pragma once

#include "export/ConversionOptions.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

namespace tessaly {

// What the export needs of librsvg, cairo, gdk-pixbuf, libpng and libdeflate,
// behind one interface, so that a program can do without those libraries
// until a drawing needs them: PDF and PNG pages, and the drawing's bitmaps
// as PNG for SVG and XHTML. The file handling (OutputFile: opening,
// committing, the file's name in errors) stays with the callers, PdfWriter,
// PngWriter and BitmapPng; only Qt and standard types cross the interface.
//
// The implementation is CairoRendering. Each program chooses at link time
// how instance() reaches it: built in (BuiltInRendering, in the library
// everything but tessaly-convert links as tessaly_export), or loaded on
// first use from the module tessaly-rendering.so (RenderingModule, for
// tessaly-convert, whose SVG output then never maps the rendering stack).
//
// Stateless; any thread.
class RenderingLibrary
{
public:
    // Raised whenever a function below changes, so that a program never
    // uses a module built from other sources.
    static constexpr int InterfaceVersion = 2;

    // Receives the written bytes in order; false stops the writing.
    using Sink = std::function<bool(const char *data, qint64 length)>;

    virtual ~RenderingLibrary() = default;

    // The bitmap file's bytes (any format gdk-pixbuf reads) as PNG; false
    // with the reason, naming the bitmap as `name`, in *errorText.
    virtual bool bitmapAsPng(const QByteArray &bitmap, const QString &name, QByteArray *png,
                             QString *errorText) const = 0;

    // The bitmap file's pixels (any format gdk-pixbuf reads): its size in
    // *pixels and its rows in *rgba, top first, four bytes a pixel (red,
    // green, blue, alpha, not premultiplied), no padding; false with the
    // reason, naming the bitmap as `name`, in *errorText. The caller
    // bounds the size first: the whole picture is decoded.
    virtual bool bitmapPixels(const QByteArray &bitmap, const QString &name, QSize *pixels, QByteArray *rgba,
                              QString *errorText) const = 0;

    // Paints one page (a standalone SVG document) stretched onto a picture
    // of `pixels`, the page being pagePoints large, hairlines widened to a
    // pixel, on `background`, and gives the PNG to `sink`. An invalid
    // pagePoints (QSizeF()) means the page's start tag named no size: the page is only
    // read, to tell why, and the result is false. outputName names the
    // picture in the error when the sink fails (empty: none).
    virtual bool paintPng(const QByteArray &svg, const QString &imageFolder, const QSizeF &pagePoints,
                          const QSize &pixels, RasterBackground background, const QString &outputName, const Sink &sink,
                          QString *errorText) const = 0;

    // Draws the pages (standalone SVG documents) as one PDF, one page each
    // at its own size, into `sink`. Every page is read before the first byte
    // goes to the sink. outputName names the file in the error when the
    // sink fails.
    virtual bool writePdf(const QList<QByteArray> &pages, const QString &imageFolder, const QString &outputName,
                          const Sink &sink, QString *errorText) const = 0;

    // The implementation this program uses; null, with the reason in
    // *errorText ("the PDF and PNG renderer (PATH) cannot be loaded: …"),
    // when the module cannot be loaded. Defined by whichever of
    // BuiltInRendering.cpp and RenderingModule.cpp the program links.
    static const RenderingLibrary *instance(QString *errorText);
};

} // namespace tessaly
