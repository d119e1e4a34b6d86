#include "DescriptionPainter.h"
#include "FidelityDrawings.h"
#include "PipelinePicture.h"

#include "tools/cdrgen/samples/SampleCatalog.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessaly::test {
namespace {

// A pixel differs clearly when one of its channels is a quarter of the
// scale apart: antialiasing and rounding stay below that, a missing or
// misplaced stroke, a wrong colour or face do not.
constexpr int ClearDifference = 64;

// Every sample stays under this share of clearly differing pixels today;
// more means the writer, libcdr's reading, the page writer or the font set
// moved a drawing away from its description.
constexpr double Tolerance = 0.05;

struct FidelityRow
{
    std::string name;
    cdrgen::Drawing (*build)();
};

std::vector<FidelityRow> rows()
{
    std::vector<FidelityRow> all;
    for (const cdrgen::samples::SampleEntry &entry : cdrgen::samples::SampleCatalog::entries())
        all.push_back(FidelityRow{entry.resourceName, entry.build});
    all.push_back(FidelityRow{"fidelity/mixed-fonts", &FidelityDrawings::mixedFonts});
    all.push_back(FidelityRow{"fidelity/hairline-plate", &FidelityDrawings::hairlinePlate});
    return all;
}

double shareOfDifferingPixels(const QImage &expected, const QImage &actual)
{
    if (expected.size() != actual.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > ClearDifference
                || std::abs(qGreen(a[x]) - qGreen(b[x])) > ClearDifference
                || std::abs(qBlue(a[x]) - qBlue(b[x])) > ClearDifference)
                ++differing;
        }
    }
    return double(differing) / double(qint64(expected.width()) * expected.height());
}

struct PageResult
{
    std::string sample;
    int page = 0;
    double share = 1.0;
    QString error;
};

std::vector<PageResult> compare(const std::string &name, const cdrgen::Drawing &description,
                                const cdrgen::Drawing &drawn)
{
    QString error;
    const QList<QImage> pictures = PipelinePicture::paintPages(drawn, &error);
    if (pictures.isEmpty())
        return {PageResult{name, 0, 1.0, error}};
    std::vector<PageResult> results;
    for (int page = 0; page < int(pictures.size()); ++page) {
        const QImage meant = DescriptionPainter::paintPage(description, page);
        results.push_back(PageResult{
            name, page + 1, shareOfDifferingPixels(meant, pictures[page].convertToFormat(QImage::Format_RGB32)), {}});
        // TESSALY_FIDELITY_DUMP=<folder> keeps both pictures for a look.
        if (const char *folder = std::getenv("TESSALY_FIDELITY_DUMP")) {
            const QString stem =
                QStringLiteral("%1/%2-%3")
                    .arg(QString::fromLocal8Bit(folder), QString::fromStdString(name).replace('/', '_'))
                    .arg(page + 1);
            meant.save(stem + QStringLiteral("-meant.png"));
            pictures[page].save(stem + QStringLiteral("-pipeline.png"));
        }
    }
    return results;
}

TEST(Fidelity, EverySamplePageLooksAsDescribed)
{
    std::printf("%-26s %4s  %s\n", "sample", "page", "differing pixels");
    for (const FidelityRow &row : rows()) {
        const cdrgen::Drawing drawing = row.build();
        for (const PageResult &result : compare(row.name, drawing, drawing)) {
            std::printf("%-26s %4d  %.4f\n", result.sample.c_str(), result.page, result.share);
            EXPECT_TRUE(result.error.isEmpty()) << result.sample << ": " << result.error.toStdString();
            EXPECT_LE(result.share, Tolerance) << result.sample << " page " << result.page;
        }
    }
    std::fflush(stdout);
}

// The check sees a fault of the size it is there to catch: one shape of a
// drawing lost on the way, or its text drawn in another kind of face.
struct FaultRow
{
    const char *name;
    cdrgen::Drawing (*build)();
    void (*spoil)(cdrgen::Drawing &);
};

class FidelityFaultTest : public ::testing::TestWithParam<FaultRow>
{};

TEST_P(FidelityFaultTest, ShowsClearlyAboveTheFaithfulDrawing)
{
    const cdrgen::Drawing description = GetParam().build();
    cdrgen::Drawing spoiled = description;
    GetParam().spoil(spoiled);
    const std::vector<PageResult> faithful = compare(GetParam().name, description, description);
    const std::vector<PageResult> faulty = compare(GetParam().name, description, spoiled);
    ASSERT_EQ(faithful.size(), faulty.size());
    for (std::size_t page = 0; page < faulty.size(); ++page) {
        std::printf("%s page %d: %.4f against %.4f\n", GetParam().name, faulty[page].page, faulty[page].share,
                    faithful[page].share);
        EXPECT_TRUE(faulty[page].error.isEmpty()) << faulty[page].error.toStdString();
        EXPECT_GT(faulty[page].share, faithful[page].share * 1.15) << "page " << faulty[page].page;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FidelityFaultTest,
    ::testing::Values(FaultRow{"birdWithoutItsLargestShape",
                               [] { return cdrgen::samples::SampleCatalog::entries().back().build(); },
                               [](cdrgen::Drawing &drawing) {
                                   auto &shapes = drawing.pages.front().layers.front().shapes;
                                   shapes.erase(shapes.begin());
                               }},
                      FaultRow{"textInAnotherFace", &FidelityDrawings::mixedFonts,
                               [](cdrgen::Drawing &drawing) {
                                   for (cdrgen::Shape &shape : drawing.pages.front().layers.front().shapes) {
                                       for (cdrgen::TextRun &run : shape.runs)
                                           run.font = "DejaVu Serif";
                                   }
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaly::test

int main(int argc, char **argv)
{
    // Pictures are painted off screen; fonts come from fontconfig as for librsvg.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
