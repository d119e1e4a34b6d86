/*
 * Runs the SVG writer and lets an XML reader judge its pages once they are joined into the XHTML
 * document that shows them. drawHostilePage drives a writer with one text in many properties and
 * with numbers that are not finite, wrapAsXhtml joins the collected pages, and parse flattens the
 * result into lists the tests compare. The parameterised test draws that page twice, once with an
 * ordinary text, and expects the same sequence of elements. Later tests reuse the page for
 * prefixes and numbers, and the last one sends drawings from a corpus directory through libcdr,
 * with TMPDIR redirected so that bitmap files can be counted.
 */
#include "WriterHarness.h"

#include "conversion/TMPManager.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tessaly {
namespace {

using librevenge::RVNGPropertyList;
using test::children;
using test::generic;
using test::inch;
using test::props;
using test::text;

// The XHTML document the pages are shown in, page comments included.
QByteArray wrapAsXhtml(const librevenge::RVNGStringVector &pages)
{
    // The svg prefix has to be declared on this root: the script block that ends a page uses it
    // and stands after the closing svg tag, outside the page's own elements. Without the
    // declaration the reader would stop at an undeclared prefix.
    QByteArray xhtml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
        "<body>\n"
        "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";
    for (unsigned i = 0; i < pages.size(); ++i) {
        // Separators go only between pages, so three pages get two and a single page gets none.
        if (i != 0)
            xhtml += "<hr/>\n";
        // The XML declaration and the document type of a page are kept inside a comment, because
        // XML allows a declaration only at the very start and a document type only before the root
        // element. Uncommented, either would end the parse.
        xhtml +=
            "<!-- \n<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n "
            "-->\n";
        // The page goes in as written, without escaping, so a mistake in the writer's own escaping
        // reaches the reader.
        xhtml += pages[i].cstr();
        xhtml += '\n';
    }
    xhtml += "</body>\n</html>\n";
    return xhtml;
}

// After an error the other fields hold only what was read before it, so comparisons of them mean
// something only when error is empty.
struct ParsedDocument
{
    QString error;
    // Namespace, a bar and the local name: the prefix is left out, so a prefixed and an unprefixed
    // element of the same namespace compare equal.
    QStringList elementNames;              // namespace-qualified, in document order
    // Equal attribute names from different elements share one list, so a position in it counts
    // occurrences over the whole document. The key keeps the prefix, as in xlink:href.
    QMap<QString, QStringList> attributes; // attribute name -> values in order
    // Joined without separators, CDATA included, so the script lines of the pages are in here too.
    QString characterData;
};

// Reads in a single pass and keeps order but no nesting: an element that moved to another parent
// without changing the order would go unnoticed.
ParsedDocument parse(const QByteArray &xhtml)
{
    ParsedDocument parsed;
    QXmlStreamReader reader(xhtml);
    // atEnd also becomes true at the first error, which ends the loop on malformed input; hasError
    // then has to be asked afterwards to tell the two endings apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            parsed.elementNames << reader.namespaceUri().toString() + QLatin1Char('|') + reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                parsed.attributes[attribute.qualifiedName().toString()] << attribute.value().toString();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            parsed.characterData += reader.text();
        }
    }
    // The line number counts from the top of the wrapped document, so the wrapper's own lines come
    // before the first line of a page.
    if (reader.hasError())
        parsed.error = reader.errorString() + QStringLiteral(" at line %1").arg(reader.lineNumber());
    return parsed;
}

