/*
 * Checks how the SVG writer turns a bitmap object into an image element that refers to a file in
 * the temporary folder. Each test sets up a temporary folder and a writer harness, draws one or
 * more property lists and compares both the text written and the files left in the folder. The
 * parameterized tests cover placement, rotation and mirroring, and the objects that must give no
 * output; the single tests cover repeated, empty, unstorable and wrongly typed data. File names
 * are not known beforehand, so elements are split at the reference and the two halves are checked
 * separately.
 */
#include "WriterHarness.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::inch;
using test::props;
using test::text;

// Holds a zero byte early on, so a store that treated the data as a C string would cut it short
// and fail the content check.
const char RawBitmap[] = "BM\x00\x01\x02 bitmap bytes";
// The length is given explicitly because of that zero byte; the 1 taken off is the literal's own
// terminator.
const QByteArray BitmapBytes(RawBitmap, sizeof RawBitmap - 1);

// A valid bitmap object 2 by 1 inches at (1, 1) inch, to which a case adds its own properties. At
// 72 points an inch the writer places it at 72, 72 with a size of 144 by 72.
RVNGPropertyList imageAt(std::initializer_list<std::pair<const char *, test::Value>> extra)
{
    RVNGPropertyList list = props({{"librevenge:mime-type", text("image/bmp")},
                                   {"office:binary-data", test::bytes(BitmapBytes)},
                                   {"svg:x", inch(1)},
                                   {"svg:y", inch(1)},
                                   {"svg:width", inch(2)},
                                   {"svg:height", inch(1)}});
    for (const auto &[key, value] : extra)
        value.put(list, key);
    return list;
}

// Splits an image element around its reference: what precedes the URL and
// the URL itself, checking the fixed ending.
struct ImageParts
{
    std::string head;
    std::string url;
};

// For an element `<image xlink:href="u" />` and its newline, head is `<image ` and url is `u`.
// Anything else records a failure and gives empty parts; the calling test goes on.
ImageParts splitImage(const std::string &element)
{
    const std::string hrefStart = "xlink:href=\"";
    const std::string ending = "\" />\n";
    const std::size_t href = element.find(hrefStart);
    // The size is tested before it is subtracted from, as the unsigned difference would wrap for a
    // short element.
    if (href == std::string::npos || element.size() < ending.size()
        || element.compare(element.size() - ending.size(), ending.size(), ending) != 0) {
        ADD_FAILURE() << "not an image element: " << element;
        return {};
    }
    const std::size_t urlStart = href + hrefStart.size();
    return {element.substr(0, href), element.substr(urlStart, element.size() - ending.size() - urlStart)};
}

QByteArray contentOf(const std::string &url)
{
    QFile file(QUrl(QString::fromStdString(url)).toLocalFile());
    // A marker instead of an empty array, so that a missing file cannot pass for the empty file
    // one test expects.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

struct ImageCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its suite.
    const char *name;
    RVNGPropertyList image;
    // Everything up to the reference, compared character by character, spaces included.
    std::string expectedHead;
};

class ImageTest : public ::testing::TestWithParam<ImageCase>
{};

TEST_P(ImageTest, WritesPlacementAndReferencesStoredBitmap)
{
    test::ScopedTempDir temp;
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(GetParam().image);
    const ImageParts parts = splitImage(harness.takeBody());
    EXPECT_EQ(parts.head, GetParam().expectedHead);
    // Fatal on purpose: the next line takes the first name, which an empty list does not have.
    ASSERT_EQ(temp.fileNames().size(), 1);
    const QString fileName = temp.fileNames().constFirst();
    // Holds for every case, also the one whose MIME type is image/png: the suffix does not follow
    // the type.
    EXPECT_TRUE(fileName.endsWith(QLatin1String(".bmp")));
    // Compared as parsed URLs, so a difference in spelling such as percent-encoding need not
    // matter.
    EXPECT_EQ(QUrl(QString::fromStdString(parts.url)), QUrl::fromLocalFile(QDir(temp.bitmapFolder()).filePath(fileName)));
    EXPECT_EQ(contentOf(parts.url), BitmapBytes);
}

const std::string Placed = "<image x=\"72.0000\" y=\"72.0000\" width=\"144.0000\" height=\"72.0000\" ";
// The centre of the placed image: 72 + 144 / 2 = 144 and 72 + 72 / 2 = 108. SVG applies the list
// from right to left, so the image is moved to the origin, turned, mirrored and moved back.
const std::string CentreIn = "transform=\" translate(144.0000, 108.0000) ";
const std::string CentreOut = " translate(-144.0000, -108.0000) \" ";
const std::string Stretched = "preserveAspectRatio=\"none\" ";

// Angles come out within a turn: 450 - 360 = 90 and -190 + 360 = 170. An angle of 0 still writes a
// transform, so it is the property's presence that counts, whereas a mirror property of 0 does not
// flip. Without a width the position, transform and aspect ratio are all left out, even though an
// angle is given.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageTest,
    ::testing::Values(ImageCase{"placed", imageAt({}), Placed + Stretched},
                      ImageCase{"rotationBeyondHalfTurn", imageAt({{"librevenge:rotate", test::generic(450)}}),
                                Placed + CentreIn + " scale(1, 1)  rotate(90.0000) " + CentreOut + Stretched},
                      ImageCase{"rotationBelowHalfTurn", imageAt({{"librevenge:rotate", test::generic(-190)}}),
                                Placed + CentreIn + " scale(1, 1)  rotate(170.0000) " + CentreOut + Stretched},
                      ImageCase{"rotationZeroStillTransforms", imageAt({{"librevenge:rotate", test::generic(0)}}),
                                Placed + CentreIn + " scale(1, 1)  rotate(0.0000) " + CentreOut + Stretched},
                      ImageCase{"horizontalFlip", imageAt({{"draw:mirror-horizontal", test::integer(1)}}),
                                Placed + CentreIn + " scale(-1, 1) " + CentreOut + Stretched},
                      ImageCase{"verticalFlipAsBoolean",
                                imageAt({{"draw:mirror-vertical",
                                          test::Value{[](RVNGPropertyList &l, const char *k) { l.insert(k, true); }}},
                                         {"draw:mirror-horizontal", test::integer(0)}}),
                                Placed + CentreIn + " scale(1, -1) " + CentreOut + Stretched},
                      ImageCase{"withoutWidth",
                                props({{"librevenge:mime-type", text("image/png")},
                                       {"office:binary-data", test::bytes(BitmapBytes)},
                                       {"svg:x", inch(1)},
                                       {"svg:y", inch(1)},
                                       {"svg:height", inch(1)},
                                       {"librevenge:rotate", test::generic(30)}}),
                                "<image "}),
    [](const auto &info) { return std::string(info.param.name); });

struct MissingCase
{
    const char *name;
    RVNGPropertyList image;
};

class ImageWithoutBitmapTest : public ::testing::TestWithParam<MissingCase>
{};

// With the MIME type empty or absent, or the data absent, not even an element with an empty
// reference appears.
TEST_P(ImageWithoutBitmapTest, WritesNothingAndStoresNothing)
{
    test::ScopedTempDir temp;
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(GetParam().image);
    EXPECT_EQ(harness.takeBody(), "");
    EXPECT_TRUE(temp.fileNames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImageWithoutBitmapTest,
    ::testing::Values(MissingCase{"emptyMimeType",
                                  props({{"librevenge:mime-type", text("")},
                                         {"office:binary-data", test::bytes(BitmapBytes)}})},
                      MissingCase{"noMimeType", props({{"office:binary-data", test::bytes(BitmapBytes)}})},
                      MissingCase{"noBinaryData", props({{"librevenge:mime-type", text("image/bmp")}})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ImageStore, EqualBytesGiveTwoFiles)
{
    test::ScopedTempDir temp;
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(imageAt({}));
    harness.writer.drawGraphicObject(imageAt({}));
    const std::string body = harness.takeBody();
    // The search starts at 1 to pass over the first element, which begins at 0.
    const std::size_t second = body.find("<image", 1);
    ASSERT_NE(second, std::string::npos);
    const ImageParts first = splitImage(body.substr(0, second));
    const ImageParts other = splitImage(body.substr(second));
    // Equal content is not shared at this level: each drawing call stores a file of its own.
    EXPECT_NE(first.url, other.url);
    EXPECT_EQ(temp.fileNames().size(), 2);
    EXPECT_EQ(contentOf(first.url), BitmapBytes);
    EXPECT_EQ(contentOf(other.url), BitmapBytes);
}

TEST(ImageStore, EmptyBitmapGivesEmptyFile)
{
    test::ScopedTempDir temp;
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(
        props({{"librevenge:mime-type", text("image/bmp")}, {"office:binary-data", test::bytes(QByteArray())}}));
    const ImageParts parts = splitImage(harness.takeBody());
    // No position or size was given, so nothing stands between the element name and the reference.
    EXPECT_EQ(parts.head, "<image ");
    // Data that is present but empty still counts as a bitmap, unlike data that is absent.
    ASSERT_EQ(temp.fileNames().size(), 1);
    EXPECT_EQ(contentOf(parts.url), QByteArray());
}

// When no file can be written the element keeps an empty reference and the
// rest of the page is written as usual.
TEST(ImageStore, FailedStoreLeavesEmptyReference)
{
    test::ScopedTempDir temp;
    // Nothing creates this subfolder, so storing a file in it fails. It is set after the temporary
    // folder exists, whose path it needs, and before the writer is made.
    qputenv("TMPDIR", QDir(temp.path()).filePath(QStringLiteral("missing")).toLocal8Bit());
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(imageAt({}));
    // The group is there to show that output goes on after the failure.
    harness.writer.openGroup(props({}));
    EXPECT_EQ(harness.takeBody(), Placed + Stretched + "xlink:href=\"\" />\n<g id=\"Group1000\" >\n");
    EXPECT_TRUE(temp.fileNames().isEmpty());
}

// A text value is not binary data: it gives no file.
TEST(ImageStore, TextValueIsNotABitmap)
{
    test::ScopedTempDir temp;
    test::WriterHarness harness;
    harness.writer.drawGraphicObject(
        props({{"librevenge:mime-type", text("image/bmp")}, {"office:binary-data", text("not base64!")}}));
    // The element is still written, unlike when the property is absent, but its reference stays
    // empty.
    EXPECT_EQ(harness.takeBody(), "<image xlink:href=\"\" />\n");
    EXPECT_TRUE(temp.fileNames().isEmpty());
}

} // namespace
} // namespace tessaly
