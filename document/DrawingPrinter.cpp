/*
 * Prints SVG pages one sheet at a time: each is parsed, given a paper orientation, placed by
 * PrintLayout in points, drawn by librsvg into an image and painted through one QPainter that
 * stays open across the sheets. Sizes stay in points until the last step, where the printer's
 * resolution turns them into device units. The order inside the loop matters: the orientation is
 * set before a sheet starts, and the printable area is read after that.
 */
#include "document/DrawingPrinter.h"

#include "export/RsvgDocument.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

constexpr double PointsPerInch = 72.0;
// An image beyond this many pixels is drawn at a lower resolution.
constexpr double MaximumImagePixels = 60.0e6;

// The page drawn by librsvg into a white image of the given pixel size.
QImage renderPage(const RsvgDocument &page, const QSize &pixels, QString *error)
{
    // This format has the memory layout of CAIRO_FORMAT_ARGB32, so cairo draws straight into the
    // image's own buffer and nothing is converted.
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
    // The surface only borrows the image's bits, so both cairo objects are released before the
    // image leaves this function.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return drawn ? image : QImage();
}

// Image pixels for a rectangle in points, at most MaximumDotsPerInch and
// MaximumImagePixels.
QSize imagePixels(const QSizeF &points, int printerDpi)
{
    double dpi = std::min(printerDpi, DrawingPrinter::MaximumDotsPerInch);
    const double area = points.width() * points.height() * (dpi / PointsPerInch) * (dpi / PointsPerInch);
    // Pixels grow with the square of the resolution, hence the root. A page of 2384 × 3370 points
    // at 300 dpi would take about 139.5 million pixels, so dpi drops to about 197.
    if (area > MaximumImagePixels)
        dpi *= std::sqrt(MaximumImagePixels / area);
    return QSize(std::max(1, int(std::ceil(points.width() * dpi / PointsPerInch))),
                 std::max(1, int(std::ceil(points.height() * dpi / PointsPerInch))));
}

} // namespace

bool DrawingPrinter::print(const QList<QByteArray> &pageSvgs, const QString &imageFolder, QPrinter *printer,
                           PrintLayout::Scaling scaling, QString *error)
{
    QPainter painter;
    for (qsizetype index = 0; index < pageSvgs.size(); ++index) {
        RsvgDocument page;
        QString cause;
        if (!page.load(pageSvgs.at(index), imageFolder, &cause)) {
            *error = QStringLiteral("page %1 cannot be read: %2").arg(index + 1).arg(cause);
            return false;
        }
        // A page that states no size is treated as 595 × 842 points, upright.
        const QSizeF pagePoints = page.size().value_or(QSizeF(595, 842));
        // The paper turns before the sheet starts.
        printer->setPageOrientation(PrintLayout::orientationFor(pagePoints));
        // begin() already supplies the first sheet; calling newPage() for it too would put a blank
        // one in front.
        if (index == 0) {
            if (!painter.begin(printer)) {
                *error = QStringLiteral("the printer cannot be opened");
                return false;
            }
        } else if (!printer->newPage()) {
            *error = QStringLiteral("the printer refused page %1").arg(index + 1);
            return false;
        }
        const QSizeF printable = printer->pageLayout().paintRect(QPageLayout::Point).size();
        const QRectF placed = PrintLayout::placement(pagePoints, printable, scaling);
        const QImage image = renderPage(page, imagePixels(placed.size(), printer->resolution()), &cause);
        if (image.isNull()) {
            *error = QStringLiteral("page %1 cannot be drawn: %2").arg(index + 1).arg(cause);
            return false;
        }
        // The image may be coarser than the device, and drawImage() stretches it. At 600 dpi a
        // width of 595 points covers about 4958 device units, filled from 2480 image pixels.
        const double devicePerPoint = printer->resolution() / PointsPerInch;
        const QRectF target(placed.topLeft() * devicePerPoint, placed.size() * devicePerPoint);
        // Keeps a page placed larger than the printable area inside it. Set again for each sheet,
        // because the area changes when the paper turns.
        painter.setClipRect(QRectF(QPointF(0, 0), printable * devicePerPoint));
        painter.drawImage(target, image);
    }
    // Without pages the painter was never begun, and the result is true with nothing printed.
    return !painter.isActive() || painter.end();
}

} // namespace tessaly
