/*
 * Draws a page with librsvg through cairo into a white picture. fromPageText cuts the svg out of a
 * page's text, loads it and hands it to render; each step that fails ends in a null image with the
 * cause in *error.
 */
#include "document/PagePicture.h"

#include "export/PageSvg.h"
#include "export/RsvgDocument.h"

#include <cairo.h>

namespace tessaly {

QImage PagePicture::render(const RsvgDocument &page, const QSize &pixels, QString *error)
{
    // Premultiplied ARGB32 is the pixel layout cairo's ARGB32 expects, so cairo can draw straight
    // into the image's memory. A size with no area also gives a null image here.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        *error =
            QStringLiteral("not enough memory for a page of %1 × %2 pixels").arg(pixels.width()).arg(pixels.height());
        return {};
    }
    image.fill(Qt::white);
    cairo_surface_t *surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                   image.height(), int(image.bytesPerLine()));
    cairo_t *cr = cairo_create(surface);
    const bool drawn = page.renderDocument(cr, QRectF(0, 0, pixels.width(), pixels.height()), error);
    // Context and surface go before the image is handed on, since the surface points into its
    // memory.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return drawn ? image : QImage();
}

QImage PagePicture::fromPageText(QByteArrayView pageText, const QString &imageFolder, const QSize &pixels,
                                 QString *error)
{
    const QByteArray svg = PageSvg::standalone(pageText);
    if (svg.isEmpty()) {
        *error = QStringLiteral("the page holds no complete svg element");
        return {};
    }
    RsvgDocument page;
    // Text nodes of line breaks alone show nothing but cost librsvg a font.
    if (!page.load(PageSvg::withoutLineBreakNodes(svg), imageFolder, error))
        return {};
    return render(page, pixels, error);
}

} // namespace tessaly
