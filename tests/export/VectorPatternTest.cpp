// libcdr hands a vector pattern fill over as an SVG document where other
// fills carry a BMP; the page writer saves either through the bitmap store
// and fills with a <pattern> whose <image> names the saved file. librsvg
// takes a file's kind from its name, so a tile named .bmp painted nothing in
// PNG, PDF and thumbnails: the store names SVG documents .svg.

#include "conversion/TMPManager.h"
#include "export/PngWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QUrl>

using tessaly::PngWriter;
using tessaly::RasterOptions;
using tessaly::TMPManager;

namespace {

// A tile of 120 pt: blue top left and bottom right, black elsewhere, as
// libcdr writes a two-colour vector pattern.
const QByteArray tile(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" width=\"1.6667in\" height=\"1.6667in\""
    " viewBox=\"0 0 120 120\" >\n"
    "<path d=\"M0,0 L60,0 L60,60 L0,60 Z M60,60 L120,60 L120,120 L60,120 Z\" style=\"fill: #0000ff; \"/>\n"
    "<path d=\"M60,0 L120,0 L120,60 L60,60 Z M0,60 L60,60 L60,120 L0,120 Z\" style=\"fill: #000000; \"/>\n"
    "</svg>\n");

// Saved as the page writer saves a fill's picture; the file goes when the
// test's scope ends.
struct SavedBitmap
{
    explicit SavedBitmap(const QByteArray &bytes)
        : url(TMPManager::instance()->saveBitmap(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                 std::size_t(bytes.size())))
    {
    }
    ~SavedBitmap()
    {
        if (!url.isEmpty())
            QFile::remove(path());
    }
    QString path() const { return QUrl(url).toLocalFile(); }
    const QString url;
};

// A page of 240 × 240 pt filled with the tile, as the page writer writes a
// fill image.
QByteArray pageFilledWith(const QString &tileUrl)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                      " width=\"240pt\" height=\"240pt\" viewBox=\"0 0 240 240\">\n<defs>\n"
                      "  <pattern id=\"img1\" patternUnits=\"userSpaceOnUse\" width=\"120\" height=\"120\">\n"
                      "<image x=\"0\" y=\"0\" width=\"120\" height=\"120\" xlink:href=\"")
        + tileUrl.toUtf8()
        + "\" />\n  </pattern>\n</defs>\n"
          "<path d=\"M0,0 L240,0 L240,240 L0,240 Z\" style=\"fill: url(#img1); \"/>\n</svg>\n";
}

int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

} // namespace

class VectorPatternTest : public QObject
{
    Q_OBJECT
private slots:
    void namesFilesByWhatTheyHold_data();
    void namesFilesByWhatTheyHold();
    void vectorTilePaints();
};

void VectorPatternTest::namesFilesByWhatTheyHold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("libcdr's vector pattern") << tile << QStringLiteral("svg");
    QTest::newRow("svg root after white space") << QByteArray(" \n\t<svg/>") << QStringLiteral("svg");
    QTest::newRow("libcdr's bitmap") << QByteArray("BM\x36\x00\x00\x00", 6) << QStringLiteral("bmp");
    QTest::newRow("a tag further in") << QByteArray("BM <svg") << QStringLiteral("bmp");
    QTest::newRow("white space only") << QByteArray("  \n") << QStringLiteral("bmp");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("bmp");
}

void VectorPatternTest::namesFilesByWhatTheyHold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);

    const SavedBitmap bitmap(bytes);
    QVERIFY2(!bitmap.url.isEmpty(), qPrintable(TMPManager::instance()->lastFailure()));
    QCOMPARE(QFileInfo(bitmap.path()).suffix(), suffix);
    const QString direct = TMPManager::newBitmapName(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                     std::size_t(bytes.size()));
    QCOMPARE(QFileInfo(direct).suffix(), suffix);
}

void VectorPatternTest::vectorTilePaints()
{
    const SavedBitmap bitmap(tile);
    QVERIFY2(!bitmap.url.isEmpty(), qPrintable(TMPManager::instance()->lastFailure()));
    const QString folder = QFileInfo(bitmap.path()).absolutePath();

    RasterOptions options;
    options.dpi = 72;
    QByteArray png;
    QString error;
    QVERIFY2(PngWriter::render(pageFilledWith(bitmap.url), folder, options, &png, &error), qPrintable(error));
    const QImage picture = QImage::fromData(png);
    QCOMPARE(picture.size(), QSize(240, 240));
    // Half of the page is the tile's blue and half its black; a tile that
    // is not drawn leaves the page white.
    const int all = 240 * 240;
    QVERIFY2(pixelsOf(picture, qRgb(0, 0, 255)) > all / 3, "the tile's blue is missing");
    QVERIFY2(pixelsOf(picture, qRgb(0, 0, 0)) > all / 3, "the tile's black is missing");
    QCOMPARE(pixelsOf(picture, qRgb(255, 255, 255)), 0);
}

QTEST_GUILESS_MAIN(VectorPatternTest)
#include "VectorPatternTest.moc"
