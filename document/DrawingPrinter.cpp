/*
 * Each page is loaded, rendered to an image and painted on its own sheet before the next is read,
 * so one page's image is held at a time. The first failure stops the run with its cause. Layout is
 * computed in points; pixels and device units are derived from it at the end.
 */
#include "document/DrawingPrinter.h"

#include "document/PagePicture.h"
#include "export/RsvgDocument.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

constexpr double PointsPerInch = 72.0;
// An image beyond this many pixels is drawn at a lower resolution.
constexpr double MaximumImagePixels = 60.0e6;

// Image pixels for a rectangle in points, at most MaximumDotsPerInch and
// MaximumImagePixels.
QSize imagePixels(const QSizeF &points, int printerDpi)
{
    // On a 600 dpi printer this gives 300, so 595 by 842 points become 2480 by 3509 pixels. A
    // sheet of 7200 by 7200 points would need 900 million pixels; dpi falls to about 77.5 and each
    // side to 7746.
    double dpi = std::min(printerDpi, DrawingPrinter::MaximumDotsPerInch);
    const double area = points.width() * points.height() * (dpi / PointsPerInch) * (dpi / PointsPerInch);
    if (area > MaximumImagePixels)
        dpi *= std::sqrt(MaximumImagePixels / area);
    return QSize(std::max(1, int(std::ceil(points.width() * dpi / PointsPerInch))),
                 std::max(1, int(std::ceil(points.height() * dpi / PointsPerInch))));
}

} // namespace

bool DrawingPrinter::print(const QList<QByteArray> &pageSvgs, const QString &imageFolder, QPrinter *printer,
                           PrintLayout::Scaling scaling, QString *error)
{
    // On an early return the painter's destructor ends the job.
    QPainter painter;
    for (qsizetype index = 0; index < pageSvgs.size(); ++index) {
        RsvgDocument page;
        QString cause;
        if (!page.load(pageSvgs.at(index), imageFolder, &cause)) {
            *error = QStringLiteral("page %1 cannot be read: %2").arg(index + 1).arg(cause);
            return false;
        }
        const QSizeF pagePoints = page.size().value_or(QSizeF(595, 842));
        // The paper turns before the sheet starts.
        printer->setPageOrientation(PrintLayout::orientationFor(pagePoints));
        // begin() opens the first sheet itself, so newPage() is for later pages only.
        if (index == 0) {
            if (!painter.begin(printer)) {
                *error = QStringLiteral("the printer cannot be opened");
                return false;
            }
        } else if (!printer->newPage()) {
            *error = QStringLiteral("the printer refused page %1").arg(index + 1);
            return false;
        }
        // Read after the orientation is set, because turning the paper swaps its sides.
        const QSizeF printable = printer->pageLayout().paintRect(QPageLayout::Point).size();
        const QRectF placed = PrintLayout::placement(pagePoints, printable, scaling);
        const QImage image = PagePicture::render(page, imagePixels(placed.size(), printer->resolution()), &cause);
        if (image.isNull()) {
            *error = QStringLiteral("page %1 cannot be drawn: %2").arg(index + 1).arg(cause);
            return false;
        }
        const double devicePerPoint = printer->resolution() / PointsPerInch;
        const QRectF target(placed.topLeft() * devicePerPoint, placed.size() * devicePerPoint);
        // The painter's origin is the corner of the printable area; whatever is placed beyond that
        // area is cut off.
        painter.setClipRect(QRectF(QPointF(0, 0), printable * devicePerPoint));
        painter.drawImage(target, image);
    }
    // An empty list never begins the painter and counts as success.
    return !painter.isActive() || painter.end();
}

} // namespace tessaly