// Draws one page that puts value into every place a drawing text can reach
// and uses a not-a-number wherever a number can come from the drawing.
void drawHostilePage(RVNGSVGDrawingGenerator &writer, const char *value)
{
    // Both kinds are needed, since a test for one misses the other: not-a-number differs even from
    // itself, while infinity compares like an ordinary large number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    writer.startPage(props({{"svg:width", inch(nan)}, {"svg:height", inch(infinity)}}));
    // Two layers, because the id can come from draw:layer or from svg:id, and the test expects the
    // same result from both. The fill-rule given here is the first one on the page, which the test
    // relies on when it looks at position 0.
    writer.startLayer(props({{"draw:layer", text(value)}, {"svg:fill-rule", text(value)}}));
    writer.startLayer(props({{"svg:id", text(value)}}));
    // A style applies to the shapes drawn after it, so each of the three shapes gets its own: this
    // one brings in dashes, a solid fill and a shadow, the later ones a radial and an axial
    // gradient.
    writer.setStyle(props({{"draw:stroke", text("dash")},
                           {"svg:stroke-color", text(value)},
                           {"svg:stroke-linecap", text(value)},
                           {"svg:stroke-linejoin", text(value)},
                           {"draw:fill", text("solid")},
                           {"draw:fill-color", text(value)},
                           {"svg:fill-rule", text(value)},
                           {"draw:dots1", test::integer(1)},
                           {"svg:stroke-width", inch(nan)},
                           {"draw:shadow", text("visible")},
                           {"draw:shadow-opacity", generic(nan)},
                           {"draw:shadow-color", text(value)},
                           {"draw:opacity", generic(-infinity)}}));
    writer.drawRectangle(
        props({{"svg:x", inch(nan)}, {"svg:y", inch(infinity)}, {"svg:width", inch(1)}, {"svg:height", inch(1)}}));
    // Here the gradient has an explicit list with a single stop, so the stop colour is taken from
    // a child list rather than from the style itself.
    writer.setStyle(props(
        {{"draw:fill", text("gradient")},
         {"draw:style", text("radial")},
         {"svg:cx", text(value)},
         {"draw:cy", text(value)},
         {"svg:r", text(value)},
         {"svg:radialGradient",
          children({props(
              {{"svg:offset", text(value)}, {"svg:stop-color", text(value)}, {"svg:stop-opacity", generic(nan)}})})}}));
    writer.drawEllipse(props({{"svg:cx", inch(1)},
                              {"svg:cy", inch(1)},
                              {"svg:rx", inch(1)},
                              {"svg:ry", inch(1)},
                              {"librevenge:rotate", generic(nan)}}));
    // No stop list this time, only a start and an end colour. The stops made from them and the one
    // listed for the radial gradient account for the four stop-color values the test expects.
    writer.setStyle(props({{"draw:fill", text("gradient")},
                           {"draw:style", text("axial")},
                           {"draw:angle", generic(nan)},
                           {"draw:start-color", text(value)},
                           {"draw:end-color", text(value)}}));
    // The second entry has the text itself as its path action and no coordinates, so the action
    // cannot be relied on to be a known letter.
    writer.drawPath(
        props({{"svg:d",
                children({props({{"librevenge:path-action", text("M")}, {"svg:x", inch(nan)}, {"svg:y", inch(1)}}),
                          props({{"librevenge:path-action", text(value)}})})}}));
    // The style is registered under span id 1 and must come before the openSpan that names this
    // id. That span carries nothing but the id, so its font can only come from here.
    writer.defineCharacterStyle(props({{"librevenge:span-id", test::integer(1)},
                                       {"style:font-name", text(value)},
                                       {"fo:font-style", text(value)},
                                       {"fo:font-weight", text(value)},
                                       {"fo:font-variant", text(value)},
                                       {"fo:color", text(value)},
                                       {"fo:text-transform", text(value)},
                                       {"fo:font-size", generic(nan)}}));
    writer.startTextObject(props({{"svg:x", inch(nan)}, {"svg:y", inch(1)}, {"librevenge:rotate", generic(infinity)}}));
    writer.openSpan(props({{"librevenge:span-id", test::integer(1)}}));
    writer.insertText(librevenge::RVNGString(value));
    writer.closeSpan();
    writer.endTextObject();
    writer.startTableObject(props({{"svg:x", inch(nan)}}));
    writer.openTableRow(props({{"style:row-height", inch(infinity)}}));
    writer.openTableCell(props({}));
    // Unlike the span in the text object, this one brings its font directly, which covers the
    // second way a font name reaches the page.
    writer.openSpan(props({{"style:font-name", text(value)}}));
    writer.insertText(librevenge::RVNGString(value));
    writer.closeSpan();
    writer.closeTableCell();
    writer.endTableObject();
    // One endLayer for each startLayer above, and endPage last, since the tests read the page from
    // the list only after it has ended.
    writer.endLayer();
    writer.endLayer();
    writer.endPage();
}

// The texts are C strings, so a case cannot contain a zero byte. The expected values are compared
// after the reader has resolved entities, hence they are written unescaped.
struct HostileCase
{
    const char *name;
    const char *value;
    const char *cleaned; // the value as a reader of the page sees it
    const char *family;  // the font-family list made of it, as a reader sees it
};

class HostileTextTest : public ::testing::TestWithParam<HostileCase>
{};

