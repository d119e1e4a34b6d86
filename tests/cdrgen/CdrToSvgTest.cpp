// Our own drawings through the whole conversion: every fixture and every
// sample becomes XHTML with its pages, colours, words and bitmap files.

#include "tests/cdrgen/DrawingFacts.h"
#include "tests/cdrgen/FixtureDrawings.h"
#include "tools/cdrgen/samples/SampleCatalog.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <ostream>
#include <set>

namespace tessaly::cdrgen::test {

namespace {

// One row of the parameter table. It holds a function pointer rather than a drawing, so a drawing
// is built only when its own test runs.
struct ConversionCase
{
    std::string name;
    Drawing (*build)();
};

// gtest finds this by argument-dependent lookup; without it a failure message would show the raw
// bytes of the row.
void PrintTo(const ConversionCase &row, std::ostream *out)
{
    *out << row.name;
}

std::vector<ConversionCase> allCases()
{
    std::vector<ConversionCase> cases = {{"PagesOfSizes", &fixtures::pagesOfSizes},
                                         {"SolidRectangle", &fixtures::solidRectangle},
                                         {"RoundedRectangle", &fixtures::roundedRectangle},
                                         {"Ellipse", &fixtures::ellipse},
                                         {"Curves", &fixtures::openAndClosedCurves},
                                         {"LinearGradient", &fixtures::linearGradient},
                                         {"RadialGradient", &fixtures::radialGradient},
                                         {"ThreeStopGradient", &fixtures::threeStopGradient},
                                         {"DashedArrowLine", &fixtures::dashedArrowLine},
                                         {"GroupOfTwo", &fixtures::groupOfTwo},
                                         {"TwoLayers", &fixtures::twoLayers},
                                         {"TextRuns", &fixtures::textRuns},
                                         {"ParagraphFrame", &fixtures::paragraphFrame},
                                         {"Bitmap", &fixtures::bitmap},
                                         {"BitmapFill", &fixtures::bitmapFill}};
    for (const samples::SampleEntry &entry : samples::SampleCatalog::entries()) {
        std::string name = "Sample_" + entry.resourceName;
        // gtest takes only ASCII letters, digits and underscores in a test name, so "a-b.cdr"
        // becomes "Sample_a_b_cdr". Names must also stay unique, so two resource names may not
        // differ in punctuation alone. The cast is needed because isalnum is undefined for
        // negative values.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                c = '_';
        cases.push_back({name, entry.build});
    }
    return cases;
}

class Conversion : public ::testing::TestWithParam<ConversionCase>
{};

TEST_P(Conversion, ShowsEveryPageColourWordAndBitmap)
{
    const Drawing drawing = GetParam().build();
    const DrawingFacts facts = DrawingFacts::of(drawing);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = fixtures::writeInto(dir.path(), QStringLiteral("drawing"), drawing);
    ASSERT_FALSE(path.isEmpty());

    BitmapRecorder recorder;
    CDR2SVG conversion(path, recorder);
    ConversionError error;
    const bool converted = conversion.convertToSVG(&error);
    // Taken before the removal below, because the last loop still needs the file names.
    const QList<QUrl> bitmapFiles = recorder.files();
    // Check the files before they go, then always remove them.
    std::vector<bool> existed;
    // Only notes the result here. An assertion that ended the test at this point would leave the
    // files on disk.
    for (const QUrl &url : bitmapFiles)
        existed.push_back(QFile::exists(url.toLocalFile()));
    EXPECT_EQ(recorder.removeRecordedFiles(), 0);

    // ASSERT returns from the test at once, so it has to come after the cleanup.
    ASSERT_TRUE(converted) << error.description.toStdString();
    EXPECT_EQ(std::size_t(conversion.pageCount()), facts.pages);
    const QString xhtml = QString::fromUtf8(conversion.svgData());
    // Matches opening tags alone: "</svg>" has a slash after the bracket, and a longer tag name
    // fails the last character class.
    EXPECT_EQ(std::size_t(xhtml.count(QRegularExpression(QStringLiteral("<svg[\\s>]")))), facts.pages);
    // Only the document is lowered, so the colours in the facts must already be in lower case.
    const QString lower = xhtml.toLower();
    for (const std::string &colour : facts.solidColours)
        EXPECT_TRUE(lower.contains(QString::fromStdString(colour))) << colour;
    for (const std::string &word : facts.words)
        EXPECT_TRUE(xhtml.contains(QString::fromStdString(word))) << word;
    // A lower bound: a conversion may record more files than the drawing has bitmaps.
    EXPECT_GE(std::size_t(bitmapFiles.size()), facts.bitmaps);
    // existed[i] belongs to bitmapFiles[i], as the loop above pushed one flag for each URL in
    // order.
    for (std::size_t i = 0; i < existed.size(); ++i) {
        EXPECT_TRUE(existed[i]) << bitmapFiles[qsizetype(i)].toString().toStdString();
        EXPECT_TRUE(xhtml.contains(bitmapFiles[qsizetype(i)].fileName()));
    }
}

INSTANTIATE_TEST_SUITE_P(OwnDrawings, Conversion, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<ConversionCase> &info) { return info.param.name; });

} // namespace

} // namespace tessaly::cdrgen::test

int main(int argc, char **argv)
{
    // Lives until main returns, so the application object exists for the whole test run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
