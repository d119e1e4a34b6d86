/*
 * Renders small SVG documents through SvgRasterizer and probes the pixels of the result. The
 * suites cover picture size and ink position, input that must give an error and no picture, the
 * folder from which page bitmaps may be loaded, and thin lines that must stay visible when scaled
 * down. Apart from three rows of bad input, the documents come from one helper that supplies the
 * root element and the namespace prefixes, so a row holds just its size attributes and its
 * drawing.
 */
#include "tools/thumbnailer/SvgRasterizer.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdlib>

using tessaly::SvgRasterizer;

namespace {

// size goes into the root tag as written; an empty one leaves the page without width and height,
// as two rows need.
QByteArray svgDocument(const QByteArray &size, const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        + size + " >\n<svg:g id=\"rootGroup\">\n" + body + "</svg:g>\n</svg>";
}

QColor colourAt(const QImage &image, double relativeX, double relativeY)
{
    // Scaled by width - 1 so that 1.0 is still inside the picture: in 256 columns it gives column
    // 255, and 0.45 gives 114.
    return QColor(image.pixel(int(relativeX * (image.width() - 1)), int(relativeY * (image.height() - 1))));
}

// Antialiasing and gradient ends may move a channel by a few steps.
bool isCloseTo(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) <= 8 && std::abs(actual.green() - expected.green()) <= 8
        && std::abs(actual.blue() - expected.blue()) <= 8;
}

// Where a row expects ink of a colour, in fractions of the picture's size,
// and where it expects the white background.
struct Probe
{
    double x;
    double y;
    QColor colour;
};