// The expected elements come from a second page and not from a fixed list, so a change in the
// writer's layout does not disturb this test. For the ordinary case both pages are the same, and
// only the value checks below add anything.
TEST_P(HostileTextTest, PageStaysWellFormedAndKeepsTheText)
{
    test::WriterHarness benign;
    drawHostilePage(benign.writer, "Arial");
    test::WriterHarness hostile;
    drawHostilePage(hostile.writer, GetParam().value);

    // These two checks assert instead of expect, because a document that broke off early would
    // only produce misleading differences further down.
    const ParsedDocument expectedShape = parse(wrapAsXhtml(benign.pages));
    ASSERT_TRUE(expectedShape.error.isEmpty()) << expectedShape.error.toStdString();
    const ParsedDocument parsed = parse(wrapAsXhtml(hostile.pages));
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString() << "\n" << hostile.page(0);

    // The same elements as with an ordinary text: nothing was injected.
    EXPECT_EQ(parsed.elementNames, expectedShape.elementNames);
    const QString cleaned = QString::fromUtf8(GetParam().cleaned);
    const QString family = QString::fromUtf8(GetParam().family);
    // One entry comes from the registered span style and one from the span in the table cell.
    EXPECT_EQ(parsed.attributes.value(QStringLiteral("font-family")), QStringList({family, family}));
    // ids: svgRoot, rootGroup, then the two layers.
    EXPECT_EQ(parsed.attributes.value(QStringLiteral("id")).mid(2, 2),
              QStringList({QStringLiteral("Layer") + cleaned, QStringLiteral("Layer") + cleaned}));
    EXPECT_EQ(parsed.attributes.value(QStringLiteral("fill-rule")).value(0), cleaned);
    EXPECT_EQ(parsed.attributes.value(QStringLiteral("stop-color")), QStringList({cleaned, cleaned, cleaned, cleaned}));
    // The text is inserted once in the text object and once in the table cell. The script lines
    // are searched as well, so a new case must not use a text that occurs in them.
    EXPECT_EQ(parsed.characterData.count(cleaned), 2) << parsed.characterData.toStdString();
}

// In the invalidUtf8 case E9 opens a three-byte sequence that the space cuts off, giving one
// replacement character, and FF and FE give one each. Literals are split after some hex escapes
// because an escape takes in every hex digit that follows: joined, 01 and the letter b would be
// read as one number. Family names with special characters are expected in single quotes, plain
// ones without.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(HostileCase{"ordinary", "Arial", "Arial", "Arial, sans-serif"},
                      HostileCase{"elementInjection", "A\"/><script>alert(1)</script>",
                                  "A\"/><script>alert(1)</script>", "'A\"/><script>alert(1)</script>', sans-serif"},
                      HostileCase{"singleQuoteAndAmpersand", "it's &amp; <b>", "it's &amp; <b>",
                                  "'it\\'s &amp; <b>', sans-serif"},
                      HostileCase{"cdataEnd", "]]><x>", "]]><x>", "']]><x>', sans-serif"},
                      // The form feed cannot stand in a CSS string: it becomes a space.
                      HostileCase{"controlCharacters",
                                  "a\x01"
                                  "b\x1B"
                                  "c\x0C"
                                  "d",
                                  "abcd", "'abc d', sans-serif"},
                      HostileCase{"invalidUtf8", "caf\xE9 \xFF\xFE ok", "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD ok",
                                  "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD ok, sans-serif"},
                      HostileCase{"nonCharacter",
                                  "a\xEF\xBF\xBF"
                                  "b",
                                  "ab", "ab, sans-serif"}),
    [](const auto &info) { return std::string(info.param.name); });

// With a namespace prefix every element the writer opens carries it, so the
// whole page stays in the SVG namespace inside the XHTML document.
TEST(NamespacePrefix, EveryElementIsQualified)
{
    test::WriterHarness harness("svg");
    drawHostilePage(harness.writer, "x");
    harness.writer.startPage(props({}));
    // A second page for what the first one leaves out: markers at both ends of a line, a shadow on
    // a polyline, a polygon and an empty group.
    harness.writer.setStyle(props({{"draw:marker-start-path", text("m")},
                                   {"draw:marker-end-path", text("m")},
                                   {"draw:fill", text("gradient")},
                                   {"draw:shadow", text("visible")},
                                   {"draw:shadow-opacity", generic(1)}}));
    harness.writer.drawPolyline(props(
        {{"svg:points",
          children({props({{"svg:x", inch(0)}, {"svg:y", inch(0)}}), props({{"svg:x", inch(1)}, {"svg:y", inch(0)}}),
                    props({{"svg:x", inch(1)}, {"svg:y", inch(1)}})})}}));
    harness.writer.drawPolygon(props({{"svg:points",
                                       children({props({{"svg:x", inch(0)}, {"svg:y", inch(0)}}),
                                                 props({{"svg:x", inch(1)}, {"svg:y", inch(0)}})})}}));
    harness.writer.openGroup(props({}));
    harness.writer.closeGroup();
    harness.writer.endPage();

    // Read directly and not through parse, because ParsedDocument drops the prefix this test is
    // about.
    QXmlStreamReader reader(wrapAsXhtml(harness.pages));
    int qualified = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.namespaceUri() == QLatin1String("http://www.w3.org/1999/xhtml"))
            continue;
        EXPECT_TRUE(reader.qualifiedName().startsWith(QLatin1String("svg:")))
            << reader.qualifiedName().toString().toStdString();
        EXPECT_EQ(reader.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
        ++qualified;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The checks in the loop would also pass if it never met an SVG element, so a lower bound
    // shows that enough were looked at.
    EXPECT_GT(qualified, 30);
}

// An A4 sheet is 210 by 297 mm, and at 72 points to 25.4 mm that makes 595.2756 by 841.8898. The
// rectangle was given not-a-number for x and infinity for y, and both must appear as 0.0000.
TEST(NumbersFromDrawing, NotFiniteBecomesZero)
{
    // The text x is chosen because it contains neither of the words searched for below.
    test::WriterHarness harness;
    drawHostilePage(harness.writer, "x");
    const std::string page = harness.page(0);
    EXPECT_EQ(page.find("nan"), std::string::npos);
    EXPECT_EQ(page.find("inf"), std::string::npos);
    // Except the page's sides, which become an A4 sheet's.
    EXPECT_NE(page.find("width=\"595.2756\" height=\"841.8898\" >"), std::string::npos);
    EXPECT_NE(page.find("<rect x=\"0.0000\" y=\"0.0000\" "), std::string::npos);
}

// ---- real drawings ------------------------------------------------------------

// Drawings up to this size: they cover every kind of call the parser makes,
// while the few very large ones would only add minutes of parsing.
constexpr qint64 CorpusSizeLimit = 1024 * 1024;

// Looks only at the directory itself, not at its subdirectories. The order of a directory iterator
// is not fixed, so the list is sorted to give each run the same sequence.
QStringList corpusDrawings()
{
    QStringList files;
    QDirIterator it(QStringLiteral(TESSALY_CORPUS_DIR), {QStringLiteral("*.cdr"), QStringLiteral("*.CDR")},
                    QDir::Files);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // The limit is inclusive: a file of exactly 1048576 bytes is still taken.
        if (file.size() <= CorpusSizeLimit)
            files << file.filePath();
    }
    files.sort();
    return files;
}

// Skips itself when the corpus is absent or empty, so the suite can run on a machine without one.
TEST(Corpus, EveryPageOfEveryReadableDrawingIsWellFormed)
{
    if (!QFileInfo(QStringLiteral(TESSALY_CORPUS_DIR)).isDir())
        GTEST_SKIP() << "no drawing corpus at " << TESSALY_CORPUS_DIR;
    const QStringList drawings = corpusDrawings();
    if (drawings.isEmpty())
        GTEST_SKIP() << "the drawing corpus holds no drawings";
    // Has to exist before the first drawing is converted and outlive the loop, because the files
    // collected in it are compared with the references at the end.
    test::ScopedTempDir bitmaps;
    int converted = 0;
    qsizetype imageReferences = 0;
    for (const QString &path : drawings) {
        librevenge::RVNGFileStream input(QFile::encodeName(path).constData());
        // Files that libcdr does not recognise or cannot parse are passed over and not counted as
        // failures; only converted drawings are judged.
        if (!libcdr::CDRDocument::isSupported(&input))
            continue;
        // A new list and writer for each drawing, so no pages carry over from the one before.
        librevenge::RVNGStringVector pages;
        RVNGSVGDrawingGenerator writer(pages, librevenge::RVNGString(""), *TMPManager::instance());
        if (!libcdr::CDRDocument::parse(&input, &writer) || pages.empty())
            continue;
        ++converted;
        const QByteArray xhtml = wrapAsXhtml(pages);
        // Every bitmap of a real drawing reaches the store and gets a file.
        EXPECT_FALSE(xhtml.contains("xlink:href=\"\"")) << path.toStdString();
        imageReferences += xhtml.count("xlink:href=\"file://");
        const ParsedDocument parsed = parse(xhtml);
        EXPECT_TRUE(parsed.error.isEmpty()) << path.toStdString() << ": " << parsed.error.toStdString();
        for (const QString &element : parsed.elementNames) {
            EXPECT_TRUE(element.startsWith(QLatin1String("http://www.w3.org/2000/svg|"))
                        || element.startsWith(QLatin1String("http://www.w3.org/1999/xhtml|")))
                << path.toStdString() << ": " << element.toStdString();
        }
    }
    // Guards against a run in which every file was passed over and nothing was tested.
    EXPECT_GT(converted, 0);
    RecordProperty("drawings", converted);
    RecordProperty("imageReferences", int(imageReferences));
    // The total over all converted drawings: each reference must have a file of its own, and no
    // file may be left without a reference.
    EXPECT_EQ(bitmaps.fileNames().size(), imageReferences);
}

} // namespace
} // namespace tessaly
