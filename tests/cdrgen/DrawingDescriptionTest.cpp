// The tessaly-cdrgen description language: what each command builds, how
// mistakes are reported, and the command-line program end to end.

#include "tests/cdrgen/RecordingDrawingInterface.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingDescriptionParser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <ostream>
#include <string>

namespace tessaly::cdrgen::test {

namespace {

// Loads images from a fixed table instead of files.
bool tableLoader(const QString &fileName, Image *image, QString *error)
{
    // The reason set here is what the ImageThatCannotBeLoaded row expects to find at the end of
    // the parser's own message.
    if (fileName != QLatin1String("tile.ppm")) {
        *error = QStringLiteral("no such file");
        return false;
    }
    image->width = 1;
    image->height = 1;
    // One pixel of three bytes, which matches the 1 by 1 size.
    image->rgb = {1, 2, 3};
    return true;
}

// Makes a new parser for each call, so no case can depend on what an earlier one parsed.
bool parse(const char *description, Drawing *drawing, QString *error)
{
    return DrawingDescriptionParser(&tableLoader).parse(QString::fromUtf8(description), drawing, error);
}

// Gives the shapes of the last layer on the last page. The drawing must have a page with a layer,
// as back() on an empty vector is undefined, and the reference is valid only while the drawing
// lives.
const std::vector<Shape> &shapesOf(const Drawing &drawing)
{
    return drawing.pages.back().layers.back().shapes;
}

// check runs only after the description has parsed without error, so it may take for granted that
// a drawing was built.
struct ValidCase
{
    const char *name;
    const char *description;
    void (*check)(const Drawing &);
};

void PrintTo(const ValidCase &row, std::ostream *out)
{
    *out << row.name;
}

const ValidCase validCases[] = {
    {"PagesInOrder", "page 100 50\n\npage 30.5 40\n",
     [](const Drawing &d) {
         // ASSERT returns from this lambda before the indexing below can go past the end. It works
         // here because the lambda returns void.
         ASSERT_EQ(d.pages.size(), 2u);
         EXPECT_DOUBLE_EQ(d.pages[0].widthMm, 100);
         EXPECT_DOUBLE_EQ(d.pages[0].heightMm, 50);
         EXPECT_DOUBLE_EQ(d.pages[1].widthMm, 30.5);
     }},
    {"CommentsAndBlankLinesAreIgnored", "# heading\n   \npage 10 10\n  # indented comment\nrect 1 1 2 2\n",
     [](const Drawing &d) { EXPECT_EQ(shapesOf(d).size(), 1u); }},
    {"ShapesTakeTheCurrentFillAndOutline",
     "page 100 100\nfill #102030 opacity 0.25\noutline 0.7 #a0b0c0 dash 3,1 cap square join bevel arrow both\nrect 1 2 "
     "3 4\nfill none\noutline none\nellipse 50 50 10 5\n",
     [](const Drawing &d) {
         // Fill and outline are state that later shapes pick up. The rectangle keeps the values in
         // force when it was made, even though both are set to none before the ellipse.
         const auto &shapes = shapesOf(d);
         ASSERT_EQ(shapes.size(), 2u);
         EXPECT_EQ(shapes[0].fill.kind, Fill::Kind::Solid);
         EXPECT_EQ(shapes[0].fill.color, (Rgb{0x10, 0x20, 0x30}));
         EXPECT_DOUBLE_EQ(shapes[0].fill.opacity, 0.25);
         EXPECT_TRUE(shapes[0].outline.visible);
         EXPECT_DOUBLE_EQ(shapes[0].outline.widthMm, 0.7);
         EXPECT_EQ(shapes[0].outline.dashes, (std::vector<int>{3, 1}));
         EXPECT_EQ(shapes[0].outline.cap, Outline::Cap::Square);
         EXPECT_EQ(shapes[0].outline.join, Outline::Join::Bevel);
         EXPECT_TRUE(shapes[0].outline.arrowAtStart && shapes[0].outline.arrowAtEnd);
         EXPECT_EQ(shapes[1].fill.kind, Fill::Kind::None);
         EXPECT_FALSE(shapes[1].outline.visible);
         // An ellipse is described by its centre and radii but stored as a box: x is 50 - 10 = 40
         // and the height is 2 * 5 = 10.
         EXPECT_DOUBLE_EQ(shapes[1].x, 40);
         EXPECT_DOUBLE_EQ(shapes[1].height, 10);
     }},
    {"GradientStopsSpreadEvenlyUnlessPlaced",
     "page 10 10\nfill linear 45 #ff0000 30:#00ff00 #0000ff #ffffff\nrect 0 0 1 1\nfill radial #000000 #ffffff\nrect 0 "
     "0 1 1\n",
     [](const Drawing &d) {
         const auto &shapes = shapesOf(d);
         ASSERT_EQ(shapes.size(), 2u);
         EXPECT_EQ(shapes[0].fill.kind, Fill::Kind::Linear);
         EXPECT_DOUBLE_EQ(shapes[0].fill.angleDegrees, 45);
         ASSERT_EQ(shapes[0].fill.stops.size(), 4u);
         EXPECT_EQ(shapes[0].fill.stops[0].positionPercent, 0);
         EXPECT_EQ(shapes[0].fill.stops[1].positionPercent, 30);
         // Unplaced colours are spread by their index over the whole range: the third of four sits
         // at 2/3 of 100, rounded to 67. The stop placed at 30 does not shift it; spacing it
         // between its neighbours at 30 and 100 would give 65.
         EXPECT_EQ(shapes[0].fill.stops[2].positionPercent, 67);
         EXPECT_EQ(shapes[0].fill.stops[3].positionPercent, 100);
         EXPECT_EQ(shapes[1].fill.kind, Fill::Kind::Radial);
     }},
    {"GroupsNest", "page 10 10\ngroup\nrect 0 0 1 1\ngroup\nellipse 5 5 1 1\nend\nend\nrect 2 2 1 1\n",
     [](const Drawing &d) {
         // Two shapes at the top level: the outer group, and the rectangle that follows the second
         // "end". The inner group comes after the first rectangle among the outer group's
         // children.
         const auto &shapes = shapesOf(d);
         ASSERT_EQ(shapes.size(), 2u);
         ASSERT_EQ(shapes[0].kind, Shape::Kind::Group);
         ASSERT_EQ(shapes[0].children.size(), 2u);
         EXPECT_EQ(shapes[0].children[1].kind, Shape::Kind::Group);
         EXPECT_EQ(shapes[0].children[1].children.size(), 1u);
     }},
    {"LayersAreNamed", "page 10 10\nlayer Back\nrect 0 0 1 1\nlayer Front\nrect 0 0 1 1\n",
     [](const Drawing &d) {
         // Exactly two, so naming a layer straight after the page must not leave an unnamed one in
         // front of it.
         ASSERT_EQ(d.pages[0].layers.size(), 2u);
         EXPECT_EQ(d.pages[0].layers[0].name, "Back");
         EXPECT_EQ(d.pages[0].layers[1].name, "Front");
     }},
    {"PathCommands", "page 10 10\npath M 1 2 L 3 4 C 5 6 7 8 9 10 Z M 0 0 L 1 1\n",
     [](const Drawing &d) {
         const auto &path = shapesOf(d).at(0).path;
         // Six commands give five nodes, because Z adds none of its own: it marks the node before
         // it as closing the subpath. For C the order is first control point, second control
         // point, end point, so the second one is 7 8.
         ASSERT_EQ(path.size(), 5u);
         EXPECT_EQ(path[2].kind, PathNode::Kind::Cubic);
         EXPECT_DOUBLE_EQ(path[2].control2.y, 8);
         EXPECT_TRUE(path[2].closesSubpath);
         EXPECT_EQ(path[3].kind, PathNode::Kind::Move);
         EXPECT_FALSE(path[4].closesSubpath);
     }},
    {"TextRunsWithQuotesAndEscapes",
     "page 10 10\ntext 1 2 run \"DejaVu Sans\" 12 #112233 \"say \\\"hi\\\"\\nthere\" run Serif 8 #ffffff x\n",
     [](const Drawing &d) {
         // The C++ literal doubles the backslashes; the parser itself sees \" and \n inside the
         // quotes and turns them into a quote and a line break. Quotes let the font name contain a
         // space, while a single word such as Serif or x needs none.
         const auto &runs = shapesOf(d).at(0).runs;
         ASSERT_EQ(runs.size(), 2u);
         EXPECT_EQ(runs[0].font, "DejaVu Sans");
         EXPECT_EQ(runs[0].text, "say \"hi\"\nthere");
         EXPECT_EQ(runs[0].color, (Rgb{0x11, 0x22, 0x33}));
         EXPECT_EQ(runs[1].font, "Serif");
         EXPECT_DOUBLE_EQ(runs[1].sizePoints, 8);
     }},
    {"FrameOfParagraphs",
     "page 100 100\nframe 5 6 40 30 paragraph center run Sans 12 #112233 \"one\\ntwo\" run Serif 9 #000000 x"
     " paragraph right run Sans 10 #ffffff y paragraph justify run Sans 10 #ffffff z paragraph left run Sans 8 "
     "#000000 w\n",
     [](const Drawing &d) {
         const Shape &frame = shapesOf(d).at(0);
         ASSERT_EQ(frame.kind, Shape::Kind::ParagraphText);
         EXPECT_DOUBLE_EQ(frame.x, 5);
         EXPECT_DOUBLE_EQ(frame.y, 6);
         EXPECT_DOUBLE_EQ(frame.width, 40);
         EXPECT_DOUBLE_EQ(frame.height, 30);
         // Each "paragraph" takes the runs that follow it, up to the next "paragraph". The line
         // break inside "one\ntwo" stays in its run's text and does not start a fifth paragraph.
         ASSERT_EQ(frame.paragraphs.size(), 4u);
         EXPECT_EQ(frame.paragraphs[0].alignment, TextParagraph::Alignment::Centre);
         ASSERT_EQ(frame.paragraphs[0].runs.size(), 2u);
         EXPECT_EQ(frame.paragraphs[0].runs[0].text, "one\ntwo");
         EXPECT_EQ(frame.paragraphs[0].runs[1].font, "Serif");
         EXPECT_EQ(frame.paragraphs[1].alignment, TextParagraph::Alignment::Right);
         EXPECT_EQ(frame.paragraphs[2].alignment, TextParagraph::Alignment::Justify);
         EXPECT_EQ(frame.paragraphs[3].alignment, TextParagraph::Alignment::Left);
         EXPECT_EQ(frame.paragraphs[3].runs.at(0).text, "w");
     }},
    {"RadiusAndRotation", "page 10 10\nrect 1 1 8 4 radius 1.5 rotate 30\nellipse 5 5 2 1 rotate -45\n",
     [](const Drawing &d) {
         const auto &shapes = shapesOf(d);
         // No size check is needed first: at() throws when a shape is missing, and gtest reports
         // that as a failure.
         EXPECT_DOUBLE_EQ(shapes.at(0).cornerRadius, 1.5);
         EXPECT_DOUBLE_EQ(shapes.at(0).rotationDegrees, 30);
         EXPECT_DOUBLE_EQ(shapes.at(1).rotationDegrees, -45);
     }},
    {"ImagesForBitmapsAndFills",
     "page 10 10\nimage tile tile.ppm\nbitmap tile 1 1 4 4\nfill bitmap tile 2 3\nrect 0 0 5 5\n",
     [](const Drawing &d) {
         // The bitmap shape and the fill name the same image, which must be stored once and shared
         // by index.
         ASSERT_EQ(d.images.size(), 1u);
         const auto &shapes = shapesOf(d);
         EXPECT_EQ(shapes.at(0).kind, Shape::Kind::Bitmap);
         EXPECT_EQ(shapes.at(0).imageIndex, 0);
         EXPECT_EQ(shapes.at(1).fill.kind, Fill::Kind::Bitmap);
         // The two numbers after the image name are the tile's width and height, so 2 3 gives a
         // height of 3.
         EXPECT_DOUBLE_EQ(shapes.at(1).fill.tileHeightMm, 3);
     }},
};

class ValidDescription : public ::testing::TestWithParam<ValidCase>
{};

TEST_P(ValidDescription, BuildsTheDrawing)
{
    Drawing drawing;
    QString error;
    // Has to stop the test on failure, because the checks go straight to the last page, which an
    // unparsed drawing lacks.
    ASSERT_TRUE(parse(GetParam().description, &drawing, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    GetParam().check(drawing);
}

INSTANTIATE_TEST_SUITE_P(Language, ValidDescription, ::testing::ValuesIn(validCases),
                         [](const ::testing::TestParamInfo<ValidCase> &info) { return std::string(info.param.name); });

// The expected text is matched as a fragment, so a row can pin as much or as little of the message
// as it needs.
struct InvalidCase
{
    const char *name;
    const char *description;
    const char *expectedInError; // the line number and a word of the reason
};

void PrintTo(const InvalidCase &row, std::ostream *out)
{
    *out << row.name;
}

const std::string tooDeeplyNested =
    "page 10 10\n" + QByteArray("group\n").repeated(CdrWriter::MaxGroupDepth + 1).toStdString();

// Faults that concern the description as a whole, such as a group left open or no page at all, are
// matched without a line number. The other rows name the line as well as the reason.
const InvalidCase invalidCases[] = {
    {"GroupsNestedTooDeep", tooDeeplyNested.c_str(), "line 10002: groups nest at most 10000 deep"},
    {"UnknownCommand", "page 10 10\ncircle 1 2 3\n", "line 2: unknown command \"circle\""},
    {"NotANumber", "page 10 ten\n", "line 1: page height must be a number"},
    {"BadColour", "page 10 10\nfill #12345\n", "line 2: fill colour must be a colour"},
    {"UnterminatedQuote", "page 10 10\ntext 1 1 run Sans 12 #000000 \"open\n", "line 2: unterminated"},
    {"EndWithoutGroup", "page 10 10\nend\n", "line 2: \"end\" without an open group"},
    {"GroupLeftOpen", "page 10 10\ngroup\nrect 0 0 1 1\n", "still open"},
    {"NoPage", "# nothing\n", "no page"},
    {"NegativeRadius", "page 10 10\nrect 0 0 5 5 radius -1\n", "line 2: a rectangle needs a positive size"},
    {"UnknownImage", "page 10 10\nbitmap nope 0 0 1 1\n", "line 2: no image named \"nope\""},
    {"ImageThatCannotBeLoaded", "page 10 10\nimage a missing.ppm\n",
     "line 2: cannot read image \"missing.ppm\": no such file"},
    {"PathWithoutMove", "page 10 10\npath L 1 1 L 2 2\n", "line 2: a path starts with M"},
    {"UnknownPathCommand", "page 10 10\npath M 0 0 Q 1 1 2 2\n", "line 2: unknown path command \"Q\""},
    {"UnknownOutlineOption", "page 10 10\noutline 1 #000000 style dotted\n",
     "line 2: unknown outline option \"style\""},
    {"TrailingWord", "page 10 10\nellipse 1 1 1 1 extra\n", "line 2: unexpected \"extra\""},
    {"OneColourGradient", "page 10 10\nfill linear 0 #ffffff\n", "line 2: a gradient needs at least two colours"},
    {"HugePage", "page 9000 10\n", "line 1: page sides run"},
    {"TextWithoutRun", "page 10 10\ntext 1 1\n", "line 2: a text needs at least one run"},
    {"TextWithAStrayWord", "page 10 10\ntext 1 1 run Sans 12 #000000 a stray\n",
     "line 2: text runs start with \"run\""},
    {"FrameWithoutParagraph", "page 10 10\nframe 1 1 5 5\n", "line 2: a frame needs at least one paragraph"},
    {"FrameOfNoWidth", "page 10 10\nframe 1 1 0 5 paragraph left run Sans 12 #000000 a\n",
     "line 2: a frame needs a positive width and height"},
    {"ParagraphWithoutRun", "page 10 10\nframe 1 1 5 5 paragraph left paragraph left run Sans 12 #000000 a\n",
     "line 2: text runs start with \"run\""},
    {"UnknownAlignment", "page 10 10\nframe 1 1 5 5 paragraph middle run Sans 12 #000000 a\n",
     "line 2: a paragraph is aligned left, center, right or justify, not \"middle\""},
    {"RunsBeforeAParagraph", "page 10 10\nframe 1 1 5 5 run Sans 12 #000000 a\n",
     "line 2: frame paragraphs start with \"paragraph\""},
};

class InvalidDescription : public ::testing::TestWithParam<InvalidCase>
{};

TEST_P(InvalidDescription, NamesTheLineAndLeavesTheDrawingAlone)
{
    Drawing drawing;
    drawing.pages.resize(7);
    QString error;
    EXPECT_FALSE(parse(GetParam().description, &drawing, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().expectedInError))) << error.toStdString();
    EXPECT_EQ(drawing.pages.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Language, InvalidDescription, ::testing::ValuesIn(invalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase> &info) {
                             return std::string(info.param.name);
                         });

// Literal bytes, including any zero bytes, without the terminating NUL.
template<std::size_t N>
QByteArray literal(const char (&text)[N])
{
    // Taking the array by reference keeps its length N, which includes the terminator: "P6" has N
    // = 3 and gives 2 bytes. Measuring the text as a C string would stop at the first zero byte,
    // as in the pixels of the SixteenBit case.
    return QByteArray(text, qsizetype(N - 1));
}

// Holds a byte array rather than a C string, because pixel data may contain zero bytes.
struct PpmCase
{
    const char *name;
    QByteArray bytes;
    bool valid;
};

void PrintTo(const PpmCase &row, std::ostream *out)
{
    *out << row.name;
}

class PpmPicture : public ::testing::TestWithParam<PpmCase>
{};

TEST_P(PpmPicture, IsReadOrRefused)
{
    Image image;
    QString error;
    const bool read = DrawingDescriptionParser::readPpm(GetParam().bytes, &image, &error);
    // Covers both directions, a good file refused and a bad one accepted, so the code below can
    // rely on the outcome.
    ASSERT_EQ(read, GetParam().valid) << error.toStdString();
    if (!read) {
        EXPECT_FALSE(error.isEmpty());
        // A refusal must leave no pixels behind, not even those that a truncated file did supply.
        EXPECT_TRUE(image.rgb.empty());
        return;
    }
    // The pixels are the bytes after the header, in order.
    const QByteArray pixels = GetParam().bytes.right(qsizetype(image.width) * image.height * 3);
    // TwoByOne needs 2 * 1 * 3 = 6 bytes, the last six of the file. Comparing whole arrays also
    // catches a pixel buffer of the wrong length.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(image.rgb.data()), qsizetype(image.rgb.size())), pixels);
}

// The good rows show that header fields may be split by spaces or line breaks and that a comment
// may stand between them. Truncated promises 2 * 2 * 3 = 12 bytes but has 3, and SixteenBit is
// refused for its maximum value although its data is complete.
INSTANTIATE_TEST_SUITE_P(
    Reader, PpmPicture,
    ::testing::Values(PpmCase{"TwoByOne", literal("P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06"), true},
                      PpmCase{"HeaderComment", literal("P6 # made by hand\n1 1 255\n\xff\x00\x7f"), true},
                      PpmCase{"AsciiPpm", literal("P3\n1 1\n255\n1 2 3\n"), false},
                      PpmCase{"SixteenBit", literal("P6\n1 1\n65535\n\x00\x01\x00\x02\x00\x03"), false},
                      PpmCase{"Truncated", literal("P6\n2 2\n255\n\x01\x02\x03"), false},
                      PpmCase{"ZeroWidth", literal("P6\n0 2\n255\n"), false}, PpmCase{"Empty", QByteArray(), false}),
    [](const ::testing::TestParamInfo<PpmCase> &info) { return std::string(info.param.name); });

TEST(DescriptionHelp, ListsEveryCommand)
{
    const QString help = DrawingDescriptionParser::descriptionHelp();
    // The two spaces in front and the one behind tie the search to an indented list entry, so a
    // command merely mentioned in a sentence does not count. The list is kept by hand, and a new
    // command is checked only once it is added here.
    for (const char *command :
         {"page", "layer", "group", "fill", "outline", "image", "rect", "ellipse", "path", "text", "bitmap"})
        EXPECT_TRUE(help.contains(QStringLiteral("  %1 ").arg(QLatin1String(command)))) << command;
}

// The command-line program over the committed description.
QString fixturePath()
{
    // The macro has to be a string literal, because it is joined to the file name by literal
    // concatenation.
    return QStringLiteral(TESSALY_CDRGEN_FIXTURES "/poster.cdrdesc");
}

// Runs the real program, then reads its output with libcdr, so writer and reader are checked
// against each other and not just against our own code.
TEST(CdrgenTool, WritesADrawingLibcdrReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("poster.cdr"));
    QProcess tool;
    tool.start(QStringLiteral(TESSALY_CDRGEN_PATH), {fixturePath(), output});
    // Waits up to 60 seconds. The result is also false if the program could not be started, so the
    // exit code below is read only after a real run.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QFile description(fixturePath());
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    // Parses the same description in this process to learn how many pages to expect. Images come
    // from the table loader, so the poster may use none but tile.ppm.
    Drawing expected;
    QString error;
    ASSERT_TRUE(
        DrawingDescriptionParser(&tableLoader).parse(QString::fromUtf8(description.readAll()), &expected, &error))
        << error.toStdString();

    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    RecordingDrawingInterface recorder;
    ASSERT_TRUE(parseWithLibcdr(written.readAll(), &recorder));
    EXPECT_EQ(recorder.callsNamed("startPage").size(), expected.pages.size());
    // The two texts and the frame each count as one text object. This and the two counts below are
    // fixed numbers taken from the poster, so a change to its texts, paragraphs or groups must be
    // matched here.
    EXPECT_EQ(recorder.callsNamed("startTextObject").size(), 3u);
    EXPECT_EQ(recorder.callsNamed("openParagraph").size(), 4u); // two texts, and the frame's two paragraphs
    EXPECT_EQ(recorder.callsNamed("startLayer").size(), 1u); // the one group
}

// The description is a function, so the long input of the nested case is put together only when
// its test runs.
struct FaultyToolInput
{
    const char *name;
    std::function<QByteArray()> description;
    const char *expectedInError;
};

void PrintTo(const FaultyToolInput &row, std::ostream *out)
{
    *out << row.name;
}

class CdrgenToolRefuses : public ::testing::TestWithParam<FaultyToolInput>
{};

TEST_P(CdrgenToolRefuses, ReportsTheFaultyLineAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("bad.cdrdesc"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().description());
    // Closing flushes the text to disk before the program opens it.
    file.close();
    const QString output = dir.filePath(QStringLiteral("bad.cdr"));
    QProcess tool;
    tool.start(QStringLiteral(TESSALY_CDRGEN_PATH), {input, output});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Tells a crash from a refusal: a program killed by a stack overflow does not exit normally,
    // whatever its exit code looks like.
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    const QByteArray errorOutput = tool.readAllStandardError();
    EXPECT_TRUE(errorOutput.contains(GetParam().expectedInError)) << errorOutput.toStdString();
    // The program must find the fault before it creates any output.
    EXPECT_FALSE(QFile::exists(output));
}

// In the nested row the groups are all closed again and hold a valid rectangle, so their depth is
// the only possible complaint. The line number follows as in the parser's own case: one page line,
// then the 10001st group.
INSTANTIATE_TEST_SUITE_P(CdrgenTool, CdrgenToolRefuses,
                         ::testing::Values(FaultyToolInput{"BadNumber",
                                                           [] { return QByteArray("page 10 10\nrect 1 1 oops 2\n"); },
                                                           "line 2"},
                                           // Once a stack overflow: descriptions come from others too.
                                           FaultyToolInput{"GroupsNested30000Deep",
                                                           [] {
                                                               return "page 10 10\n"
                                                                   + QByteArray("group\n").repeated(30000)
                                                                   + "rect 1 1 2 2\n"
                                                                   + QByteArray("end\n").repeated(30000);
                                                           },
                                                           "line 10002: groups nest at most 10000 deep"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace tessaly::cdrgen::test
