// PngEncoder reads cairo's premultiplied words, filters every row against
// the one above (skipping the conversion of a row equal to it), writes long
// runs of repeated rows as deflate blocks of its own between zlib's pieces
// and streams the compressed rows in chunks: a decoder must get back every
// pixel, in straight colour, and zlib the exact image data with a correct
// checksum, whatever the pattern of repeated and changed rows.

#include "export/PngEncoder.h"

#include <QImage>
#include <QtTest>

#include <cairo.h>
#include <zlib.h>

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

// The IDAT chunks' data joined, inflated by zlib, which checks the stream's
// checksum: the number of bytes, or -1 when zlib refuses the stream.
qint64 inflatedImageDataBytes(const QByteArray &png)
{
    QByteArray compressed;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            compressed += png.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return -1;
    inflater.next_in = reinterpret_cast<Bytef *>(compressed.data());
    inflater.avail_in = uInt(compressed.size());
    QByteArray out(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        inflater.next_out = reinterpret_cast<Bytef *>(out.data());
        inflater.avail_out = uInt(out.size());
        status = inflate(&inflater, Z_NO_FLUSH);
        total += out.size() - inflater.avail_out;
    }
    inflateEnd(&inflater);
    return status == Z_STREAM_END && inflater.avail_in == 0 ? total : -1;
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
    // Runs long enough to be written as blocks of their own: right after
    // the first row, between changes, and at the end.
    QList<int> runs{0};
    const QList<QPair<int, int>> rowsAndCounts{{0, 20}, {1, 1}, {2, 9}, {3, 7}, {1, 40}};
    for (const auto &[row, count] : rowsAndCounts)
        for (int index = 0; index < count; ++index)
            runs.append(row);
    QTest::newRow("long runs of repeated rows") << 301 << runs << false;
    QTest::newRow("long runs, with alpha") << 86 << runs << true;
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

    const int channels = withAlpha ? 4 : 3;
    QCOMPARE(inflatedImageDataBytes(png), qint64(width * channels + 1) * pattern.size());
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
