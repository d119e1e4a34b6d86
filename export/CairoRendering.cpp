// gdk-pixbuf's and librsvg's headers bring in GLib's, whose structures have
// members named "signals"; this file is compiled with QT_NO_KEYWORDS.
#include "export/CairoRendering.h"

#include "conversion/svgwriter/SVGHairlines.h"
#include "export/CairoPointers.h"
#include "export/PixelBuffer.h"
#include "export/PngEncoder.h"
#include "export/RsvgDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

namespace {

// Deleter that lets a std::unique_ptr hold one GObject reference and drop it on every way out of a
// function.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Takes ownership of gerror: the message is copied before the error is freed, so the caller must
// not touch the pointer afterwards. A null gerror gives the fallback, for failures that come
// without an error.
QString takeMessage(GError *gerror, const char *fallback)
{
    const QString message = gerror ? QString::fromUtf8(gerror->message) : QString::fromUtf8(fallback);
    if (gerror)
        g_error_free(gerror);
    return message;
}

// The lambda holds sink by reference, so the returned function must not outlive the caller's sink;
// paintPng uses it only within one encode call.
PngEncoder::Sink encoderSink(const RenderingLibrary::Sink &sink)
{
    return [&sink](const unsigned char *data, size_t length) {
        return sink(reinterpret_cast<const char *>(data), qint64(length));
    };
}

// The bitmap decoded by gdk-pixbuf as 8-bit RGB or RGBA, owned by *loader;
// null with the reason in *errorText.
GdkPixbuf *decodedBitmap(const QByteArray &bitmap, const QString &name,
                         std::unique_ptr<GdkPixbufLoader, GObjectUnref> *loader, QString *errorText)
{
    GError *gerror = nullptr;
    loader->reset(gdk_pixbuf_loader_new());
    const bool written = gdk_pixbuf_loader_write(loader->get(), reinterpret_cast<const guchar *>(bitmap.constData()),
                                                 gsize(bitmap.size()), &gerror);
    // A loader is always closed, also after a failed write; the first error
    // is the one reported.
    const bool closed = gdk_pixbuf_loader_close(loader->get(), written ? &gerror : nullptr);
    // The loader keeps the only reference to the pixbuf and the getter adds none, so callers must
    // keep the loader alive while they read pixels. The pixbuf can be null although write and
    // close both succeeded; gerror is then null too and the message falls back to "unknown
    // format".
    GdkPixbuf *pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader->get()) : nullptr;
    if (!pixbuf) {
        *errorText = QStringLiteral("cannot read the bitmap %1: %2").arg(name, takeMessage(gerror, "unknown format"));
        return nullptr;
    }
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // Both callers read the rows as 3 or 4 bytes a pixel, so any other depth, colour space or
    // channel count is refused here rather than misread there.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB
        || gdk_pixbuf_get_n_channels(pixbuf) != (alpha ? 4 : 3)) {
        *errorText = QStringLiteral("cannot convert the bitmap %1: unexpected pixel layout").arg(name);
        return nullptr;
    }
    return pixbuf;
}

// The page read again with its sub-pixel outlines raised to one pixel, or
// the page as it is when none is thinner.
QByteArray withHairlinesWidened(const QByteArray &svg, double pixelInUserUnits)
{
    const std::string_view text(svg.constData(), size_t(svg.size()));
    // Written as a negated "less than" so that a NaN width also returns the page unchanged.
    if (!(SVGHairlines::thinnestStroke(text) < pixelInUserUnits))
        return svg;
    const std::string widened = SVGHairlines::widened(text, pixelInUserUnits);
    return QByteArray(widened.data(), qsizetype(widened.size()));
}

