#include "tools/thumbnailer/FirstPageConversion.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "export/PageSvg.h"
#include "tools/thumbnailer/ThumbnailRenderer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <librevenge-stream/librevenge-stream.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <vector>

using tessaly::BitmapRecorder;
using tessaly::FirstPageConversion;
using tessaly::cdrgen::DrawingBuilder;

namespace {

enum class Content { Rectangle, Bitmap };

// One page per entry; a bitmap page also carries a rectangle, so that pages
// with and without bitmaps differ in more than their bitmap. Each bitmap
// page has a picture of its own (one used twice would be written once).
QString writeDrawing(const std::vector<Content> &pages, const QString &path)
{
    DrawingBuilder builder;
    int number = 0;
    for (const Content content : pages) {
        ++number;
        int imageIndex = -1;
        if (content == Content::Bitmap) {
            tessaly::cdrgen::Image image;
            image.width = 8;
            image.height = 8;
            image.rgb.assign(size_t(image.width * image.height * 3), uint8_t(90 + number));
            imageIndex = builder.addImage(image);
        }
        builder.addPage(100.0, 80.0);
        builder.setSolidFill(tessaly::cdrgen::Rgb{uint8_t(40 * number), 0, 0});
        builder.rectangle(10.0, 10.0, 30.0, 20.0);
        if (imageIndex >= 0)
            builder.bitmap(imageIndex, 50.0, 40.0, 30.0, 30.0);
    }
    QString error;
    tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
    return error;
}

// Bitmap file names are new on every conversion; the rest of a page is not.
QByteArray withoutBitmapNames(QByteArray page)
{
    // The character class stops at the attribute's closing quote, so one match cannot swallow the
    // text between two bitmaps. Both conversions then carry the same word where their file names
    // would differ.
    static const QRegularExpression bitmapUrl(QStringLiteral("file://[^\"]*\\.bmp"));
    return QString::fromUtf8(page).replace(bitmapUrl, QStringLiteral("BITMAP")).toUtf8();
}

struct Converted
{
    QByteArray firstPage;
    int bitmapsWritten = 0;
};

Converted wholeConversion(const QString &path)
{
    BitmapRecorder bitmaps;
    tessaly::CDR2SVG conversion(path, bitmaps);
    tessaly::ConversionError error;
    Converted converted;
    // A failed conversion leaves firstPage empty, which the test asserts against before it
    // compares anything.
    if (conversion.convertToSVG(&error))
        converted.firstPage = tessaly::PageSvg::firstPage(conversion);
    // Counted before the files are removed, so the number does not hang on what the removal does
    // to the recorder's list. The page is held as text by then and needs no file.
    converted.bitmapsWritten = int(bitmaps.files().size());
    bitmaps.removeRecordedFiles();
    return converted;
}

Converted firstPageConversion(const QString &path)
{
    BitmapRecorder bitmaps;
    librevenge::RVNGFileStream stream(QFile::encodeName(path).constData());
    Converted converted;
    converted.firstPage = FirstPageConversion::pageSvg(stream, bitmaps);
    converted.bitmapsWritten = int(bitmaps.files().size());
    bitmaps.removeRecordedFiles();
    return converted;
}

struct PagesRow
{
    const char *name;
    std::vector<Content> pages;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const PagesRow &row, std::ostream *out)
{
    *out << row.name;
}

class FirstPages : public ::testing::TestWithParam<PagesRow>
{};

// The thumbnail's page is the viewer's first page, and the pages after it
// cost nothing: none of their bitmaps is written.
TEST_P(FirstPages, AreTheWholeConversionsFirstPageWithoutTheRest)
{
    const std::vector<Content> &pages = GetParam().pages;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    const QString writeError = writeDrawing(pages, path);
    ASSERT_TRUE(writeError.isEmpty()) << qPrintable(writeError);

    const Converted whole = wholeConversion(path);
    const Converted first = firstPageConversion(path);

    ASSERT_FALSE(whole.firstPage.isEmpty());
    EXPECT_EQ(withoutBitmapNames(first.firstPage), withoutBitmapNames(whole.firstPage));
    // For bitmapsOnLaterPages the whole conversion writes 2 bitmaps and the first-page one 0; for
    // bitmapsOnEveryPage it is 3 against 1.
    EXPECT_EQ(whole.bitmapsWritten, int(std::count(pages.begin(), pages.end(), Content::Bitmap)));
    EXPECT_EQ(first.bitmapsWritten, pages.front() == Content::Bitmap ? 1 : 0);
}

// The last argument names the tests after the rows, so names must be unique within the suite and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Drawings, FirstPages,
    ::testing::Values(PagesRow{"onePage", {Content::Rectangle}}, PagesRow{"onePageWithBitmap", {Content::Bitmap}},
                      PagesRow{"bitmapOnTheFirstOfTwo", {Content::Bitmap, Content::Rectangle}},
                      PagesRow{"bitmapsOnLaterPages", {Content::Rectangle, Content::Bitmap, Content::Bitmap}},
                      PagesRow{"bitmapsOnEveryPage", {Content::Bitmap, Content::Bitmap, Content::Bitmap}}),
    [](const auto &info) { return std::string(info.param.name); });

// The drawing is opened once for libcdr's test and its parse; what is not a
// regular file must be refused before that open, which would block on a
// named pipe for good.
struct SourceRow
{
    const char *name;
    // Puts the source in place at path and tells whether that worked; a plain function pointer
    // will do because the lambdas below capture nothing. The missing row creates nothing and
    // returns true.
    bool (*make)(const QString &path);
};

void PrintTo(const SourceRow &row, std::ostream *out)
{
    *out << row.name;
}

class NoRegularFile : public ::testing::TestWithParam<SourceRow>
{};

TEST_P(NoRegularFile, GivesNoThumbnail)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    ASSERT_TRUE(GetParam().make(path));
    const tessaly::Thumbnail thumbnail = tessaly::ThumbnailRenderer(64).render(path);
    EXPECT_FALSE(thumbnail.isValid());
    EXPECT_FALSE(thumbnail.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sources, NoRegularFile,
                         ::testing::Values(SourceRow{"namedPipe",
                                                     [](const QString &path) {
                                                         return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                                                     }},
                                           SourceRow{"folder", [](const QString &path) { return QDir().mkdir(path); }},
                                           SourceRow{"missing", [](const QString &) { return true; }}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
