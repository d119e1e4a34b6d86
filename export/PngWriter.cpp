#include "export/PngWriter.h"

#include "export/OutputFile.h"
#include "export/PageSvg.h"
#include "export/RenderingLibrary.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// Paints the page into `sink` through the rendering library; the picture's
// size is worked out here, so that a page too large fails before anything
// is loaded.
bool paintInto(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options,
               const QString &outputName, const RenderingLibrary::Sink &sink, QString *errorText)
{
    // The size comes from the page's start tag, so that the page is read
    // once, with its hairlines already widened for the resolution.
    const std::optional<QSizeF> page = PageSvg::pointSize(svg);
    const QSize pixels = page ? PngWriter::pixelSize(*page, options.dpi) : QSize();
    if (page && PngWriter::isBelowAPixel(*page, options.dpi)) {
        *errorText = QStringLiteral("A page of %1 × %2 pt is less than a pixel high or wide at %3 dpi")
                         .arg(QString::number(page->width(), 'g', 4), QString::number(page->height(), 'g', 4))
                         .arg(options.dpi);
        return false;
    }
    if (page && pixels.isEmpty()) {
        *errorText = QStringLiteral("A page of %1 × %2 pt at %3 dpi is larger than %4 pixels a side")
                         .arg(page->width(), 0, 'f', 1)
                         .arg(page->height(), 0, 'f', 1)
                         .arg(options.dpi)
                         .arg(PngWriter::MostPixelsPerSide);
        return false;
    }
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering) {
        *errorText = outputName.isEmpty() ? error : QStringLiteral("Cannot write %1: %2").arg(outputName, error);
        return false;
    }
    // Without a size the library only reads the page, to tell why.
    return rendering->paintPng(svg, imageFolder, page.value_or(QSizeF()), pixels, options.background, outputName, sink,
                               errorText);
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
    // The file is opened with the first byte, after the page is painted.
    QString error;
    const bool written = paintInto(
        svg, imageFolder, options, output.path(),
        [&output](const char *data, qint64 length) { return output.openAndWrite(data, length); }, &error);
    return output.finishWriting(written, error, errorText);
}

bool PngWriter::isBelowAPixel(const QSizeF &pagePoints, double dpi)
{
    const double halfAPixel = 0.5 * PointsPerInch / dpi;
    return pagePoints.width() < halfAPixel || pagePoints.height() < halfAPixel;
}

bool PngWriter::render(const QByteArray &svg, const QString &imageFolder, const RasterOptions &options, QByteArray *png,
                       QString *errorText, const QString &outputName)
{
    png->clear();
    return paintInto(
        svg, imageFolder, options, outputName,
        [png](const char *data, qint64 length) {
            png->append(data, qsizetype(length));
            return true;
        },
        errorText);
}

} // namespace tessaly
