// The writer refuses drawings it cannot write faithfully, says why, and
// never leaves a partial file behind.

#include "tests/cdrgen/FixtureDrawings.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <ostream>

namespace tessaly::cdrgen::test {

namespace {

// Starts from a drawing the writer accepts, so a refusal can only come from the added shape. The
// shape goes last in the first layer of the first page.
Drawing withShape(const Shape &shape)
{
    Drawing drawing = fixtures::solidRectangle();
    drawing.pages.front().layers.front().shapes.push_back(shape);
    return drawing;
}

// A valid 10 by 10 shape. The cases below spoil one property of it, or change its kind and keep
// the valid size.
Shape rectangle()
{
    Shape shape;
    shape.kind = Shape::Kind::Rectangle;
    shape.width = 10;
    shape.height = 10;
    return shape;
}

// One square inside `depth` nested groups, built without recursion.
Drawing nestedGroups(int depth)
{
    DrawingBuilder builder;
    builder.addPage(50, 50);
    // Begin and end calls must balance before takeDrawing(). Depth 2 gives begin, begin, square,
    // end, end; depth 0 gives the bare square.
    for (int level = 0; level < depth; ++level)
        builder.beginGroup();
    builder.rectangle(1, 1, 10, 10);
    for (int level = 0; level < depth; ++level)
        builder.endGroup();
    return builder.takeDrawing();
}

// The builders are lambdas without captures, which convert to plain function pointers. The reason
// is matched as a case-sensitive fragment, so the rest of the message may be reworded freely.
struct InvalidCase
{
    const char *name;
    Drawing (*build)();
    const char *reasonContains;
};

void PrintTo(const InvalidCase &row, std::ostream *out)
{
    *out << row.name;
}

const InvalidCase invalidCases[] = {
    {"NoPage", [] { return Drawing{}; }, "page"},
    {"PageWithoutWidth",
     [] {
         Drawing d = fixtures::solidRectangle();
         d.pages.front().widthMm = 0;
         return d;
     },
     "page"},
    {"HugePage",
     [] {
         Drawing d = fixtures::solidRectangle();
         d.pages.front().heightMm = 1e6;
         return d;
     },
     "page"},
    {"GradientWithOneStop",
     [] {
         Shape s = rectangle();
         s.fill.kind = Fill::Kind::Linear;
         s.fill.stops = {{fixtures::Red, 0}};
         return withShape(s);
     },
     "two"},
    {"StopOutOfRange",
     [] {
         Shape s = rectangle();
         s.fill.kind = Fill::Kind::Radial;
         // The first stop is legal, which leaves 140 as the only fault.
         s.fill.stops = {{fixtures::Red, 0}, {fixtures::Blue, 140}};
         return withShape(s);
     },
     "0 to 100"},
    {"BitmapFillWithoutImage",
     [] {
         Shape s = rectangle();
         s.fill.kind = Fill::Kind::Bitmap;
         s.fill.imageIndex = 3;
         return withShape(s);
     },
     "image"},
    {"TooManyDashes",
     [] {
         Shape s = rectangle();
         s.outline.visible = true;
         // Eleven dashes of length 2: each length is fine by itself, so it is their number that
         // must be refused.
         s.outline.dashes = std::vector<int>(11, 2);
         return withShape(s);
     },
     "dash"},
    {"ZeroDash",
     [] {
         Shape s = rectangle();
         s.outline.visible = true;
         s.outline.dashes = {3, 0};
         return withShape(s);
     },
     "dash"},
    {"EmptyRectangle",
     [] {
         Shape s = rectangle();
         s.width = 0;
         return withShape(s);
     },
     "size"},
    {"CurveWithoutMove",
     [] {
         Shape s;
         s.kind = Shape::Kind::Curve;
         // A line as the very first node has no point to start from.
         s.path.push_back(PathNode{PathNode::Kind::Line, {}, {}, {5, 5}, false});
         return withShape(s);
     },
     "move"},
    {"TextWithoutRuns",
     [] {
         Shape s;
         s.kind = Shape::Kind::Text;
         return withShape(s);
     },
     "run"},
    {"TextRunWithoutText",
     [] {
         Shape s;
         s.kind = Shape::Kind::Text;
         // Font and size are filled in, so the empty text is the only thing wrong with the run.
         s.runs = {TextRun{"", "Arial", 12, {}}};
         return withShape(s);
     },
     "run"},
    {"FrameWithoutParagraphs",
     [] {
         Shape s = rectangle();
         s.kind = Shape::Kind::ParagraphText;
         return withShape(s);
     },
     "paragraph"},
    {"FrameOfNoHeight",
     [] {
         Shape s = rectangle();
         s.kind = Shape::Kind::ParagraphText;
         // The paragraph set on the next line is valid, so the reason has to be the height and not
         // missing text.
         s.height = 0;
         s.paragraphs = {TextParagraph{TextParagraph::Alignment::Left, {TextRun{"a", "Arial", 12, {}}}}};
         return withShape(s);
     },
     "size"},
    {"ParagraphWithoutRuns",
     [] {
         Shape s = rectangle();
         s.kind = Shape::Kind::ParagraphText;
         // The faulty paragraph comes second, so a check that looked only at the first one would
         // miss it.
         s.paragraphs = {TextParagraph{TextParagraph::Alignment::Left, {TextRun{"a", "Arial", 12, {}}}},
                         TextParagraph{}};
         return withShape(s);
     },
     "run"},
    {"BitmapOfMissingImage",
     [] {
         Shape s = rectangle();
         s.kind = Shape::Kind::Bitmap;
         // Relies on solidRectangle() carrying no image; with one, index 0 would be a legal
         // reference.
         s.imageIndex = 0;
         return withShape(s);
     },
     "image"},
    {"ImageDataTooShort",
     [] {
         Drawing d = fixtures::bitmap();
         // One byte less than width * height * 3, the smallest possible shortage.
         d.images.front().rgb.pop_back();
         return d;
     },
     "pixel"},
    {"GroupsNestedTooDeep", [] { return nestedGroups(CdrWriter::MaxGroupDepth + 1); }, "nest at most 10000 deep"},
    {"GroupsNested30000Deep", [] { return nestedGroups(30000); }, "nest at most 10000 deep"},
    {"InvalidShapeInsideGroup",
     [] {
         // The group itself is in order and only its child is bad, so validation has to descend
         // into children to find it.
         Shape group;
         group.kind = Shape::Kind::Group;
         Shape bad = rectangle();
         bad.height = -1;
         group.children.push_back(bad);
         return withShape(group);
     },
     "size"},
};

class InvalidDrawing : public ::testing::TestWithParam<InvalidCase>
{};

TEST_P(InvalidDrawing, IsRefusedWithAReasonAndNoFile)
{
    // All three entry points must agree: validate() gives the reason, toBytes() returns nothing
    // and reports the same reason, and writeFile() fails without creating the file.
    const Drawing drawing = GetParam().build();
    const QString reason = CdrWriter::validate(drawing);
    EXPECT_TRUE(reason.contains(QLatin1String(GetParam().reasonContains))) << reason.toStdString();

    QString error;
    EXPECT_TRUE(CdrWriter::toBytes(drawing, &error).isEmpty());
    EXPECT_EQ(error, reason);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("refused.cdr"));
    EXPECT_FALSE(CdrWriter::writeFile(drawing, path, &error));
    EXPECT_FALSE(QFile::exists(path));
    // The folder was empty at the start, so this also catches a visible leftover under a name
    // other than the target's.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Writer, InvalidDrawing, ::testing::ValuesIn(invalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase> &info) {
                             return std::string(info.param.name);
                         });

