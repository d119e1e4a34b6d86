#include "tools/thumbnailer/ThumbnailerCommandLine.h"

#include <gtest/gtest.h>

#include <ostream>

using tessaly::ThumbnailerCommandLine;

namespace {

struct AcceptedRow
{
    const char *name;
    QStringList arguments;
    int longerSide;
    QString inputPath;
    QString outputPath;
};

void PrintTo(const AcceptedRow &row, std::ostream *out)
{
    *out << row.name;
}

class AcceptedCommandLines : public ::testing::TestWithParam<AcceptedRow>
{
};

TEST_P(AcceptedCommandLines, GiveSizeInputAndOutput)
{
    const AcceptedRow &row = GetParam();
    const ThumbnailerCommandLine commandLine = ThumbnailerCommandLine::parse(row.arguments);
    ASSERT_TRUE(commandLine.isValid()) << qPrintable(commandLine.error);
    EXPECT_EQ(commandLine.longerSide, row.longerSide);
    EXPECT_EQ(commandLine.inputPath, row.inputPath);
    EXPECT_EQ(commandLine.outputPath, row.outputPath);
}

INSTANTIATE_TEST_SUITE_P(Accepted, AcceptedCommandLines,
    ::testing::Values(
        AcceptedRow{"paths", {"-s", "256", "/home/a/b.cdr", "/tmp/out.png"}, 256, "/home/a/b.cdr", "/tmp/out.png"},
        AcceptedRow{"fileUrlWithEscapes", {"-s", "128", "file:///home/a/My%20Drawing%C3%A9.cdr", "/tmp/o.png"}, 128,
            QString::fromUtf8("/home/a/My Drawing\xc3\xa9.cdr"), "/tmp/o.png"},
        AcceptedRow{"relativePath", {"-s", "1024", "drawings/a.cdr", "a.png"}, 1024, "drawings/a.cdr", "a.png"},
        AcceptedRow{"pathWithColon", {"-s", "64", "/data/a:b.cdr", "o.png"}, 64, "/data/a:b.cdr", "o.png"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedRow
{
    const char *name;
    QStringList arguments;
};

void PrintTo(const RefusedRow &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedCommandLines : public ::testing::TestWithParam<RefusedRow>
{
};

TEST_P(RefusedCommandLines, SayWhy)
{
    const ThumbnailerCommandLine commandLine = ThumbnailerCommandLine::parse(GetParam().arguments);
    EXPECT_FALSE(commandLine.isValid());
    EXPECT_FALSE(commandLine.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Refused, RefusedCommandLines,
    ::testing::Values(RefusedRow{"nothing", {}},
        RefusedRow{"noSizeOption", {"256", "a.cdr", "a.png", "x"}},
        RefusedRow{"missingOutput", {"-s", "256", "a.cdr"}},
        RefusedRow{"extraArgument", {"-s", "256", "a.cdr", "a.png", "b.png"}},
        RefusedRow{"sizeNotANumber", {"-s", "large", "a.cdr", "a.png"}},
        RefusedRow{"sizeZero", {"-s", "0", "a.cdr", "a.png"}},
        RefusedRow{"sizeTooLarge", {"-s", "100000", "a.cdr", "a.png"}},
        RefusedRow{"remoteUrl", {"-s", "256", "sftp://host/a.cdr", "a.png"}},
        RefusedRow{"emptyInput", {"-s", "256", "", "a.png"}},
        RefusedRow{"emptyOutput", {"-s", "256", "a.cdr", ""}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
