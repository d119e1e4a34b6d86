#include "export/PngWriter.h"

#include "conversion/svgwriter/SVGHairlines.h"
#include "export/CairoPointers.h"
#include "export/OutputFile.h"
#include "export/PageSvg.h"
#include "export/PngEncoder.h"
#include "export/PixelBuffer.h"
#include "export/RsvgDocument.h"

#include <cairo.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

namespace {

constexpr double PointsPerInch = 72.0;

int pixelsFor(double points, double dpi)
{
    const double pixels = std::floor(points * dpi / PointsPerInch + 0.5);
    if (!std::isfinite(pixels) || pixels > PngWriter::MostPixelsPerSide)
        return -1;
    return std::max(1, int(pixels));
}

// The page read again with its sub-pixel outlines raised to one pixel, or
// the page as it is when none is thinner.
QByteArray withHairlinesWidened(const QByteArray &svg, double pixelInUserUnits)
{
    const std::string_view text(svg.constData(), size_t(svg.size()));
    if (!(SVGHairlines::thinnestStroke(text) < pixelInUserUnits))
        return svg;
    const std::string widened = SVGHairlines::widened(text, pixelInUserUnits);
    return QByteArray(widened.data(), qsizetype(widened.size()));
}

// The painted page; null with *errorText set on failure.
CairoSurfacePtr paint(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options,
                      QString *errorText)
{
    RsvgDocument document;
    QString error;
    // The size comes from the page's start tag, so that the page is read
    // once, with its hairlines already widened for the resolution.
    const std::optional<QSizeF> page = PageSvg::pointSize(svg);
    if (!page) {
        *errorText = document.load(svg, imageFolder, &error) ? QStringLiteral("A page has no size")
                                                             : QStringLiteral("Cannot read a page: %1").arg(error);
        return nullptr;
    }
    const QSize pixels = PngWriter::pixelSize(*page, options.dpi);
    if (pixels.isEmpty()) {
        *errorText = QStringLiteral("A page of %1 × %2 pt at %3 dpi is larger than %4 pixels a side")
                         .arg(page->width(), 0, 'f', 1)
                         .arg(page->height(), 0, 'f', 1)
                         .arg(options.dpi)
                         .arg(PngWriter::MostPixelsPerSide);
        return nullptr;
    }
    const double scaleX = pixels.width() / page->width();
    const double scaleY = pixels.height() / page->height();
    // A page's user unit is a point (read at 72 dpi); one pixel is this many.
    const double pixelInUserUnits = 1.0 / std::max(scaleX, scaleY);
    if (!document.load(withHairlinesWidened(svg, pixelInUserUnits), imageFolder, &error)) {
        *errorText = QStringLiteral("Cannot read a page: %1").arg(error);
        return nullptr;
    }

    // On white the picture is opaque: RGB24 is composited faster and
    // written as a PNG without an alpha channel, a quarter less to compress.
    const cairo_format_t format =
        options.background == RasterBackground::White ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    CairoSurfacePtr surface = PixelBuffer::createSurface(format, pixels.width(), pixels.height());
    if (!surface) {
        *errorText = QStringLiteral("Cannot make a picture of %1 × %2 pixels: out of memory")
                         .arg(pixels.width())
                         .arg(pixels.height());
        return nullptr;
    }
    CairoPtr cr(cairo_create(surface.get()));
    if (options.background == RasterBackground::White) {
        cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
        cairo_paint(cr.get());
    }
    cairo_scale(cr.get(), scaleX, scaleY);
    if (!document.renderDocument(cr.get(), QRectF(QPointF(0, 0), *page), &error)) {
        *errorText = QStringLiteral("Cannot draw a page: %1").arg(error);
        return nullptr;
    }
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace

QSize PngWriter::pixelSize(const QSizeF &pagePoints, double dpi)
{
    const int width = pixelsFor(pagePoints.width(), dpi);
    const int height = pixelsFor(pagePoints.height(), dpi);
    if (width < 0 || height < 0)
        return QSize();
    return QSize(width, height);
}

bool PngWriter::write(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options,
                      OutputFile &output, QString *errorText)
{
    const CairoSurfacePtr surface = paint(svg, imageFolder, options, errorText);
    if (!surface)
        return false;
    if (!output.open()) {
        *errorText = output.errorString();
        return false;
    }
    const bool encoded = PngEncoder::encode(surface.get(), [&output](const unsigned char *data, size_t length) {
        return output.write(reinterpret_cast<const char *>(data), qint64(length));
    });
    if (!encoded) {
        // A failed write has the system's reason and the file's name.
        *errorText = output.errorString().isEmpty()
            ? QStringLiteral("Cannot write %1: the PNG encoder failed").arg(output.path())
            : output.errorString();
        return false;
    }
    if (!output.commit()) {
        *errorText = output.errorString();
        return false;
    }
    return true;
}

bool PngWriter::render(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options, QByteArray *png,
                       QString *errorText)
{
    const CairoSurfacePtr surface = paint(svg, imageFolder, options, errorText);
    if (!surface)
        return false;
    png->clear();
    const bool encoded = PngEncoder::encode(surface.get(), [png](const unsigned char *data, size_t length) {
        png->append(reinterpret_cast<const char *>(data), qsizetype(length));
        return true;
    });
    if (!encoded) {
        *errorText = QStringLiteral("the PNG encoder failed");
        return false;
    }
    return true;
}

} // namespace tessaly