// The limit is inclusive: exactly MaxGroupDepth groups are written, while the table above shows
// that one more is refused.
TEST(GroupNesting, DrawingsNestedToTheLimitAreWritten)
{
    QString error;
    const QByteArray bytes = CdrWriter::toBytes(nestedGroups(CdrWriter::MaxGroupDepth), &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
}

// Walks the RIFF tree: every list's length must cover exactly its children.
bool listLengthsAddUp(const QByteArray &data, qsizetype begin, qsizetype end, QString *where)
{
    // begin and end are offsets into the whole file, so positions in messages are absolute even
    // deep in the tree.
    qsizetype at = begin;
    while (at < end) {
        // A chunk header is a four-letter code and a 32-bit little-endian length, 8 bytes in all.
        // Checking this first keeps the length read below inside the data.
        if (end - at < 8) {
            *where = QStringLiteral("truncated header at %1").arg(at);
            return false;
        }
        const QByteArray fourcc = data.mid(at, 4);
        const qsizetype length = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype bodyEnd = at + 8 + length;
        // Must come before the recursion, so that a nested walk never goes beyond its parent.
        if (bodyEnd > end) {
            *where = QStringLiteral("%1 at %2 runs past its parent").arg(QString::fromLatin1(fourcc)).arg(at);
            return false;
        }
        // A list's body opens with a 4-byte type, so its children start 12 bytes after the list
        // does. A list shorter than 4 bytes fails too: the nested walk then begins past its end
        // and the final comparison is false.
        if ((fourcc == "LIST" || fourcc == "RIFF") && !listLengthsAddUp(data, at + 12, bodyEnd, where))
            return false;
        // RIFF pads odd bodies to an even offset without counting the pad byte in the chunk's
        // length. A chunk at 100 with length 5 ends at 113, and the next one starts at 114.
        at = bodyEnd + (length % 2);
    }
    // If a parent did not count its last child's pad byte, the position ends one past the end and
    // the walk fails with no message set.
    return at == end;
}

using FixtureBuilder = Drawing (*)();

class WrittenFile : public ::testing::TestWithParam<FixtureBuilder>
{};

TEST_P(WrittenFile, IsAWellFormedCorelDrawTwelveRiff)
{
    QString error;
    const QByteArray bytes = CdrWriter::toBytes(GetParam()(), &error);
    // A refused drawing yields an empty array, so the test stops here and shows the writer's
    // reason.
    ASSERT_GE(bytes.size(), 12) << error.toStdString();
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("CDRC"));
    // The RIFF length leaves out its own 8-byte header: a file of 1000 bytes must say 992.
    EXPECT_EQ(qsizetype(qFromLittleEndian<quint32>(bytes.constData() + 4)), bytes.size() - 8);
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("vrsn"));
    // The first chunk starts at 12 with its code and takes its length at 16, so its body begins at
    // 20.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 20), 1200);
    QString where;
    // Starts at the first child, since the outer header was checked above.
    EXPECT_TRUE(listLengthsAddUp(bytes, 12, bytes.size(), &where)) << where.toStdString();
}

