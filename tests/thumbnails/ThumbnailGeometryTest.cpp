/*
 * Checks how a page size is fitted to a picture whose longer side is given in pixels, and which
 * inputs are refused. The expected shorter side is worked out again in the test, so rows carry
 * inputs and no expected size.
 */
#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

using tessaly::ThumbnailGeometry;

namespace {

struct FitRow
{
    const char *name;
    QSizeF source;
    int longerSide;
};

void PrintTo(const FitRow &row, std::ostream *out)
{
    *out << row.name;
}

class FittedSizes : public ::testing::TestWithParam<FitRow>
{};

TEST_P(FittedSizes, HaveTheLongerSideAskedForAndKeepTheProportions)
{
    const FitRow &row = GetParam();
    const QSize size = ThumbnailGeometry::fitLongerSide(row.source, row.longerSide);
    ASSERT_TRUE(size.isValid());
    EXPECT_EQ(std::max(size.width(), size.height()), row.longerSide);
    // Equal sides say nothing about orientation: letterAtOnePixel gives 1 by 1 from a portrait
    // page.
    if (size.width() != size.height()) {
        EXPECT_EQ(size.width() > size.height(), row.source.width() > row.source.height());
    }
    const double sourceShorter = std::min(row.source.width(), row.source.height());
    const double sourceLonger = std::max(row.source.width(), row.source.height());
    // For a4Portrait 256 * 595.2756 / 841.8898 is about 181.01, so 181 is expected. For hairline
    // it is 0.0000256, and the floor of one pixel applies.
    const double exactShorter = row.longerSide * sourceShorter / sourceLonger;
    const int shorter = std::min(size.width(), size.height());
    // Rounded to the nearest pixel, never below one.
    EXPECT_LE(std::abs(shorter - std::max(exactShorter, 1.0)), 0.5 + 1e-9) << shorter << " vs " << exactShorter;
}

// largest asks for exactly MaximumLongerSide, the last value accepted; beyondTheLimit in the
// refused rows asks for one more.
INSTANTIATE_TEST_SUITE_P(Pages, FittedSizes,
                         ::testing::Values(FitRow{"a4Portrait", QSizeF(595.2756, 841.8898), 256},
                                           FitRow{"a4Landscape", QSizeF(841.8898, 595.2756), 128},
                                           FitRow{"square", QSizeF(100, 100), 1024},
                                           FitRow{"letterAtOnePixel", QSizeF(612, 792), 1},
                                           FitRow{"hairline", QSizeF(100000, 0.01), 256},
                                           FitRow{"tinyPage", QSizeF(0.001, 0.002), 512},
                                           FitRow{"largest", QSizeF(3000, 2000), ThumbnailGeometry::MaximumLongerSide}),
                         [](const auto &info) { return std::string(info.param.name); });

class RefusedSizes : public ::testing::TestWithParam<FitRow>
{};

TEST_P(RefusedSizes, GiveNoSize)
{
    const FitRow &row = GetParam();
    // isEmpty holds when either side is zero or less, so an invalid size and one of 0 by 0 both
    // count as refused.
    EXPECT_TRUE(ThumbnailGeometry::fitLongerSide(row.source, row.longerSide).isEmpty());
}

// A NaN width is not <= 0, so a check of that form alone would let it through; the notANumber row
// catches that.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedSizes,
    ::testing::Values(FitRow{"zeroWidth", QSizeF(0, 100), 256}, FitRow{"negativeHeight", QSizeF(100, -5), 256},
                      FitRow{"notANumber", QSizeF(std::numeric_limits<double>::quiet_NaN(), 100), 256},
                      FitRow{"infinite", QSizeF(std::numeric_limits<double>::infinity(), 100), 256},
                      FitRow{"zeroPixels", QSizeF(100, 100), 0}, FitRow{"negativePixels", QSizeF(100, 100), -128},
                      FitRow{"beyondTheLimit", QSizeF(100, 100), ThumbnailGeometry::MaximumLongerSide + 1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
