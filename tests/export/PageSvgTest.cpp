/*
 * Checks three things PageSvg does with the text of a page: cutting out a standalone svg element,
 * dropping text nodes made of line breaks, and reading the page size. The tests run over tables of
 * named rows, and the name becomes the end of the test's name. The first group judges the result
 * with an XML reader. The other two use a renderer as referee: SvgRasterizer must draw the same
 * picture before and after the filter, and RsvgDocument must report the same size.
 */
#include "export/PageSvg.h"

#include "export/RsvgDocument.h"
#include "tools/thumbnailer/SvgRasterizer.h"

#include <QDir>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using tessaly::PageSvg;
using tessaly::SvgRasterizer;

namespace {

const QByteArray SvgNamespace = "http://www.w3.org/2000/svg";

// The attributes land directly before width, so a caller that passes some must end them with a
// space. The tag leaves the svg prefix undeclared unless the caller adds it, although PageBody
// uses that prefix.
QByteArray rootStartTag(const QByteArray &attributes = QByteArray())
{
    return "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        + attributes + "width=\"612.0000\" height=\"792.0000\" >\n";
}

// Holds the closing tag for rootStartTag() and is not well formed by itself. Its g and path plus
// the root make the four elements that the test counts.
const QByteArray PageBody =
    "<svg:g id=\"rootGroup\">\n<g id=\"Layer1000\" >\n"
    "<path d=\"M1,1 L10,10\" style=\"stroke: #000000; \"/>\n</g>\n</svg:g>\n</svg>\n";
// Comes after the root's closing tag in the rows. XML allows one top-level element, so a page that
// kept this block would not parse.
const QByteArray ScriptBlock = "<svg:script><![CDATA[\nvar b = 1;\n]]></svg:script>\n";

struct Row
{
    const char *name;
    QByteArray pageText;
};

// GoogleTest finds this overload by the type of the row and prints the name in place of the bytes
// of the whole struct.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class StandalonePages : public ::testing::TestWithParam<Row>
{};

TEST_P(StandalonePages, AreOneWellFormedSvgElementWithoutTheScript)
{
    const QByteArray svg = PageSvg::standalone(GetParam().pageText);
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_TRUE(svg.startsWith("<svg "));
    EXPECT_TRUE(svg.endsWith("</svg>"));
    EXPECT_FALSE(svg.contains("script"));
    // Exactly one, whether the page brought the declaration along or not. None would leave svg:g
    // without a namespace, and a second one would be a duplicate attribute, which XML forbids.
    EXPECT_EQ(svg.count("xmlns:svg="), 1);

    QXmlStreamReader reader(svg);
    int svgElements = 0;
    // atEnd() also becomes true on a parse error, so broken text ends the loop early. Only the
    // hasError() check below tells the two endings apart.
    while (!reader.atEnd()) {
        reader.readNext();
        // Compares the namespace and not the prefix, so that svg:g and path both count.
        if (reader.isStartElement() && reader.namespaceUri() == QLatin1String(SvgNamespace))
            ++svgElements;
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    // svg, svg:g, g and path: every element is an SVG element.
    EXPECT_EQ(svgElements, 4);
}

// GoogleTest accepts only letters, digits and underscores in the names that the last argument
// returns, so row names are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Pages, StandalonePages,
    ::testing::Values(Row{"usualPage", rootStartTag() + PageBody + ScriptBlock},
                      Row{"prefixAlreadyDeclared",
                          rootStartTag("xmlns:svg=\"http://www.w3.org/2000/svg\" ") + PageBody + ScriptBlock},
                      // Shapes drawn before the first page header land before it.
                      Row{"textBeforeTheRoot", "<path d=\"M0,0\"/>\n" + rootStartTag() + PageBody + ScriptBlock},
                      Row{"noScript", rootStartTag() + PageBody}),
    [](const auto &info) { return std::string(info.param.name); });

class NotPages : public ::testing::TestWithParam<Row>
{};

TEST_P(NotPages, GiveNothing)
{
    // Text without a complete root gives an empty result, not an error and not a partial element.
    EXPECT_TRUE(PageSvg::standalone(GetParam().pageText).isEmpty());
}

// A closing tag without a root and a root without a closing tag are both covered: each is only
// half of what standalone() needs.
INSTANTIATE_TEST_SUITE_P(NotPages, NotPages,
                         ::testing::Values(Row{"empty", QByteArray()}, Row{"onlyTheScript", ScriptBlock},
                                           Row{"groupWithoutRoot", "<svg:g id=\"rootGroup\">\n</svg:g>\n</svg>\n"},
                                           Row{"rootNeverClosed", rootStartTag() + "<svg:g id=\"rootGroup\">\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Text nodes of line breaks alone go; nothing a renderer shows changes.
struct BreaksRow
{
    const char *name;
    QByteArray text;     // the content of a text element
    QByteArray expected; // the same content once filtered
};

void PrintTo(const BreaksRow &row, std::ostream *out)
{
    *out << row.name;
}

// A page holding one text element; `between` stands between its tags.
QByteArray textPage(const QByteArray &textContent, const QByteArray &between)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"60\">" + between
        + "<text x=\"5\" y=\"45\">" + textContent + "</text>" + between + "</svg>";
}

class LineBreakNodes : public ::testing::TestWithParam<BreaksRow>
{};

TEST_P(LineBreakNodes, GoWithoutChangingThePicture)
{
    const BreaksRow &row = GetParam();
    // The page has a line break on both sides of the text element, while the expected page has
    // none. Each row thereby also tests nodes outside the text element.
    const QByteArray page = textPage(row.text, "\n");
    const QByteArray filtered = PageSvg::withoutLineBreakNodes(page);
    // The line breaks around the text element's own tags are whole nodes too.
    EXPECT_EQ(filtered, textPage(row.expected, QByteArray()));

    QString error;
    const QImage before = SvgRasterizer::render(page, QDir::tempPath(), 300, &error);
    ASSERT_FALSE(before.isNull()) << qPrintable(error);
    const QImage after = SvgRasterizer::render(filtered, QDir::tempPath(), 300, &error);
    ASSERT_FALSE(after.isNull()) << qPrintable(error);
    // QImage compares the pixels, so a word space lost or gained by the filter would show up here
    // as shifted letters.
    EXPECT_EQ(after, before);
}

const QByteArray Span1 = "<tspan font-family=\"DejaVu Sans\" font-size=\"30\" fill=\"#d62828\" >";
const QByteArray Span2 = "<tspan font-family=\"DejaVu Serif\" font-size=\"30\" fill=\"#003049\" >";

// A node goes only if it holds nothing but line breaks. In "windowsBreaks" the double break
// between the spans is dropped, but the one before AB stays, because it belongs to the same text
// node as the letters. In "spaceBetweenSpans" a single space keeps the whole node, its line break
// included.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakNodes,
    ::testing::Values(
        // As the page writer writes a run in two styles.
        BreaksRow{"betweenTheTags", "\n" + Span1 + "\nFORM</tspan>\n" + Span2 + "\nCOLOUR</tspan>\n",
                  Span1 + "\nFORM</tspan>" + Span2 + "\nCOLOUR</tspan>"},
        BreaksRow{"windowsBreaks", "\r\n" + Span1 + "\r\nAB</tspan>\r\n\r\n" + Span2 + "CD</tspan>\r\n",
                  Span1 + "\r\nAB</tspan>" + Span2 + "CD</tspan>"},
        // A space between spans is a word space and stays.
        BreaksRow{"spaceBetweenSpans", Span1 + "AB</tspan> \n" + Span2 + "CD</tspan>",
                  Span1 + "AB</tspan> \n" + Span2 + "CD</tspan>"},
        BreaksRow{"breaksInsideText", Span1 + "\nA\nB\n</tspan>", Span1 + "\nA\nB\n</tspan>"},
        BreaksRow{"noSpans", "\nplain words\n", "\nplain words\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The size SVG export writes is the size librsvg reads, without librsvg.
struct SizeRow
{
    const char *name;
    QByteArray startTag;
    bool hasSize;
};

void PrintTo(const SizeRow &row, std::ostream *out)
{
    *out << row.name;
}

class PagePointSizes : public ::testing::TestWithParam<SizeRow>
{};

TEST_P(PagePointSizes, AgreeWithLibrsvg)
{
    const SizeRow &row = GetParam();
    // The closing tag must repeat the root's prefix, or the page would not be well formed and
    // librsvg could not load it.
    const QByteArray closing = row.startTag.startsWith("<svg:") ? "</svg:svg>" : "</svg>";
    // The rect has a width and height of its own. They must not be taken for the page's, least of
    // all in the row whose root has no height.
    const QByteArray page = row.startTag + "<rect width=\"10\" height=\"10\" stroke-width=\"3\"/>" + closing;
    const std::optional<QSizeF> ours = PageSvg::pointSize(page);
    tessaly::RsvgDocument document;
    QString error;
    ASSERT_TRUE(document.load(page, QDir::tempPath(), &error)) << qPrintable(error);
    const std::optional<QSizeF> theirs = document.size();
    // Both sides are compared with the row and not just with each other, so two missing sizes
    // can't pass as agreement. The asserts also guard the dereferences below.
    ASSERT_EQ(ours.has_value(), row.hasSize);
    ASSERT_EQ(theirs.has_value(), row.hasSize);
    if (row.hasSize) {
        // librsvg reads lengths in single precision.
        EXPECT_NEAR(ours->width(), theirs->width(), 1e-3 * theirs->width());
        // The tolerance grows with the size: a thousandth of the length, about 0.6 for a length of
        // 600.
        EXPECT_NEAR(ours->height(), theirs->height(), 1e-3 * theirs->height());
    }
}

// The units are mixed within a row to show that each length is converted by itself. At 72 points
// to the inch, 210mm is 595.28 points and 29.7cm is 841.89. In the single-quoted row, stroke-width
// stands before width and must not be mistaken for it.
INSTANTIATE_TEST_SUITE_P(
    Roots, PagePointSizes,
    ::testing::Values(
        SizeRow{"plainNumbers", rootStartTag(), true},
        SizeRow{"inches", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"11.69in\" height=\"8.27in\">", true},
        SizeRow{"millimetresAndCentimetres",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"29.7cm\">", true},
        SizeRow{"pointsPicasPixelsSingleQuotes",
                "<svg xmlns='http://www.w3.org/2000/svg' stroke-width='9' width='100pt' height='10pc'>", true},
        SizeRow{"prefixedRoot", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" height = \"50px\" width=\"70\">",
                true},
        SizeRow{"percentages", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\">", false},
        SizeRow{"heightMissing", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\">", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
