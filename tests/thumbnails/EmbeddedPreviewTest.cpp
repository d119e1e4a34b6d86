/*
 * Builds small files in memory and checks which embedded picture EmbeddedPreview::load() finds in
 * them, and when EmbeddedPreview::covers() accepts a picture for a requested size. Each PreviewRow
 * has a function that wraps one two-coloured picture, or something that is no picture, in a zip
 * package or a RIFF file. The test runs that function, loads the result and compares size and
 * colours with the original. The CoverRow cases need no file and pass a picture of a given size
 * straight to covers().
 */
#include "tools/thumbnailer/EmbeddedPreview.h"

#include "tests/thumbnails/ZipBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using tessaly::EmbeddedPreview;
using tessaly::testing::ZipBuilder;

namespace {

// A page-shaped picture with a mark that survives encoding: blue left half.
QImage pagePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter is a temporary, so painting has ended before the picture is returned. The
    // halving rounds down: a width of 181 gives 90 blue columns, 0 to 89.
    QPainter(&picture).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::blue);
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return buffer.data();
}

QByteArray packageWith(const QString &entry, const QByteArray &bytes)
{
    ZipBuilder zip;
    // The type goes first and uncompressed, as zip-based document formats have it, so its text can
    // be read near the start of the file.
    zip.add(QStringLiteral("mimetype"), "application/vnd.corel-draw", ZipBuilder::Method::Stored);
    zip.add(QStringLiteral("content/root.dat"), QByteArray(64, 'r'));
    zip.add(entry, bytes);
    return zip.build();
}

QImage previewOf(const QByteArray &file)
{
    QBuffer buffer;
    // The data must be set before the buffer is opened, because QBuffer ignores setData() while it
    // is open.
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return EmbeddedPreview::load(&buffer);
}

struct PreviewRow
{
    const char *name;
    // Receives the picture the test later compares with; rows whose file holds no picture ignore
    // it.
    std::function<QByteArray(const QImage &)> makeFile;
    bool found;
};

// GoogleTest finds this function through the row's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const PreviewRow &row, std::ostream *out)
{
    *out << row.name;
}

class EmbeddedPreviews : public ::testing::TestWithParam<PreviewRow>
{};