TEST_P(WrittenFile, IsTheSameEveryTime)
{
    QString error;
    // The fixture is built anew for each side, so a difference between two builds would show as
    // well as one between two writes.
    EXPECT_EQ(CdrWriter::toBytes(GetParam()(), &error), CdrWriter::toBytes(GetParam()(), &error));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenFile,
                         ::testing::Values(&fixtures::pagesOfSizes, &fixtures::textRuns, &fixtures::bitmap,
                                           &fixtures::groupOfTwo, &fixtures::dashedArrowLine, &fixtures::bitmapFill));

TEST(WriteFile, ReplacesAnExistingFileOnlyWithACompleteOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    // Must succeed, or there would be no earlier content to compare with.
    ASSERT_TRUE(CdrWriter::writeFile(fixtures::solidRectangle(), path, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A drawing without pages is refused, and the file already at this path must survive that.
    EXPECT_FALSE(CdrWriter::writeFile(Drawing{}, path, &error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(WriteFile, ReportsAFolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither folder exists and the write is expected to fail, so writeFile() must not create
    // missing folders.
    const QString path = dir.filePath(QStringLiteral("missing/folder/drawing.cdr"));
    QString error;
    EXPECT_FALSE(CdrWriter::writeFile(fixtures::solidRectangle(), path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

TEST(WriteFile, FullDiskLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    // Preset to the failing value, so the check below passes only if writeFile() really returned
    // false. It is declared outside the block because the size limit should cover the write and
    // not the checks.
    bool written = true;
    {
        ::tessaly::test::FileSizeLimit full(64);
        written = CdrWriter::writeFile(fixtures::solidRectangle(), path, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // Hidden files are listed too, so a temporary file whose name starts with a dot would also
    // count as left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace

} // namespace tessaly::cdrgen::test
