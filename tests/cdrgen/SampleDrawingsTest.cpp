// The built-in sample drawings: the names the application looks up, and
// every sample read back by libcdr with its pages, shapes and pictures.

#include "tests/cdrgen/DrawingFacts.h"
#include "tests/cdrgen/RecordingDrawingInterface.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/samples/SampleCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <ostream>
#include <set>

namespace tessaly::cdrgen::samples {

// Names the sample in the output of a failing test. It has to be in this namespace, where
// SampleEntry is declared, for GoogleTest to find it.
void PrintTo(const SampleEntry &entry, std::ostream *out)
{
    *out << entry.resourceName;
}

} // namespace tessaly::cdrgen::samples

namespace tessaly::cdrgen::test {

namespace {

using samples::SampleCatalog;
using samples::SampleEntry;

// What a person sees first should not be a near-empty page: shapes, texts
// and pictures together.
constexpr std::size_t MinimumElementsPerPage = 6;

// Works by elimination: no name occurs twice, the 50 numbers and the 2 menu names are all there,
// and the total is 52, so there can be no further name.
TEST(SampleCatalog, HasTheGalleryNumbersAndTheMenuDrawings)
{
    std::set<std::string> names;
    for (const SampleEntry &entry : SampleCatalog::entries())
        EXPECT_TRUE(names.insert(entry.resourceName).second) << "duplicate " << entry.resourceName;
    for (int number = 1; number <= 50; ++number)
        EXPECT_EQ(names.count(std::to_string(number)), 1u) << number;
    EXPECT_EQ(names.count("Images/48"), 1u);
    EXPECT_EQ(names.count("Images/bird"), 1u);
    EXPECT_EQ(names.size(), 52u);
}

// Checks the grouping from both sides: the number of entries under each category, then the
// category of each entry against categoryOf. Menu drawings must have an empty category, so they do
// not count towards any ten.
TEST(SampleCatalog, PutsTenSamplesInEachCategory)
{
    for (const std::string &category : SampleCatalog::categories()) {
        int members = 0;
        for (const SampleEntry &entry : SampleCatalog::entries())
            members += entry.category == category ? 1 : 0;
        EXPECT_EQ(members, 10) << category;
    }
    for (const SampleEntry &entry : SampleCatalog::entries()) {
        // A slash marks a menu drawing. The distinction also protects stoi, which would throw on
        // "Images/48"; the conditional evaluates only the branch it chooses.
        const bool gallery = entry.resourceName.find('/') == std::string::npos;
        EXPECT_EQ(entry.category, gallery ? SampleCatalog::categoryOf(std::stoi(entry.resourceName)) : std::string());
    }
    // 0 and 51 are the nearest numbers outside 1 to 50, and both must give an empty category.
    EXPECT_EQ(SampleCatalog::categoryOf(0), std::string());
    EXPECT_EQ(SampleCatalog::categoryOf(51), std::string());
}

class SampleDrawing : public ::testing::TestWithParam<SampleEntry>
{};

TEST_P(SampleDrawing, LibcdrReadsEveryPageShapeAndPicture)
{
    const Drawing drawing = GetParam().build();
    QString error;
    const QByteArray bytes = CdrWriter::toBytes(drawing, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    RecordingDrawingInterface recorder;
    ASSERT_TRUE(parseWithLibcdr(bytes, &recorder));

    // Taken from the same Drawing that was written, so the expected counts come from the model and
    // the actual ones from what libcdr made of the file.
    const DrawingFacts facts = DrawingFacts::of(drawing);
    EXPECT_EQ(recorder.callsNamed("startPage").size(), facts.pages);
    EXPECT_EQ(recorder.callsNamed("drawGraphicObject").size(), facts.bitmaps);
    EXPECT_EQ(recorder.callsNamed("startTextObject").size(), facts.texts);
    // A lower bound only: a picture can add a path for its frame, so paths are not compared
    // exactly. The minimum applies to the drawing's total, so three pages need 18 elements
    // together.
    const std::size_t elements = recorder.callsNamed("drawPath").size() + recorder.callsNamed("startTextObject").size()
        + recorder.callsNamed("drawGraphicObject").size();
    EXPECT_GE(elements, MinimumElementsPerPage * facts.pages);
    std::set<std::string> colours;
    for (const RecordedCall &call : recorder.calls()) {
        // Fill and text colours are gathered from all calls, whichever of them carries one, so the
        // check does not depend on how libcdr spreads them over its calls.
        colours.insert(call.get("draw:fill-color"));
        colours.insert(call.get("fo:color"));
    }
    // Checked in one direction: each solid colour of the drawing must arrive, while further
    // colours from the reader do no harm.
    for (const std::string &colour : facts.solidColours)
        EXPECT_EQ(colours.count(colour), 1u) << colour;
}

// Builds and writes the sample twice and compares the bytes. A time, a random number or an
// unstable order in the output would fail here and would also break the comparison with the
// installed file.
TEST_P(SampleDrawing, IsTheSameOnEveryBuild)
{
    QString error;
    EXPECT_EQ(CdrWriter::toBytes(GetParam().build(), &error), CdrWriter::toBytes(GetParam().build(), &error));
}

// The build writes the samples into the resource folder the application reads.
TEST_P(SampleDrawing, IsInstalledInTheResourceFolder)
{
    // The folder is a string literal set at compile time, as QStringLiteral requires. The slash in
    // "Images/48" leads to a file in the subfolder Images.
    QFile file(QDir(QStringLiteral(TESSALY_RESOURCE_DIR))
                   .filePath(QString::fromStdString(GetParam().resourceName) + QStringLiteral(".cdr")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QString error;
    // Compares byte for byte, so an installed file left over from an earlier state of the sample
    // fails until it is written again.
    EXPECT_EQ(file.readAll(), CdrWriter::toBytes(GetParam().build(), &error));
}

// "48" and "Images/48" are both in the catalogue; they become "Sample_48" and "Sample_Images_48"
// and so stay distinct, as GoogleTest demands.
std::string testName(const ::testing::TestParamInfo<SampleEntry> &info)
{
    std::string name = info.param.resourceName;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return "Sample_" + name;
}

INSTANTIATE_TEST_SUITE_P(Catalog, SampleDrawing, ::testing::ValuesIn(SampleCatalog::entries()), testName);

} // namespace

} // namespace tessaly::cdrgen::test
