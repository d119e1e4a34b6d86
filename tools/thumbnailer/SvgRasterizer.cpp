// librsvg's headers bring in GLib's, whose structures have members named
// "signals"; this file is compiled with QT_NO_KEYWORDS so that Qt's macro of
// that name stays out of their way.
#include "tools/thumbnailer/SvgRasterizer.h"

#include "tools/thumbnailer/ThumbnailGeometry.h"

#include "conversion/svgwriter/SVGHairlines.h"

#include <QDir>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct CairoSurfaceDestroy
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy
{
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

QString takeMessage(GError *gerror, const char *fallback)
{
    const QString message = gerror ? QString::fromUtf8(gerror->message) : QString::fromUtf8(fallback);
    if (gerror)
        g_error_free(gerror);
    return message;
}

GObjectPtr<RsvgHandle> readDocument(const QByteArray &svg, const QString &imageDirectory, QString *error)
{
    // librsvg resolves relative references against the base file and refuses
    // to load any file outside the base file's folder; the base names a file
    // in the folder that holds the page's bitmaps. It is never opened.
    const QString basePath = QDir(imageDirectory).absoluteFilePath(QStringLiteral("page.svg"));
    GObjectPtr<GFile> base(g_file_new_for_path(basePath.toUtf8().constData()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(svg.constData(), svg.size(), nullptr));
    GError *gerror = nullptr;
    RsvgHandle *handle = rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror);
    if (!handle) {
        *error = takeMessage(gerror, "the page cannot be read as SVG");
        return nullptr;
    }
    return GObjectPtr<RsvgHandle>(handle);
}

std::optional<RsvgRectangle> pageOf(RsvgHandle *handle)
{
    gdouble width = 0.0;
    gdouble height = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0.0 && height > 0.0)
        return RsvgRectangle{0.0, 0.0, width, height};
    return std::nullopt;
}

// Where the document draws, in the coordinates of the viewport it is laid
// out in (get_geometry_for_element would give only the size). librsvg leaves
// images out of this extent, so a page of images alone measures as empty
// and is still painted.
std::optional<RsvgRectangle> inkOf(RsvgHandle *handle, const RsvgRectangle &viewport)
{
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GError *gerror = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &gerror)) {
        if (gerror)
            g_error_free(gerror);
        return std::nullopt;
    }
    if (!(ink.width > 0.0) || !(ink.height > 0.0))
        return std::nullopt;
    return ink;
}

RsvgRectangle united(const RsvgRectangle &a, const RsvgRectangle &b)
{
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return RsvgRectangle{left, top, right - left, bottom - top};
}

} // namespace

QImage SvgRasterizer::render(const QByteArray &svg, const QString &imageDirectory, int longerSide, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (svg.isEmpty()) {
        *error = QStringLiteral("the page is empty");
        return QImage();
    }
    GObjectPtr<RsvgHandle> handle = readDocument(svg, imageDirectory, error);
    if (!handle)
        return QImage();
    rsvg_handle_set_dpi(handle.get(), 72.0);

    // The picture shows the page and whatever is drawn beyond its edges:
    // drawings often keep parts off the page, and a thumbnail that cut them
    // away would not look like the drawing.
    const std::optional<RsvgRectangle> page = pageOf(handle.get());
    // Without a page size the document is laid out 1:1 in an arbitrary
    // viewport; measuring and painting use the same one, so it cancels out.
    const RsvgRectangle layoutViewport = page ? *page : RsvgRectangle{0.0, 0.0, 1000.0, 1000.0};
    const std::optional<RsvgRectangle> ink = inkOf(handle.get(), layoutViewport);
    if (!page && !ink) {
        *error = QStringLiteral("the page has no size and draws nothing");
        return QImage();
    }
    const RsvgRectangle extent = page && ink ? united(*page, *ink) : (page ? *page : *ink);
    const QSize size = ThumbnailGeometry::fitLongerSide(QSizeF(extent.width, extent.height), longerSide);
    if (size.isEmpty()) {
        *error = QStringLiteral("the thumbnail size is out of range");
        return QImage();
    }

    // Cairo's ARGB32 is Qt's premultiplied ARGB32, pixel for pixel, so cairo
    // paints straight into the QImage's memory.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        *error = QStringLiteral("not enough memory for the thumbnail");
        return QImage();
    }
    picture.fill(Qt::white);

    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(cairo_image_surface_create_for_data(
        picture.bits(), CAIRO_FORMAT_ARGB32, picture.width(), picture.height(), int(picture.bytesPerLine())));
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));

    // Map the extent onto the picture; render_layer does not clip to the
    // page, so what lies beyond it is painted too.
    const double scale = double(size.width()) / extent.width;
    // Outlines thinner than a pixel are drawn a pixel wide, as CorelDRAW
    // shows them: the page is read again with those widths raised. The
    // extent measured above hardly changes and is kept.
    const double pixel = 1.0 / scale;
    if (SVGHairlines::thinnestStroke(std::string_view(svg.constData(), size_t(svg.size()))) < pixel) {
        const std::string widened = SVGHairlines::widened(std::string_view(svg.constData(), size_t(svg.size())), pixel);
        handle = readDocument(QByteArray::fromRawData(widened.data(), qsizetype(widened.size())), imageDirectory, error);
        if (!handle)
            return QImage();
        rsvg_handle_set_dpi(handle.get(), 72.0);
    }
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -extent.x, -extent.y);
    GError *gerror = nullptr;
    const gboolean rendered = rsvg_handle_render_layer(handle.get(), cr.get(), nullptr, &layoutViewport, &gerror);
    cairo_surface_flush(surface.get());
    if (!rendered || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        *error = takeMessage(gerror, "the page cannot be drawn");
        return QImage();
    }
    cr.reset();
    surface.reset();
    // Everything was painted over opaque white, so every alpha is 255 and the
    // pixels already are RGB32 ones: no copy needed to drop alpha.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

} // namespace tessaly