TEST_P(EmbeddedPreviews, AreFoundWhereCorelDrawKeepsThem)
{
    const PreviewRow &row = GetParam();
    const QImage original = pagePicture(QSize(181, 256));
    const QImage preview = previewOf(row.makeFile(original));
    // Rows that expect no preview end after this check, since a null image has no pixels to read
    // below.
    ASSERT_EQ(!preview.isNull(), row.found);
    if (!row.found)
        return;
    EXPECT_EQ(preview.size(), original.size());
    // In a picture 181 wide the blue ends at column 89, so columns 10 and 170 lie well inside the
    // two halves. PNG and BMP are lossless, so the colours must match exactly, and a mirrored
    // picture would fail.
    EXPECT_EQ(QColor(preview.pixel(10, 128)), QColor(Qt::blue));
    EXPECT_EQ(QColor(preview.pixel(170, 128)), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EmbeddedPreviews,
    ::testing::Values(
        PreviewRow{"pngInPackage",
                   [](const QImage &p) { return packageWith(QStringLiteral("previews/page1.png"), encoded(p, "PNG")); },
                   true},
        PreviewRow{"bmpInPackage",
                   [](const QImage &p) {
                       return packageWith(QStringLiteral("metadata/thumbnails/page1.bmp"), encoded(p, "BMP"));
                   },
                   true},
        PreviewRow{"dispChunk",
                   [](const QImage &p) {
                       return tessaly::testing::riffWithPreview(tessaly::testing::deviceIndependentBitmapOf(p));
                   },
                   true},
        // The square "thumbnail" pads the page; it would not keep the drawing's proportions.
        PreviewRow{
            "onlySquareThumbnail",
            [](const QImage &p) { return packageWith(QStringLiteral("previews/thumbnail.png"), encoded(p, "PNG")); },
            false},
        PreviewRow{"packageWithoutPreview",
                   [](const QImage &) { return packageWith(QStringLiteral("content/data/page1.dat"), "xyz"); }, false},
        PreviewRow{
            "previewNotAPicture",
            [](const QImage &) { return packageWith(QStringLiteral("previews/page1.png"), QByteArray(300, 'p')); },
            false},
        // Decoded as what the name says, never by content: an SVG (which
        // may name files on this machine) or a BMP under the PNG's name,
        // a PNG under the BMP's name, is no preview.
        PreviewRow{"svgNamedPng",
                   [](const QImage &) {
                       return packageWith(QStringLiteral("previews/page1.png"),
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='181' height='256'>"
                                          "<rect width='90' height='256' fill='blue'/></svg>");
                   },
                   false},
        PreviewRow{"bmpNamedPng",
                   [](const QImage &p) { return packageWith(QStringLiteral("previews/page1.png"), encoded(p, "BMP")); },
                   false},
        PreviewRow{"pngNamedBmp",
                   [](const QImage &p) {
                       return packageWith(QStringLiteral("metadata/thumbnails/page1.bmp"), encoded(p, "PNG"));
                   },
                   false},
        PreviewRow{"riffWithoutDisp", [](const QImage &) { return tessaly::testing::riffWithPreview(QByteArray()); },
                   false},
        PreviewRow{
            "dispCutShort",
            [](const QImage &p) {
                // The file is built round the complete bitmap and then cut to 600 bytes, far fewer
                // than 181 x 256 pixels need. The dispHeaderOnly row does it the other way round:
                // it cuts the bitmap to 40 bytes first and wraps what is left in a complete file.
                return tessaly::testing::riffWithPreview(tessaly::testing::deviceIndependentBitmapOf(p)).left(600);
            },
            false},
        PreviewRow{"dispHeaderOnly",
                   [](const QImage &p) {
                       return tessaly::testing::riffWithPreview(
                           tessaly::testing::deviceIndependentBitmapOf(p).left(40));
                   },
                   false},
        PreviewRow{"plainText", [](const QImage &) { return QByteArray("RIFX is not RIFF, and this is text"); },
                   false}),
    [](const auto &info) { return std::string(info.param.name); });

struct CoverRow
{
    const char *name;
    QSize preview;
    int longerSide;
    bool covers;
};

void PrintTo(const CoverRow &row, std::ostream *out)
{
    *out << row.name;
}

class PreviewCover : public ::testing::TestWithParam<CoverRow>
{};

TEST_P(PreviewCover, OnlyWhenNoEnlargingIsNeeded)
{
    const CoverRow &row = GetParam();
    // A default QSize is -1 by -1 and counts as empty, so the noPreview row passes a null image
    // and pagePicture() never sees an invalid size.
    const QImage preview = row.preview.isEmpty() ? QImage() : pagePicture(row.preview);
    EXPECT_EQ(EmbeddedPreview::covers(preview, row.longerSide), row.covers);
}

// Only the longer side decides. A preview of 181 x 256 covers a request for 200 although its
// shorter side is below that, because the longer side still shrinks from 256 to 200; a request for
// 512 would have to enlarge it.
INSTANTIATE_TEST_SUITE_P(Sizes, PreviewCover,
                         ::testing::Values(CoverRow{"portraitExactly", QSize(181, 256), 256, true},
                                           CoverRow{"landscapeExactly", QSize(256, 181), 256, true},
                                           CoverRow{"smallerRequest", QSize(181, 256), 128, true},
                                           CoverRow{"largerRequest", QSize(181, 256), 512, false},
                                           CoverRow{"shorterSideIsNotEnough", QSize(181, 256), 200, true},
                                           CoverRow{"noPreview", QSize(), 128, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
