/*
 * Runs ThumbnailerCommandLine::parse over two tables and never starts the program itself. Rows of
 * the first table must parse, and their fields are compared one by one; rows of the second must be
 * refused with some error text. The argument lists begin with the options, without a program name
 * in front. A row's name ends up in the test's name, so a failing row can be told from the output.
 */
#include "tools/thumbnailer/ThumbnailerCommandLine.h"

#include "conversion/LocalFileName.h"

#include <gtest/gtest.h>

#include <ostream>

using tessaly::ThumbnailerCommandLine;

namespace {

// The limits stand last and have defaults, so a row may leave them out from the end only. To set
// the time limit alone, a row has to spell out the default memory limit before it, as
// "timeLimitOnly" does.
struct AcceptedRow
{
    // GoogleTest builds the test name from this, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char *name;
    QStringList arguments;
    int longerSide;
    QString inputPath;
    QString outputPath;
    int memoryLimitMegabytes = ThumbnailerCommandLine::DefaultMemoryLimitMegabytes;
    int timeLimitSeconds = ThumbnailerCommandLine::DefaultTimeLimitSeconds;
    int wallClockLimitSeconds = ThumbnailerCommandLine::DefaultWallClockLimitSeconds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type; without it a failure would print the row's raw bytes.
void PrintTo(const AcceptedRow &row, std::ostream *out)
{
    *out << row.name;
}

class AcceptedCommandLines : public ::testing::TestWithParam<AcceptedRow>
{};

TEST_P(AcceptedCommandLines, GiveSizeInputAndOutput)
{
    const AcceptedRow &row = GetParam();
    const ThumbnailerCommandLine commandLine = ThumbnailerCommandLine::parse(row.arguments);
    // Stops here on a refused line, with the parser's own message, since comparing the fields
    // after that would only add noise.
    ASSERT_TRUE(commandLine.isValid()) << qPrintable(commandLine.error);
    EXPECT_EQ(commandLine.longerSide, row.longerSide);
    EXPECT_EQ(commandLine.inputPath, row.inputPath);
    EXPECT_EQ(commandLine.outputPath, row.outputPath);
    EXPECT_EQ(commandLine.memoryLimitMegabytes, row.memoryLimitMegabytes);
    EXPECT_EQ(commandLine.timeLimitSeconds, row.timeLimitSeconds);
    EXPECT_EQ(commandLine.wallClockLimitSeconds, row.wallClockLimitSeconds);
}

// Between them the rows fix the order of the arguments: limits first, in any order among
// themselves, then -s with the size, the input and the output. In "allThreeLimits" the wall clock
// limit is given first, yet its 7 stands last in the row, where the field is. In
// "fileUrlWithEscapes" %20 becomes a space and the pair %C3%A9 one accented letter. A colon inside
// a path does not make it a URL.
INSTANTIATE_TEST_SUITE_P(
    Accepted, AcceptedCommandLines,
    ::testing::Values(
        AcceptedRow{"paths", {"-s", "256", "/home/a/b.cdr", "/tmp/out.png"}, 256, "/home/a/b.cdr", "/tmp/out.png"},
        AcceptedRow{"fileUrlWithEscapes",
                    {"-s", "128", "file:///home/a/My%20Drawing%C3%A9.cdr", "/tmp/o.png"},
                    128,
                    QString::fromUtf8("/home/a/My Drawing\xc3\xa9.cdr"),
                    "/tmp/o.png"},
        AcceptedRow{"relativePath", {"-s", "1024", "drawings/a.cdr", "a.png"}, 1024, "drawings/a.cdr", "a.png"},
        AcceptedRow{"pathWithColon", {"-s", "64", "/data/a:b.cdr", "o.png"}, 64, "/data/a:b.cdr", "o.png"},
        // The escapes of a URL are the name's bytes, UTF-8 or not.
        AcceptedRow{"fileUrlNotUtf8",
                    {"-s", "128", "file:///home/a/caf%E9%FF.cdr", "o.png"},
                    128,
                    tessaly::LocalFileName::decode("/home/a/caf\xe9\xff.cdr"),
                    "o.png"},
        AcceptedRow{"pathNotUtf8",
                    {"-s", "128", tessaly::LocalFileName::decode("/home/a/caf\xe9.cdr"), "o.png"},
                    128,
                    tessaly::LocalFileName::decode("/home/a/caf\xe9.cdr"),
                    "o.png"},
        AcceptedRow{"limits",
                    {"--memory-limit=512", "--time-limit=5", "-s", "256", "a.cdr", "a.png"},
                    256,
                    "a.cdr",
                    "a.png",
                    512,
                    5},
        AcceptedRow{"timeLimitOnly",
                    {"--time-limit=120", "-s", "256", "a.cdr", "a.png"},
                    256,
                    "a.cdr",
                    "a.png",
                    ThumbnailerCommandLine::DefaultMemoryLimitMegabytes,
                    120},
        AcceptedRow{"allThreeLimits",
                    {"--wall-clock-limit=7", "--memory-limit=300", "--time-limit=2", "-s", "64", "a.cdr", "a.png"},
                    64,
                    "a.cdr",
                    "a.png",
                    300,
                    2,
                    7}),
    [](const auto &info) { return std::string(info.param.name); });

// Holds no expected text: the test asks for a message but leaves its wording free.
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
{};

TEST_P(RefusedCommandLines, SayWhy)
{
    const ThumbnailerCommandLine commandLine = ThumbnailerCommandLine::parse(GetParam().arguments);
    // Both are checked, because a refusal without a message would leave the user with no reason.
    EXPECT_FALSE(commandLine.isValid());
    EXPECT_FALSE(commandLine.error.isEmpty());
}

// Many rows spoil one thing in an otherwise good line. "noSizeOption" has four arguments, as many
// as a good call, so counting them is not enough to refuse it. "limitWithoutValue" shows that a
// limit takes its value after an equals sign, not as the next argument. With 1024 accepted above
// and 100000 refused here, the largest size lies somewhere between.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedCommandLines,
    ::testing::Values(RefusedRow{"nothing", {}}, RefusedRow{"noSizeOption", {"256", "a.cdr", "a.png", "x"}},
                      RefusedRow{"missingOutput", {"-s", "256", "a.cdr"}},
                      RefusedRow{"extraArgument", {"-s", "256", "a.cdr", "a.png", "b.png"}},
                      RefusedRow{"sizeNotANumber", {"-s", "large", "a.cdr", "a.png"}},
                      RefusedRow{"sizeZero", {"-s", "0", "a.cdr", "a.png"}},
                      RefusedRow{"sizeTooLarge", {"-s", "100000", "a.cdr", "a.png"}},
                      RefusedRow{"remoteUrl", {"-s", "256", "sftp://host/a.cdr", "a.png"}},
                      RefusedRow{"emptyInput", {"-s", "256", "", "a.png"}},
                      RefusedRow{"emptyOutput", {"-s", "256", "a.cdr", ""}},
                      RefusedRow{"memoryLimitZero", {"--memory-limit=0", "-s", "256", "a.cdr", "a.png"}},
                      RefusedRow{"timeLimitNotANumber", {"--time-limit=soon", "-s", "256", "a.cdr", "a.png"}},
                      RefusedRow{"limitWithoutValue", {"--time-limit", "5", "-s", "256", "a.cdr", "a.png"}},
                      RefusedRow{"limitAfterTheSize", {"-s", "256", "--time-limit=5", "a.cdr", "a.png"}},
                      RefusedRow{"wallClockLimitZero", {"--wall-clock-limit=0", "-s", "256", "a.cdr", "a.png"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
