// Runs the built tessaly-thumbnailer as a file manager would.
#include "tests/thumbnails/GeneratedDrawings.h"
#include "tests/thumbnails/ZipBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <ostream>

#include <functional>

using tessaly::testing::GeneratedDrawing;

namespace {

struct ToolRun
{
    int exitCode = -1;
    bool exitedNormally = false;
    QString errorOutput;
};

// fileSizeLimit, when given, makes the tool's writes past that many bytes
// fail as on a full disk.
ToolRun runThumbnailer(const QStringList &arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(QStringLiteral(TESSALY_THUMBNAILER_PATH), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.errorOutput = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray pngOf(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray generatedDrawingBytes()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.cdr"));
    QString error;
    if (!GeneratedDrawing::write(GeneratedDrawing::Kind::RedRectangleOnPortraitPage, path, &error))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Inputs that are not drawings; the input file is written only when the row
// gives bytes for it.
struct FailingRow
{
    const char *name;
    std::function<std::optional<QByteArray>()> inputBytes;
};

void PrintTo(const FailingRow &row, std::ostream *out)
{
    *out << row.name;
}

class FailingInputs : public ::testing::TestWithParam<FailingRow>
{
};

TEST_P(FailingInputs, ExitNonZeroAndWriteNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input.cdr"));
    const std::optional<QByteArray> bytes = GetParam().inputBytes();
    if (bytes) {
        ASSERT_TRUE(writeBytes(input, *bytes));
    }
    const QString output = folder.filePath(QStringLiteral("output.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), input, output});

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.errorOutput.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    // Nothing half-written either.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, bytes ? QStringList{QStringLiteral("input.cdr")} : QStringList{}) << qPrintable(left.join(u' '));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FailingInputs,
    ::testing::Values(FailingRow{"missing", [] { return std::optional<QByteArray>(); }},
        FailingRow{"empty", [] { return std::optional<QByteArray>(QByteArray()); }},
        FailingRow{"text", [] { return std::optional<QByteArray>("not a drawing\n"); }},
        FailingRow{"truncatedDrawing", [] { return std::optional<QByteArray>(generatedDrawingBytes().left(300)); }},
        // A package with a preview but no drawing in it: the preview must not
        // pass for a thumbnail of a drawing that cannot be converted.
        FailingRow{"previewWithoutDrawing",
            [] {
                tessaly::testing::ZipBuilder zip;
                zip.add(QStringLiteral("previews/page1.png"), pngOf(QSize(181, 256)));
                return std::optional<QByteArray>(zip.build());
            }}),
    [](const auto &info) { return std::string(info.param.name); });

struct InputFormRow
{
    const char *name;
    std::function<QString(const QString &)> inputArgument;
    int longerSide;
};

void PrintTo(const InputFormRow &row, std::ostream *out)
{
    *out << row.name;
}

class ConvertibleInputs : public ::testing::TestWithParam<InputFormRow>
{
};

TEST_P(ConvertibleInputs, GiveAPngOfTheSizeAskedFor)
{
    const InputFormRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("My drawing.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, input, &error)) << qPrintable(error);
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QString::number(row.longerSide), row.inputArgument(input), output});

    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    QImage png;
    ASSERT_TRUE(png.load(output, "PNG"));
    EXPECT_EQ(png.width(), row.longerSide);   // a landscape page
    EXPECT_LT(png.height(), png.width());
}

INSTANTIATE_TEST_SUITE_P(Forms, ConvertibleInputs,
    ::testing::Values(InputFormRow{"path", [](const QString &p) { return p; }, 128},
        InputFormRow{"fileUrl", [](const QString &p) { return QUrl::fromLocalFile(p).toString(QUrl::FullyEncoded); }, 256}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbnailerOutput, FullDiskLeavesNoPng)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("input.cdr"));
    QString error;
    ASSERT_TRUE(GeneratedDrawing::write(GeneratedDrawing::Kind::BlueEllipseOnLandscapePage, input, &error)) << qPrintable(error);
    const QString output = folder.filePath(QStringLiteral("output.png"));

    const ToolRun run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("256"), input, output}, 64);

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("input.cdr")});
}

TEST(ThumbnailerArguments, WrongUseExitsNonZeroWithUsage)
{
    const ToolRun run = runThumbnailer({QStringLiteral("--size"), QStringLiteral("128")});
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errorOutput.contains(QLatin1String("-s SIZE INPUT OUTPUT"))) << qPrintable(run.errorOutput);
}

} // namespace
