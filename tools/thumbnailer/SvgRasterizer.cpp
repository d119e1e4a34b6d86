#include "tools/thumbnailer/SvgRasterizer.h"

#include "conversion/svgwriter/SVGHairlines.h"
#include "export/RsvgDocument.h"
#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

namespace {

struct CairoSurfaceDestroy
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy
{
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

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
    RsvgDocument document;
    if (!document.load(svg, imageDirectory, error))
        return QImage();

    // The picture shows the page and whatever is drawn beyond its edges:
    // drawings often keep parts off the page, and a thumbnail that cut them
    // away would not look like the drawing.
    const std::optional<QSizeF> pageSize = document.size();
    // Without a page size the document is laid out 1:1 in an arbitrary
    // viewport; measuring and painting use the same one, so it cancels out.
    const QRectF layoutViewport(QPointF(0.0, 0.0), pageSize ? *pageSize : QSizeF(1000.0, 1000.0));
    const std::optional<QRectF> ink = document.inkExtent(layoutViewport);
    if (!pageSize && !ink) {
        *error = QStringLiteral("the page has no size and draws nothing");
        return QImage();
    }
    const QRectF extent = pageSize && ink ? layoutViewport.united(*ink) : (pageSize ? layoutViewport : *ink);
    const QSize size = ThumbnailGeometry::fitLongerSide(extent.size(), longerSide);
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

    // Map the extent onto the picture; a layer is not clipped to the page,
    // so what lies beyond it is painted too.
    const double scale = double(size.width()) / extent.width();
    // Outlines thinner than a pixel are drawn a pixel wide, as CorelDRAW
    // shows them: the page is read again with those widths raised. The
    // extent measured above hardly changes and is kept.
    const double pixel = 1.0 / scale;
    const std::string_view text(svg.constData(), size_t(svg.size()));
    std::string widened;
    if (SVGHairlines::thinnestStroke(text) < pixel) {
        widened = SVGHairlines::widened(text, pixel);
        if (!document.load(QByteArray::fromRawData(widened.data(), qsizetype(widened.size())), imageDirectory, error))
            return QImage();
    }
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -extent.x(), -extent.y());
    const bool rendered = document.renderLayer(cr.get(), layoutViewport, error);
    cairo_surface_flush(surface.get());
    if (!rendered)
        return QImage();
    cr.reset();
    surface.reset();
    // Everything was painted over opaque white, so every alpha is 255 and the
    // pixels already are RGB32 ones: no copy needed to drop alpha.
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

} // namespace tessaly