// The painted page; null with *errorText set on failure.
CairoSurfacePtr paint(const QByteArray &svg, const QString &imageFolder, const QSizeF &page, const QSize &pixels,
                      RasterBackground background, QString *errorText)
{
    RsvgDocument document;
    QString error;
    // There is no scale to work out without a valid size. The page is loaded here only to choose
    // the message: an unreadable SVG is reported as such, a readable one as having no size.
    if (!page.isValid()) {
        *errorText = document.load(svg, imageFolder, &error) ? QStringLiteral("A page has no size")
                                                             : QStringLiteral("Cannot read a page: %1").arg(error);
        return nullptr;
    }
    // A page of 612 × 792 points painted on 1275 × 1650 pixels gives 1275 / 612 = 2.083 both ways,
    // so one pixel is 1 / 2.083 = 0.48 user units and thinner outlines are raised to that. The two
    // scales can differ slightly when the pixel counts were rounded; the larger one is used for
    // the outlines.
    const double scaleX = pixels.width() / page.width();
    const double scaleY = pixels.height() / page.height();
    // A page's user unit is a point (read at 72 dpi); one pixel is this many.
    const double pixelInUserUnits = 1.0 / std::max(scaleX, scaleY);
    if (!document.load(withHairlinesWidened(svg, pixelInUserUnits), imageFolder, &error)) {
        *errorText = QStringLiteral("Cannot read a page: %1").arg(error);
        return nullptr;
    }

    // On white the picture is opaque: RGB24 is composited faster and
    // written as a PNG without an alpha channel, a quarter less to compress.
    const cairo_format_t format = background == RasterBackground::White ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    CairoSurfacePtr surface = PixelBuffer::createSurface(format, pixels.width(), pixels.height());
    if (!surface) {
        *errorText = QStringLiteral("Cannot make a picture of %1 × %2 pixels: out of memory")
                         .arg(pixels.width())
                         .arg(pixels.height());
        return nullptr;
    }
    CairoPtr cr(cairo_create(surface.get()));
    // White has to be painted first because RGB24 has no alpha to show what was left empty. A
    // transparent page starts from the surface as createSurface returns it.
    if (background == RasterBackground::White) {
        cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
        cairo_paint(cr.get());
    }
    // From here on user space is measured in page points, so the viewport given to renderDocument
    // is the page's own size and fills the whole surface.
    cairo_scale(cr.get(), scaleX, scaleY);
    if (!document.renderDocument(cr.get(), QRectF(QPointF(0, 0), page), &error)) {
        *errorText = QStringLiteral("Cannot draw a page: %1").arg(error);
        return nullptr;
    }
    // Cairo asks for a flush before a surface's memory is read directly; it completes any pending
    // drawing.
    cairo_surface_flush(surface.get());
    return surface;
}

// A parsed page with its size, kept so that writePdf can check every page first and render later
// without parsing again.
struct LoadedPage
{
    RsvgDocument document;
    QSizeF size;
};

// Fills *page, or fails with the reason in *errorText. Outlines are not widened as in paint, since
// a PDF page has no pixel size to measure them against.
bool loadPage(const QByteArray &svg, const QString &imageFolder, LoadedPage *page, QString *errorText)
{
    QString error;
    if (!page->document.load(svg, imageFolder, &error)) {
        *errorText = QStringLiteral("Cannot read a page: %1").arg(error);
        return false;
    }
    const std::optional<QSizeF> size = page->document.size();
    if (!size) {
        *errorText = QStringLiteral("A page has no size");
        return false;
    }
    page->size = *size;
    return true;
}

// Cairo's write callback; closure is the Sink that writePdf passed in. A sink that returns false
// becomes a write error, which cairo keeps in the surface's status, where writePdf finds it at the
// end.
cairo_status_t appendToSink(void *closure, const unsigned char *data, unsigned int length)
{
    const auto *sink = static_cast<const RenderingLibrary::Sink *>(closure);
    return (*sink)(reinterpret_cast<const char *>(data), qint64(length)) ? CAIRO_STATUS_SUCCESS
                                                                         : CAIRO_STATUS_WRITE_ERROR;
}

bool renderPage(cairo_surface_t *surface, const LoadedPage &page, QString *errorText)
{
    // The size may change only before anything is drawn on the current page. That holds here
    // because each earlier page ended with cairo_show_page, so pages of different sizes can share
    // one PDF.
    cairo_pdf_surface_set_size(surface, page.size.width(), page.size.height());
    // A new context for each page keeps transformations and clips from carrying over to the next.
    CairoPtr cr(cairo_create(surface));
    QString error;
    if (!page.document.renderDocument(cr.get(), QRectF(QPointF(0, 0), page.size), &error)) {
        *errorText = QStringLiteral("Cannot draw a page: %1").arg(error);
        return false;
    }
    cairo_show_page(cr.get());
    // A cairo context keeps its first error, so this single check covers the drawing calls before
    // it as well.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        *errorText = QString::fromUtf8(cairo_status_to_string(cairo_status(cr.get())));
        return false;
    }
    return true;
}

} // namespace