struct Row
{
    const char *name;
    QByteArray svg;
    int longerSide;
    QSize expectedSize;
    std::vector<Probe> probes;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class RasterizedPages : public ::testing::TestWithParam<Row>
{};

TEST_P(RasterizedPages, ShowTheInkWhereItIs)
{
    const Row &row = GetParam();
    QString error;
    const QImage image = SvgRasterizer::render(row.svg, QDir::tempPath(), row.longerSide, &error);
    ASSERT_FALSE(image.isNull()) << qPrintable(error);
    EXPECT_EQ(image.size(), row.expectedSize);
    for (const Probe &probe : row.probes)
        EXPECT_TRUE(isCloseTo(colourAt(image, probe.x, probe.y), probe.colour)) << probe.x << "," << probe.y;
}

const QColor White(Qt::white);
const QColor Red(Qt::red);
const QColor Blue(Qt::blue);

// Sizes follow from the scale: 200 by 100 units at 256 pixels give 256 by 128, with red up to
// column 127, so x 0.45 (column 114) is red and 0.75 (column 191) white. In inkLeftOfThePage the
// ink from -100 to 0 and the page from 0 to 100 make 200 by 100 units, which puts blue in the left
// half. The gradient names no direction, and SVG's default runs left to right, hence probes at x 0
// and 1.
INSTANTIATE_TEST_SUITE_P(
    Pages, RasterizedPages,
    ::testing::Values(
        Row{"leftHalfRed",
            svgDocument("width=\"200.0000\" height=\"100.0000\"",
                        "<path d=\"M0,0 L100,0 L100,100 L0,100 Z\" style=\"fill: #ff0000; \"/>\n"),
            256,
            QSize(256, 128),
            {{0.1, 0.5, Red}, {0.45, 0.9, Red}, {0.75, 0.5, White}}},
        Row{"portraitLinearGradient",
            svgDocument("width=\"100\" height=\"200\"",
                        "<defs><linearGradient id=\"grad1\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
                        "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient></defs>\n"
                        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"200\" style=\"fill: url(#grad1); \"/>\n"),
            128,
            QSize(64, 128),
            {{0.0, 0.5, Red}, {1.0, 0.5, Blue}}},
        // Ink beyond the page's left edge widens the picture to take it in.
        Row{"inkLeftOfThePage",
            svgDocument("width=\"100\" height=\"100\"",
                        "<rect x=\"-100\" y=\"0\" width=\"100\" height=\"100\" style=\"fill: #0000ff; \"/>\n"),
            200,
            QSize(200, 100),
            {{0.25, 0.5, Blue}, {0.75, 0.5, White}}},
        // Without a page size the picture is what is drawn.
        Row{"noPageSize",
            svgDocument("", "<rect x=\"50\" y=\"50\" width=\"300\" height=\"100\" style=\"fill: #ff0000; \"/>\n"),
            300,
            QSize(300, 100),
            {{0.5, 0.5, Red}, {0.02, 0.02, Red}}},
        Row{"emptyPage", svgDocument("width=\"300\" height=\"150\"", ""), 64, QSize(64, 32), {{0.5, 0.5, White}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadRow
{
    const char *name;
    QByteArray svg;
};

void PrintTo(const BadRow &row, std::ostream *out)
{
    *out << row.name;
}

class UnreadablePages : public ::testing::TestWithParam<BadRow>
{};

TEST_P(UnreadablePages, GiveAnErrorAndNoPicture)
{
    QString error;
    const QImage image = SvgRasterizer::render(GetParam().svg, QDir::tempPath(), 128, &error);
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(error.isEmpty());
}

// undeclaredPrefix uses svg: without a namespace declaration, which a namespace-aware parser
// rejects. noSizeNoInk has neither page size nor drawing to take dimensions from, unlike emptyPage
// above, whose size alone makes a white picture.
INSTANTIATE_TEST_SUITE_P(
    Bad, UnreadablePages,
    ::testing::Values(BadRow{"empty", QByteArray()}, BadRow{"notXml", QByteArray("this is no drawing")},
                      BadRow{
                          "undeclaredPrefix",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><svg:g></svg:g></svg>"},
                      BadRow{"noSizeNoInk", svgDocument("", "")}),
    [](const auto &info) { return std::string(info.param.name); });

// Pages refer to their bitmaps by absolute file URL; only the folder given
// may serve them.
struct ImageRow
{
    const char *name;
    bool imageInAllowedFolder;
};

void PrintTo(const ImageRow &row, std::ostream *out)
{
    *out << row.name;
}

class PageBitmaps : public ::testing::TestWithParam<ImageRow>
{};

TEST_P(PageBitmaps, LoadOnlyFromTheAllowedFolder)
{
    QTemporaryDir allowed;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(allowed.isValid() && elsewhere.isValid());
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    const QString bitmapPath =
        (GetParam().imageInAllowedFolder ? allowed : elsewhere).filePath(QStringLiteral("B.bmp"));
    ASSERT_TRUE(bitmap.save(bitmapPath, "BMP"));
    // Full encoding turns spaces and non-ASCII characters of the temporary path into percent
    // escapes, so the URL survives inside the attribute.
    const QByteArray href = QUrl::fromLocalFile(bitmapPath).toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray svg =
        svgDocument("width=\"100\" height=\"100\"",
                    "<image x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"" + href + "\"/>\n");

    QString error;
    const QImage image = SvgRasterizer::render(svg, allowed.path(), 64, &error);
    // A refused bitmap is no error: the picture is still made, and its middle stays white.
    ASSERT_FALSE(image.isNull()) << qPrintable(error);
    EXPECT_TRUE(isCloseTo(colourAt(image, 0.5, 0.5), GetParam().imageInAllowedFolder ? Blue : White));
}

INSTANTIATE_TEST_SUITE_P(Folders, PageBitmaps,
                         ::testing::Values(ImageRow{"inTheFolder", true}, ImageRow{"outsideTheFolder", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A drawing 1000 points wide at 100 pixels: a pixel is 10 points, and an
// outline thinner than that is drawn one pixel wide, as CorelDRAW shows it.
struct HairlineRow
{
    const char *name;
    const char *style;
};

class HairlinePages : public ::testing::TestWithParam<HairlineRow>
{};

TEST_P(HairlinePages, ShowTheLineAtThumbnailSize)
{
    // At 10 points a pixel the line runs from x 10 to 90 at y 50 in the picture.
    const QByteArray body =
        QByteArray("<svg:path d=\" \nM100,500\nL900,500\" \nstyle=\"") + GetParam().style + "\"/>\n";
    QString error;
    const QImage picture =
        SvgRasterizer::render(svgDocument("width=\"1000\" height=\"1000\"", body), QDir::tempPath(), 100, &error);
    ASSERT_FALSE(picture.isNull()) << error.toStdString();
    // Along the line, at every tenth of its length, a column has a dark pixel
    // (a one-pixel line between two pixel rows paints both half grey).
    for (int x = 15; x <= 85; x += 10) {
        int darkest = 255;
        // Rows 45 to 55 leave room for rounding around row 50 and for the wide line, 40 points or
        // 4 pixels across.
        for (int y = 45; y <= 55; ++y)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        // A line split over two rows leaves them near 127, which passes. A tenth of a point drawn
        // to scale would cover a hundredth of a pixel and stay almost white.
        EXPECT_LT(darkest, 160) << "column " << x;
    }
}

// initialWidth sets no stroke-width and so gets SVG's initial value of 1, a tenth of a pixel here.
// zeroWidth would by SVG's rules paint no stroke at all, yet the test wants a line.
INSTANTIATE_TEST_SUITE_P(
    Hairlines, HairlinePages,
    ::testing::Values(HairlineRow{"zeroWidth", "stroke-width: 0.0000; stroke: #000000; fill: none; "},
                      HairlineRow{"tenthOfAPoint", "stroke-width: 0.1000; stroke: #000000; fill: none; "},
                      HairlineRow{"initialWidth", "stroke: #000000; fill: none; "},
                      HairlineRow{"wideStaysWide", "stroke-width: 40.0000; stroke: #000000; fill: none; "}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
