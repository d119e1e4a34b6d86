/*
 * Checks how numbers, lengths and angles become SVG text. Each table drives one conversion: fixed
 * four decimals, lengths by unit, the general %g form, and the reduction of huge angles. Where
 * printf defines the wanted digits, results are also compared with snprintf, so the helpers have
 * to agree with the C library as well as with the tables.
 */
#include "conversion/svgwriter/SVGNumbers.h"

#include "WriterHarness.h"

#include <librevenge/RVNGProperty.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace tessaly {
namespace {

struct NumberCase
{
    const char *name;
    double value;
    const char *expected;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase>
{};

TEST_P(FormatNumberTest, WritesFourDecimalsWithFullStop)
{
    EXPECT_EQ(formatNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatNumberTest,
    ::testing::Values(NumberCase{"whole", 612, "612.0000"}, NumberCase{"half", 0.5, "0.5000"},
                      NumberCase{"tinyNegative", -0.00005, "0.0000"}, NumberCase{"tinyPositive", 0.00009, "0.0000"},
                      NumberCase{"negativeZero", -0.0, "0.0000"}, NumberCase{"zero", 0.0, "0.0000"},
                      NumberCase{"negativeThreshold", -0.0001, "-0.0001"},
                      NumberCase{"positiveThreshold", 0.0001, "0.0001"}, NumberCase{"roundsUp", 1.23456, "1.2346"},
                      NumberCase{"negative", -2.5, "-2.5000"}, NumberCase{"large", 1e20, "100000000000000000000.0000"},
                      NumberCase{"notANumber", std::nan(""), "0.0000"},
                      NumberCase{"infinity", std::numeric_limits<double>::infinity(), "0.0000"},
                      NumberCase{"negativeInfinity", -std::numeric_limits<double>::infinity(), "0.0000"}),
    [](const auto &info) { return std::string(info.param.name); });

// The same digits as "%.4f" over a spread of magnitudes and signs, rounding
// ties included.
TEST(FormatNumberAgreement, MatchesPrintfOutsideTheZeroBand)
{
    for (int i = 1; i < 4000; ++i) {
        for (double scale : {0.0000371, 0.0123457, 1.0, 97.53, 123456.789}) {
            for (double sign : {1.0, -1.0}) {
                const double value = sign * i * scale;
                // formatNumber() and printf can differ inside the zero band, so it is left out.
                // Only the smallest scale reaches it, at i = 1 (0.0000371) and i = 2 (0.0000742).
                if (value < 0.0001 && value > -0.0001)
                    continue;
                char expected[512];
                std::snprintf(expected, sizeof expected, "%.4f", value);
                // Being fatal, this stops at the first mismatch instead of reporting up to 40,000
                // of them.
                ASSERT_EQ(formatNumber(value), expected) << "value " << value;
            }
        }
    }
    // These decimals have no exact binary form, so the stored value lies slightly to one side of
    // the tie and decides the rounding.
    for (double tie : {0.00005 * 3, 2.00005, 1.23455, -7.00015}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.4f", tie);
        EXPECT_EQ(formatNumber(tie), expected);
    }
}

struct LengthCase
{
    const char *name;
    test::Value length;
    const char *expectedPoints;
};

class LengthTest : public ::testing::TestWithParam<LengthCase>
{};

TEST_P(LengthTest, ConvertsByUnitAndWritesPoints)
{
    const librevenge::RVNGPropertyList list = test::props({{"svg:width", GetParam().length}});
    std::string out;
    appendLength(out, *list["svg:width"]);
    EXPECT_EQ(out, GetParam().expectedPoints);
    // Both functions must convert alike, as a length in points is 72 times its inches.
    EXPECT_EQ(formatNumber(72 * toInches(*list["svg:width"])), GetParam().expectedPoints);
}

// Generic and integer values count as inches, and so does a percentage here: 0.5 gives 36 points.
// A twip is a twentieth of a point, so 1440 / 20 = 72. The zero band applies after conversion:
// -0.00004 inches is -0.00288 points and is written as -0.0029, while -0.000001 inches is
// -0.000072 points and becomes zero.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthTest,
                         ::testing::Values(LengthCase{"inches", test::inch(8.5), "612.0000"},
                                           LengthCase{"points", test::point(72), "72.0000"},
                                           LengthCase{"twips", test::twip(1440), "72.0000"},
                                           LengthCase{"generic", test::generic(2), "144.0000"},
                                           LengthCase{"integerIsGeneric", test::integer(3), "216.0000"},
                                           LengthCase{"percentUnchanged", test::percent(0.5), "36.0000"},
                                           LengthCase{"tinyNegativeInches", test::inch(-0.000001), "0.0000"},
                                           LengthCase{"smallNegativeInches", test::inch(-0.00004), "-0.0029"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct GeneralCase
{
    const char *name;
    double value;
    const char *expected;
};

class GeneralNumberTest : public ::testing::TestWithParam<GeneralCase>
{};

TEST_P(GeneralNumberTest, WritesLikePercentG)
{
    std::string out;
    appendGeneralNumber(out, GetParam().value);
    EXPECT_EQ(out, GetParam().expected);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%g", GetParam().value);
    EXPECT_EQ(out, printed);
}

// Unlike with formatNumber(), negative zero keeps its sign and very small values take the exponent
// form. Six significant digits remain, so 123.4567891 ends as 123.457.
INSTANTIATE_TEST_SUITE_P(Angles, GeneralNumberTest,
                         ::testing::Values(GeneralCase{"whole", 315, "315"}, GeneralCase{"fraction", 22.5, "22.5"},
                                           GeneralCase{"negativeZero", -0.0, "-0"},
                                           GeneralCase{"sixDigits", 123.4567891, "123.457"},
                                           GeneralCase{"small", 0.00001, "1e-05"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct AngleCase
{
    const char *name;
    double degrees;
    double expected; // not-a-number when the angle must count as none
};

class ReducedAngleTest : public ::testing::TestWithParam<AngleCase>
{};

TEST_P(ReducedAngleTest, KeepsOrdinaryAnglesAndBoundsHugeOnes)
{
    const double reduced = reducedAngle(GetParam().degrees);
    // Not-a-number never equals itself, so EXPECT_EQ could not pass for those rows.
    if (std::isnan(GetParam().expected))
        EXPECT_TRUE(std::isnan(reduced)) << reduced;
    else
        EXPECT_EQ(reduced, GetParam().expected);
}

// Both 450.25 and -36000, a hundred turns, come back as given, although they exceed one turn. Huge
// angles lose their whole turns and keep their sign: 360000045 is a million turns plus 45, and
// -360000090 gives -90. Infinity leaves no remainder to keep, so it comes back as not-a-number.
INSTANTIATE_TEST_SUITE_P(
    Angles, ReducedAngleTest,
    ::testing::Values(AngleCase{"ordinaryUnchanged", 450.25, 450.25},
                      AngleCase{"hundredTurnsUnchanged", -36000, -36000}, AngleCase{"hugePositive", 360000045, 45},
                      AngleCase{"hugeNegative", -360000090, -90}, AngleCase{"notANumber", std::nan(""), std::nan("")},
                      AngleCase{"infinity", std::numeric_limits<double>::infinity(), std::nan("")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaly
