/*
 * Measures how far a rendering is from a stored preview, as a fraction of how far a blank white
 * page would be. PreviewDistance::score trims the preview's border lines with pageArea, brings
 * both pictures to the trimmed size on white, blurs them and converts them to Lab colours. It then
 * matches pixels in both directions within a small neighbourhood, so slight shifts cost little.
 * The pixel buffers run row by row and must share one width and height.
 */
#include "PreviewDistance.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaly::bench {

namespace {

struct Lab
{
    float l, a, b;
};

using LabImage = std::vector<Lab>;

// Undoes the sRGB transfer curve, turning 0 to 255 into linear light from 0 to 1. The middle value
// 128 becomes about 0.216, not 0.5.
double linear(double channel)
{
    channel /= 255.0;
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The cube root of the Lab formula, with a straight line near zero. Both give about 0.207 at
// 0.008856, so the curve has no jump there.
double labCurve(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// Goes from linear RGB through XYZ, divided by the D65 white point, to Lab: black has l = 0 and
// white about 100. Alpha is ignored, so transparent pictures must be flattened first.
Lab labOf(QRgb rgb)
{
    const double r = linear(qRed(rgb));
    const double g = linear(qGreen(rgb));
    const double b = linear(qBlue(rgb));
    const double x = labCurve((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = labCurve(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = labCurve((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {float(116 * y - 16), float(500 * (x - y)), float(200 * (y - z))};
}

// On white, at the given size (reduced in one smooth step: from twice the
// size that is an average of each 2 × 2 block).
QImage flattened(const QImage &image, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    painter.drawImage(QPoint(0, 0),
                      premultiplied.size() == size
                          ? premultiplied
                          : premultiplied.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return out;
}

// Blurred by a 5 × 5 binomial kernel (a Gaussian of about 1 px): with it the
// code before the line layout scores as the first look at these pictures
// found (median 0.226 against 0.221); a 3 × 3 kernel gave 0.266.
QImage blurred(const QImage &out)
{
    const QSize size = out.size();
    QImage blurred(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            int weights = 0;
            static const int Binomial[] = {1, 4, 6, 4, 1};
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    // Positions outside the picture repeat its edge pixel, so the weights add up
                    // to 256 everywhere and the edges do not darken.
                    const int sx = std::clamp(x + dx, 0, w - 1);
                    const int sy = std::clamp(y + dy, 0, h - 1);
                    const int weight = Binomial[dx + 2] * Binomial[dy + 2];
                    const QRgb pixel = out.pixel(sx, sy);
                    sum[0] += weight * qRed(pixel);
                    sum[1] += weight * qGreen(pixel);
                    sum[2] += weight * qBlue(pixel);
                    weights += weight;
                }
            }
            blurred.setPixel(x, y, qRgb(sum[0] / weights, sum[1] / weights, sum[2] / weights));
        }
    }
    return blurred;
}

// A border line: nearly every pixel of the row or column is ink, and the
// one inside it mostly is not (else it is the drawing's own ink).
bool isBorderLine(const QImage &image, bool column)
{
    const int length = column ? image.height() : image.width();
    const int last = (column ? image.width() : image.height()) - 1;
    // Too short a line proves nothing, and without a second row or column there is no inside to
    // compare with.
    if (length < 8 || last < 1)
        return false;
    int inkOnEdge = 0;
    int inkInside = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb edge = column ? image.pixel(last, i) : image.pixel(i, last);
        const QRgb inside = column ? image.pixel(last - 1, i) : image.pixel(i, last - 1);
        inkOnEdge += qGray(edge) < 224 && qAlpha(edge) > 128;
        inkInside += qGray(inside) < 224 && qAlpha(inside) > 128;
    }
    // For a length of 100, at least 90 edge pixels and fewer than 50 inside ones must be ink.
    return inkOnEdge >= length * 9 / 10 && inkInside < length / 2;
}

LabImage labImage(const QImage &image)
{
    LabImage lab;
    lab.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lab.push_back(labOf(image.pixel(x, y)));
    return lab;
}

// Straight-line distance in Lab; black to white is about 100.
double distance(const Lab &p, const Lab &q)
{
    const double dl = p.l - q.l;
    const double da = p.a - q.a;
    const double db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// Each pixel of from, matched to its closest within Radius in to.
double oneWay(const LabImage &from, const LabImage &to, int w, int h)
{
    double sum = 0;
    const int r = PreviewDistance::Radius;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Lab &p = from[size_t(y) * w + x];
            // Always replaced, since the pixel's own position is within the search window.
            double best = 1e9;
            for (int dy = -r; dy <= r; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= h)
                    continue;
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx;
                    if (sx < 0 || sx >= w)
                        continue;
                    best = std::min(best, distance(p, to[size_t(sy) * w + sx]));
                }
            }
            sum += best;
        }
    }
    return sum;
}

} // namespace

// Looks only at the last column and the last row and drops at most one of each: a 200 × 283
// picture with both lines gives 199 × 282.
QRect PreviewDistance::pageArea(const QImage &preview)
{
    const QImage image = preview.convertToFormat(QImage::Format_ARGB32);
    const int right = isBorderLine(image, true) ? 1 : 0;
    const int bottom = isBorderLine(image, false) ? 1 : 0;
    return QRect(0, 0, image.width() - right, image.height() - bottom);
}

double PreviewDistance::score(const QImage &preview, const QImage &rendering)
{
    const QRect area = pageArea(preview);
    const QSize size = area.size();
    // Both pictures go through the same steps, so neither the blur nor the rounding favours one
    // side.
    const LabImage stored = labImage(blurred(flattened(preview.copy(area), size)));
    const LabImage ours = labImage(blurred(flattened(rendering, size)));
    const LabImage blank(stored.size(), labOf(qRgb(255, 255, 255)));
    const int w = size.width();
    const int h = size.height();
    // Both directions are needed: from stored to the other picture finds ink that is missing
    // there, and the way back finds ink that is too much.
    const double blankSum = oneWay(stored, blank, w, h) + oneWay(blank, stored, w, h);
    // The preview is white all over, so there is nothing to divide by; run skips negative scores.
    if (blankSum <= 0)
        return -1;
    // 0 means no difference found, 1 as far off as a blank page, and more is worse than blank.
    // Sums of 30 and 50 against a blankSum of 200 give 0.4.
    return (oneWay(stored, ours, w, h) + oneWay(ours, stored, w, h)) / blankSum;
}

} // namespace tessaly::bench