// On failure *png is not to be used: it is untouched when decoding fails but may hold part of a
// picture when encoding does.
bool CairoRendering::bitmapAsPng(const QByteArray &bitmap, const QString &name, QByteArray *png,
                                 QString *errorText) const
{
    std::unique_ptr<GdkPixbufLoader, GObjectUnref> loader;
    GdkPixbuf *pixbuf = decodedBitmap(bitmap, name, &loader, errorText);
    if (!pixbuf)
        return false;
    // gdk-pixbuf's own PNG writer compresses at zlib's default level and
    // tries every row filter: for an archive whose drawings hold large
    // bitmaps that is more work than reading the drawings.
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    png->clear();
    const bool encoded = PngEncoder::encodePixels(
        gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
        gdk_pixbuf_get_rowstride(pixbuf), alpha, [png](const unsigned char *data, size_t length) {
            png->append(reinterpret_cast<const char *>(data), qsizetype(length));
            return true;
        });
    if (!encoded) {
        *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: the encoder failed").arg(name);
        return false;
    }
    return true;
}

// Gives tightly packed RGBA rows, width × 4 bytes each, whatever layout the decoder used. *pixels
// and *rgba are set only on success.
bool CairoRendering::bitmapPixels(const QByteArray &bitmap, const QString &name, QSize *pixels, QByteArray *rgba,
                                  QString *errorText) const
{
    std::unique_ptr<GdkPixbufLoader, GObjectUnref> loader;
    GdkPixbuf *pixbuf = decodedBitmap(bitmap, name, &loader, errorText);
    if (!pixbuf)
        return false;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8 *rows = gdk_pixbuf_read_pixels(pixbuf);
    // The cast comes first so that the product is not computed in int: 30000 × 30000 × 4 is 3.6
    // billion, beyond a 32-bit int.
    rgba->resize(qsizetype(width) * height * 4);
    char *out = rgba->data();
    for (int y = 0; y < height; ++y) {
        // Each row starts at its own stride offset because decoded rows may be padded: five RGB
        // pixels take 15 bytes but can occupy 16.
        const guint8 *pixel = rows + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x, pixel += channels, out += 4) {
            out[0] = char(pixel[0]);
            out[1] = char(pixel[1]);
            out[2] = char(pixel[2]);
            // A bitmap without alpha is made fully opaque.
            out[3] = char(channels == 4 ? pixel[3] : 0xff);
        }
    }
    *pixels = QSize(width, height);
    return true;
}

bool CairoRendering::paintPng(const QByteArray &svg, const QString &imageFolder, const QSizeF &pagePoints,
                              const QSize &pixels, RasterBackground background, const QString &outputName,
                              const Sink &sink, QString *errorText) const
{
    const CairoSurfacePtr surface = paint(svg, imageFolder, pagePoints, pixels, background, errorText);
    if (!surface)
        return false;
    if (!PngEncoder::encode(surface.get(), encoderSink(sink))) {
        *errorText = outputName.isEmpty() ? QStringLiteral("the PNG encoder failed")
                                          : QStringLiteral("Cannot write %1: the PNG encoder failed").arg(outputName);
        return false;
    }
    return true;
}

bool CairoRendering::writePdf(const QList<QByteArray> &pages, const QString &imageFolder, const QString &outputName,
                              const Sink &sink, QString *errorText) const
{
    if (pages.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return false;
    }
    // Every page is loaded before the surface exists, so an unreadable page fails before the sink
    // receives a byte. The vector gets its full size at once and never moves its documents.
    std::vector<LoadedPage> loaded(size_t(pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!loadPage(pages.at(i), imageFolder, &loaded[size_t(i)], errorText))
            return false;
    }
    // The const_cast only fits cairo's void pointer; appendToSink casts back to const. The first
    // page's size is a starting value that renderPage sets again.
    CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(
        appendToSink, const_cast<Sink *>(&sink), loaded.front().size.width(), loaded.front().size.height()));
    for (const LoadedPage &page : loaded) {
        if (!renderPage(surface.get(), page, errorText))
            return false;
    }
    // Finishing writes the rest of the file through the sink, so the status is read only
    // afterwards. Bytes may already have reached the sink when this function returns false; the
    // PDF is complete only on true.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        *errorText =
            QStringLiteral("Cannot write %1: %2")
                .arg(outputName, QString::fromUtf8(cairo_status_to_string(cairo_surface_status(surface.get()))));
        return false;
    }
    return true;
}

} // namespace tessaly
