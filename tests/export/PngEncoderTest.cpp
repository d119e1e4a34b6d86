// PngEncoder reads cairo's premultiplied words, filters every row against
// the one above (skipping the conversion of a row equal to it) and streams
// the compressed rows in chunks: a decoder must get back every pixel, in
// straight colour, whatever the pattern of repeated and changed rows.

#include "export/PngEncoder.h"

#include <QImage>
#include <QtTest>

#include <cairo.h>

#include <cstdint>
#include <memory>

using tessaly::PngEncoder;

namespace {

struct SurfaceDeleter
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The straight colour of pixel (x, y) in a picture whose rows follow
// `pattern`: row y looks like row pattern[y % size] of a family of rows
// that differ from each other in every pixel.
QColor colourAt(int x, int patternRow, bool withAlpha)
{
    const int alpha = withAlpha ? (x % 3 == 0 ? 255 : x % 3 == 1 ? 0 : 128) : 255;
    if (alpha == 0)
        return QColor(0, 0, 0, 0);
    const auto level = [](int value) { return (value % 256 + 256) % 256; };
    return QColor(level(x * 7 + patternRow * 40), level(x * 3 + patternRow * 90), level(255 - x + patternRow * 13),
                  alpha);
}

Surface paint(int width, const QList<int> &pattern, bool withAlpha)
{
    Surface surface(
        cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, int(pattern.size())));
    cairo_surface_flush(surface.get());
    unsigned char *data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < pattern.size(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const QColor colour = colourAt(x, pattern[y], withAlpha);
            const auto premultiplied = [&colour](int value) {
                return std::uint32_t((value * colour.alpha() + 127) / 255);
            };
            row[x] = std::uint32_t(colour.alpha()) << 24 | premultiplied(colour.red()) << 16
                | premultiplied(colour.green()) << 8 | premultiplied(colour.blue());
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

class PngEncoderTest : public QObject
{
    Q_OBJECT
private slots:
    void everyPixelComesBack_data();
    void everyPixelComesBack();
    void aRefusingSinkStopsTheEncoding();
};

void PngEncoderTest::everyPixelComesBack_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("pattern"); // one entry a row
    QTest::addColumn<bool>("withAlpha");

    QTest::newRow("one pixel") << 1 << QList<int>{0} << false;
    QTest::newRow("repeats, changes, comes back") << 37 << QList<int>{0, 0, 1, 1, 1, 0, 2, 2, 0} << false;
    QTest::newRow("every row new") << 64 << QList<int>{0, 1, 2, 3, 4, 5} << false;
    QTest::newRow("with alpha, repeats and changes") << 37 << QList<int>{0, 0, 1, 0, 0, 2} << true;
    // Larger than one chunk of compressed bytes.
    QList<int> noisy;
    for (int y = 0; y < 300; ++y)
        noisy.append(y % 7 == 0 ? y : y - 1);
    QTest::newRow("a picture of many chunks") << 1500 << noisy << false;
}

void PngEncoderTest::everyPixelComesBack()
{
    QFETCH(int, width);
    QFETCH(QList<int>, pattern);
    QFETCH(bool, withAlpha);
    const Surface surface = paint(width, pattern, withAlpha);

    QByteArray png;
    QVERIFY(PngEncoder::encode(surface.get(), [&png](const unsigned char *data, size_t length) {
        png.append(reinterpret_cast<const char *>(data), qsizetype(length));
        return true;
    }));

    const QImage decoded = QImage::fromData(png, "PNG");
    QCOMPARE(decoded.size(), QSize(width, int(pattern.size())));
    QCOMPARE(decoded.hasAlphaChannel(), withAlpha);
    for (int y = 0; y < pattern.size(); ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor expected = colourAt(x, pattern[y], withAlpha);
            const QColor actual = decoded.pixelColor(x, y);
            if (expected.alpha() == 0) {
                QCOMPARE(actual.alpha(), 0);
                continue;
            }
            // Half-transparent colours lose their lowest bit to premultiplying.
            const int tolerance = expected.alpha() == 255 ? 0 : 1;
            const bool close = actual.alpha() == expected.alpha() && qAbs(actual.red() - expected.red()) <= tolerance
                && qAbs(actual.green() - expected.green()) <= tolerance
                && qAbs(actual.blue() - expected.blue()) <= tolerance;
            if (!close)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 for %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(actual.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
        }
    }
}

void PngEncoderTest::aRefusingSinkStopsTheEncoding()
{
    const Surface surface = paint(40, {0, 1, 1, 2}, false);
    int calls = 0;
    QVERIFY(!PngEncoder::encode(surface.get(), [&calls](const unsigned char *, size_t) { return ++calls < 3; }));
    QCOMPARE(calls, 3);
}

QTEST_GUILESS_MAIN(PngEncoderTest)
#include "PngEncoderTest.moc"
