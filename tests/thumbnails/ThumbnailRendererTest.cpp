/*
 * Renders thumbnails and checks their size, proportions and colours, or the error given when there
 * is none. Drawings are written to a temporary folder or taken from the corpus and go through
 * ThumbnailRenderer::render(), while the page reference tests hand an SVG page straight to
 * fromPage(). For generated files the place and colour of the ink are known; for corpus files the
 * tests ask only for the right size and some ink. Two things are shared by the whole process:
 * TMPManager's set of saved files and the folder named by ProcessFolder.
 */
#include "tools/thumbnailer/ThumbnailRenderer.h"

#include "conversion/ProcessFolder.h"
#include "conversion/TMPManager.h"
#include "tests/support/ExchangeRectangleDrawing.h"
#include "tests/thumbnails/GeneratedDrawings.h"
#include "tools/cdrgen/CmxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <cmath>

using tessaly::ThumbnailRenderer;
using tessaly::testing::GeneratedDrawing;

namespace {

// Counts the pixels that are not pure white. A single off-white pixel is enough to make the result
// positive, so it tells a blank picture from a drawn one but not whether the drawing is right.
// QColor built from a pixel value drops alpha, so transparent pixels count by their colour part
// alone.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) != QColor(Qt::white);
    return count;
}

// Allows each channel to be off by 48 of 255, which absorbs smoothing and scaling but keeps the
// tested colours apart. For the green ink of 200, values from 152 to 248 pass; red and white
// differ by 255 in two channels.
bool isCloseTo(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) <= 48 && std::abs(actual.green() - expected.green()) <= 48
        && std::abs(actual.blue() - expected.blue()) <= 48;
}

::testing::AssertionResult hasLongerSideAndAspect(const QImage &image, int longerSide, double aspect)
{
    if (std::max(image.width(), image.height()) != longerSide)
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    // One pixel of rounding on the shorter side.
    const double shorterSide = std::min(image.width(), image.height());
    // The smaller of the aspect and its inverse is the shorter side as a fraction of the longer
    // one, whichever way the page lies. A 100 x 60 page at 100 pixels gives 100 * 0.6 = 60, so 59
    // to 61 pass.
    const double exactShorter = longerSide * std::min(aspect, 1.0 / aspect);
    // Taking the minimum and maximum loses the orientation, so it is compared separately: 60 x 100
    // pixels has the right sides for a 100 x 60 page but is refused here. A square counts as
    // landscape on both sides of the comparison.
    if (std::abs(shorterSide - exactShorter) > 1.0 || (image.width() >= image.height()) != (aspect >= 1.0))
        return ::testing::AssertionFailure()
            << "size " << image.width() << "x" << image.height() << " for aspect " << aspect;
    return ::testing::AssertionSuccess();
}

struct GeneratedRow
{
    const char *name;
    GeneratedDrawing::Kind kind;
    // In pixels; handed to the renderer and expected back exactly.
    int longerSide;
    QColor ink; // expected in the middle of the picture
};

void PrintTo(const GeneratedRow &row, std::ostream *out)
{
    *out << row.name;
}

class GeneratedThumbnails : public ::testing::TestWithParam<GeneratedRow>
{};

TEST_P(GeneratedThumbnails, HaveTheSizeAskedForAndShowTheInk)
{
    const GeneratedRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(row.kind, path, &error)) << qPrintable(error);

    const tessaly::Thumbnail thumbnail = ThumbnailRenderer(row.longerSide).render(path);
    ASSERT_TRUE(thumbnail.isValid()) << qPrintable(thumbnail.error);
    // The page has to be drawn from its contents. A picture taken ready-made from the file would
    // make the colour checks below say nothing about the conversion.
    EXPECT_FALSE(thumbnail.fromEmbeddedPreview);
    EXPECT_TRUE(hasLongerSideAndAspect(thumbnail.image, row.longerSide, GeneratedDrawing::pageAspect(row.kind)));
    const QImage &image = thumbnail.image;
    const QColor middle(image.pixel(image.width() / 2, image.height() / 2));
    EXPECT_TRUE(isCloseTo(middle, row.ink)) << qPrintable(middle.name());
    // The corner lies outside the ink in the middle of the page, so it must be exactly white,
    // without the tolerance used for the ink.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, GeneratedThumbnails,
    ::testing::Values(
        GeneratedRow{"rectangle256", GeneratedDrawing::Kind::RedRectangleOnPortraitPage, 256, QColor(Qt::red)},
        GeneratedRow{"rectangle1024", GeneratedDrawing::Kind::RedRectangleOnPortraitPage, 1024, QColor(Qt::red)},
        GeneratedRow{"ellipse128", GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, 128, QColor(Qt::blue)},
        GeneratedRow{"bitmap512", GeneratedDrawing::Kind::GreenBitmapOnSquarePage, 512, QColor(0, 200, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbnailBitmaps, AreRemovedOnceThePageIsPainted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("bitmap.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::GreenBitmapOnSquarePage, path, &error))
        << qPrintable(error);
    // The set belongs to the whole process and may already hold files from other tests, so only
    // the difference is looked at after rendering.
    const QSet<QString> before = tessaly::TMPManager::instance()->savedFileURLs();

    ASSERT_TRUE(ThumbnailRenderer(64).render(path).isValid());

    // The manager still lists a file's URL after the file is deleted, and the test relies on that
    // to know which paths to look for.
    const QSet<QString> written = tessaly::TMPManager::instance()->savedFileURLs() - before;
    EXPECT_FALSE(written.isEmpty()); // the page did use a temporary bitmap
    for (const QString &url : written)
        EXPECT_FALSE(QFileInfo::exists(QUrl(url).toLocalFile())) << qPrintable(url);
}

// Where a page's picture lies, and whether the thumbnail may show it.
struct PageReferenceRow
{
    const char *name;
    // Called while the test runs, not when the rows are built, because the directory it receives
    // is created by the test itself.
    std::function<QString(const QTemporaryDir &elsewhereInTemporaryFolder)> folder;
    bool shown;
};

void PrintTo(const PageReferenceRow &row, std::ostream *out)
{
    *out << row.name;
}

class PageReferences : public ::testing::TestWithParam<PageReferenceRow>
{};

// A page may name any file; the thumbnail shows only the bitmaps of this
// process's private folder. Other files in the temporary folder (another
// program's, another user's in a shared /tmp) stay out of it.
TEST_P(PageReferences, ShowOnlyPicturesOfThePrivateFolder)
{
    const PageReferenceRow &row = GetParam();
    QTemporaryDir elsewhere; // in the temporary folder, beside the private one
    ASSERT_TRUE(elsewhere.isValid());
    const QString folder = row.folder(elsewhere);
    ASSERT_FALSE(folder.isEmpty());
    // The pattern's X characters become a unique name, and the file is deleted when this object
    // goes at the end of the test. It must therefore outlive the rendering, and it leaves nothing
    // behind in the private folder.
    QTemporaryFile picture(QDir(folder).filePath(QStringLiteral("picture-XXXXXX.png")));
    ASSERT_TRUE(picture.open());
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(&picture, "PNG"));
    // Closing writes buffered data to disk, so that the renderer can read the complete PNG by
    // name; the file itself stays.
    picture.close();
    // Full encoding turns spaces and double quotes in the path into percent sequences, so the path
    // cannot end the attribute early.
    const QByteArray href = QUrl::fromLocalFile(picture.fileName()).toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray page = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"100\" height=\"100\"><image x=\"0\" y=\"0\" width=\"100\" height=\"100\" "
                            "xlink:href=\""
        + href + "\"/></svg>\n";

    const tessaly::Thumbnail thumbnail = ThumbnailRenderer(64).fromPage(page);

    ASSERT_TRUE(thumbnail.isValid()) << qPrintable(thumbnail.error);
    // The image fills the whole 100 x 100 page, which becomes 64 x 64 pixels, so the centre is
    // blue when the picture is drawn and shows the white background when it is not. A refused
    // picture still leaves a valid thumbnail, so only the colour tells the cases apart.
    const QColor middle = thumbnail.image.pixelColor(32, 32);
    EXPECT_TRUE(isCloseTo(middle, row.shown ? QColor(Qt::blue) : QColor(Qt::white))) << qPrintable(middle.name());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PageReferences,
    ::testing::Values(
        PageReferenceRow{"privateFolder", [](const QTemporaryDir &) { return tessaly::ProcessFolder::path(); }, true},
        PageReferenceRow{"temporaryFolderItself", [](const QTemporaryDir &) { return QDir::tempPath(); }, false},
        PageReferenceRow{"anotherFolderInTheTemporaryFolder",
                         [](const QTemporaryDir &elsewhere) { return elsewhere.path(); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct UnsupportedRow
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const UnsupportedRow &row, std::ostream *out)
{
    *out << row.name;
}

class UnsupportedFiles : public ::testing::TestWithParam<UnsupportedRow>
{};

TEST_P(UnsupportedFiles, GiveNoThumbnailAndSayWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("file.cdr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    const tessaly::Thumbnail thumbnail = ThumbnailRenderer(128).render(path);
    EXPECT_FALSE(thumbnail.isValid());
    // The reason has to travel in the result, because a caller that gets an invalid thumbnail has
    // only this text to show.
    EXPECT_FALSE(thumbnail.error.isEmpty());
}

// The inputs are a file with no bytes, one that is no container, and a RIFF header whose form type
// is WAVE. The length of 12 is given because the size field contains zero bytes; without it the
// array would end at the first one, after 5 bytes.
INSTANTIATE_TEST_SUITE_P(Files, UnsupportedFiles,
                         ::testing::Values(UnsupportedRow{"empty", QByteArray()},
                                           UnsupportedRow{"text", QByteArray("Just some words.\n")},
                                           UnsupportedRow{"otherRiff", QByteArray("RIFF\x04\x00\x00\x00WAVE", 12)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Real drawings, where the shared corpus is at hand.
struct CorpusRow
{
    const char *name;
    const char *file;
    int longerSide;
    // Tells which way the picture must have been made. Both ways can give a valid image of the
    // right size, so without this check a preview that is no longer found would go unnoticed.
    bool fromEmbeddedPreview;
};

void PrintTo(const CorpusRow &row, std::ostream *out)
{
    *out << row.name;
}

class CorpusThumbnails : public ::testing::TestWithParam<CorpusRow>
{};

TEST_P(CorpusThumbnails, HaveTheSizeAskedForAndAreNotBlank)
{
    const CorpusRow &row = GetParam();
    // TESSALY_CORPUS_DIR has to be defined by the build as a quoted string, since QStringLiteral
    // accepts only a literal.
    const QString path = QDir(QStringLiteral(TESSALY_CORPUS_DIR)).filePath(QString::fromUtf8(row.file));
    // The skip leaves the test at once and concerns this row alone, so a partly filled corpus
    // still runs the rows it has files for.
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "corpus drawing not present: " << qPrintable(path);
    const tessaly::Thumbnail thumbnail = ThumbnailRenderer(row.longerSide).render(path);
    ASSERT_TRUE(thumbnail.isValid()) << qPrintable(thumbnail.error);
    EXPECT_EQ(thumbnail.fromEmbeddedPreview, row.fromEmbeddedPreview);
    EXPECT_EQ(std::max(thumbnail.image.width(), thumbnail.image.height()), row.longerSide);
    EXPECT_GT(inkedPixels(thumbnail.image), 0);
}

// The first two rows use the same drawing: at 256 pixels its preview is expected, while at 512 the
// preview is too small and the page itself has to be drawn.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusThumbnails,
                         ::testing::Values(CorpusRow{"pngPreview", "aspose-imaging__SimpleShapes.cdr", 256, true},
                                           CorpusRow{"pngPreviewTooSmall", "aspose-imaging__SimpleShapes.cdr", 512,
                                                     false},
                                           CorpusRow{"bmpPreview", "danielkami-cif__Button.cdr", 128, true},
                                           CorpusRow{"dispPreview", "xapian__test1.cdr", 128, true},
                                           CorpusRow{"version12", "cellular-automaton__logo.cdr", 256, false},
                                           CorpusRow{"withBitmaps", "wrafab-radelg__dolphin.cdr", 512, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Corel Presentation Exchange files get thumbnails like drawings: our own
// fixture (a red rectangle on a 100 x 60 mm page, where it was put) and
// every .cmx file of the corpus that is at hand.
TEST(ExchangeFiles, OurOwnShowsItsRectangleWhereItWasPut)
{
    using namespace tessaly::cdrgen;
    const Drawing drawing = tessaly::test::exchangeRectangleDrawing();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("exchange.cmx"));
    QString error;
    ASSERT_TRUE(CmxWriter::writeFile(drawing, path, &error)) << qPrintable(error);

    const tessaly::Thumbnail thumbnail = ThumbnailRenderer(100).render(path);
    ASSERT_TRUE(thumbnail.isValid()) << qPrintable(thumbnail.error);
    EXPECT_TRUE(hasLongerSideAndAspect(thumbnail.image, 100, 100.0 / 60.0));
    // The page is 100 mm wide and the picture 100 pixels, so one pixel is one millimetre, counted
    // from the top left. The first point lies in the upper left quarter and the second in the
    // lower right, so a page that is red all over fails as well as a blank one.
    EXPECT_TRUE(isCloseTo(thumbnail.image.pixelColor(25, 20), Qt::red));
    EXPECT_TRUE(isCloseTo(thumbnail.image.pixelColor(75, 45), Qt::white));
}

TEST(ExchangeFiles, EveryCorpusFileGetsAThumbnailWithInk)
{
    const QDir corpus(QStringLiteral(TESSALY_CORPUS_DIR));
    // Sorting by name gives the same order on every run, so the first failing file is the same one
    // each time.
    const QStringList files = corpus.entryList({QStringLiteral("*.cmx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus .cmx files in " << qPrintable(corpus.path());
    for (const QString &file : files) {
        const tessaly::Thumbnail thumbnail = ThumbnailRenderer(128).render(corpus.filePath(file));
        // An invalid thumbnail ends the whole test here, because the checks below need an image.
        // Those only record a failure and let the loop go on, so each message names its file.
        ASSERT_TRUE(thumbnail.isValid()) << qPrintable(file) << ": " << qPrintable(thumbnail.error);
        EXPECT_EQ(std::max(thumbnail.image.width(), thumbnail.image.height()), 128) << qPrintable(file);
        EXPECT_GT(inkedPixels(thumbnail.image), 0) << qPrintable(file);
    }
}

} // namespace
