// Drawings whose own content is hostile: text, font names and layer names
// holding markup, quotes, ampersands, control characters, invalid UTF-8 and
// script. The output must stay well-formed, keep the content as content
// (never as markup) and run no script but the writer's own. Drawings made
// with our CorelDRAW writer go the whole way through libcdr; property lists
// fed to the page writer directly reach the values libcdr itself would
// never produce (colours, identifiers, media types).

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"
#include "tests/reliability/ReliabilityTestSupport.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

#include <string>

using namespace tessaly;
using namespace tessaly::reliability;

namespace {

// Runs strings that look like markup, script or broken text down two routes and checks the
// resulting page. One route builds a drawing, turns it into file bytes, stores them in a temporary
// folder and converts that file; the other calls the page writer directly with property lists and
// wraps the pages it fills. Both end in outputProblem(), where an empty answer means nothing was
// found, and the first route also looks for the content itself with contentOf(). Around each data
// row, init() redirects temporary files and makes the recorder that both routes hand on, and
// cleanup() checks that no bitmap stays behind.
enum class Field { Text, Font, Layer };

// Shared by the row's name and by the tag check in writerValuesStayInert(), which finds its
// expected failures by this ending, as in "fo:color: external reference".
const char *const UrlValueRow = "external reference";

struct HostileValue
{
    const char *name;
    // A std::string and not a C string, because one value holds a NUL in its middle.
    std::string value;
    QString survivingPart; // must reach the output as text or attribute value
};

// writerValuesStayInert_data() picks rows by position (0, 1, 2, 4 and 5), so a row inserted or
// moved before those changes what that test covers; add new rows at the end.
const std::vector<HostileValue> &hostileValues()
{
    // XML 1.0 cannot carry NUL or most control characters, so those rows ask only for a harmless
    // stretch beside them to survive. The NUL row gives its length, 6 + 1 + 5 = 12 bytes, since a
    // plain literal would end at "before".
    static const std::vector<HostileValue> values{
        {"script element", "<script>alert(1)</script>", QStringLiteral("<script>alert(1)</script>")},
        {"event handler", "\" onload=\"alert(1)\" x=\"", QStringLiteral("onload=\"alert(1)\"")},
        {"quotes and ampersands", "Tom & Jerry's \"show\" &amp; &#60;",
         QStringLiteral("Tom & Jerry's \"show\" &amp; &#60;")},
        {"cdata and comment ends", "]]> --> <!-- <![CDATA[", QStringLiteral("]]> -->")},
        {"control characters", "a\x01\x02\x08\x0b\x0c\x1b\x7f z", QStringLiteral(" z")},
        {"NUL character", std::string("before\0after", 12), QStringLiteral("before")},
        {"invalid UTF-8", "ok \xff\xfe \xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80 end", QStringLiteral(" end")},
        {"bidi override",
         "\xe2\x80\xae"
         "gpj.exe",
         QStringLiteral("gpj.exe")},
        {"foreign object", "<foreignObject><iframe src=\"javascript:alert(1)\"/></foreignObject>",
         QStringLiteral("iframe")},
    };
    return values;
}

// Puts the value into one field and ordinary text into the others, so a failing row points at the
// field named in its tag.
cdrgen::Drawing drawingWith(Field field, const std::string &value)
{
    cdrgen::DrawingBuilder builder;
    if (field == Field::Layer)
        builder.addLayer(value);
    const std::string text = field == Field::Text ? value : std::string("plain text");
    const std::string font = field == Field::Font ? value : std::string("Arial");
    builder.text(10, 10, {cdrgen::TextRun{text, font, 12, cdrgen::Rgb{10, 20, 30}}}, 100);
    builder.setSolidFill(cdrgen::Rgb{200, 0, 0});
    builder.rectangle(5, 40, 20, 20);
    return builder.takeDrawing();
}

// Every piece of character data and every attribute value, joined.
QString contentOf(const QByteArray &xhtml)
{
    QString content;
    QXmlStreamReader reader(xhtml);
    // The loop also ends at the first XML error, leaving the content read so far; that is why the
    // caller checks outputProblem() first.
    while (!reader.atEnd()) {
        reader.readNext();
        // The reader has already resolved entities, so an escaped "&lt;script&gt;" comes back as
        // "<script>" and compares equal to the original value.
        if (reader.isCharacters())
            content += reader.text();
        if (reader.isStartElement()) {
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                content += attribute.value().toString() + u'\n';
        }
    }
    return content;
}

librevenge::RVNGPropertyList properties(std::initializer_list<std::pair<const char *, const char *>> values)
{
    librevenge::RVNGPropertyList list;
    for (const auto &[key, value] : values)
        list.insert(key, value);
    return list;
}

// One page with a styled rectangle, a text span and an image, with one
// property replaced by the hostile value.
QByteArray writerOutputWith(const char *hostileKey, const std::string &value, BitmapStore &bitmaps)
{
    // Replaces the property only in lists that already have it, so the other calls keep their
    // ordinary values. c_str() stops at the first NUL: "before\0after" goes in as "before".
    auto withValue = [&](librevenge::RVNGPropertyList list) {
        if (list[hostileKey])
            list.insert(hostileKey, value.c_str());
        return list;
    };
    librevenge::RVNGStringVector pages;
    {
        // The inner block ends the writer's life before the pages it fills are read below.
        RVNGSVGDrawingGenerator writer(pages, librevenge::RVNGString(""), bitmaps);
        // The calls must nest as librevenge expects: document, page, layer, then contents, each
        // closed in reverse order. The style is set before the rectangle because it applies to the
        // shapes that follow.
        writer.startDocument(librevenge::RVNGPropertyList());
        writer.startPage(withValue(properties({{"svg:width", "4in"}, {"svg:height", "3in"}, {"draw:name", "page"}})));
        writer.startLayer(withValue(properties({{"svg:id", "layer"}, {"draw:layer", "layer"}})));
        writer.setStyle(withValue(properties({{"draw:fill", "solid"},
                                              {"draw:fill-color", "#ff0000"},
                                              {"draw:stroke", "solid"},
                                              {"svg:stroke-color", "#00ff00"},
                                              {"svg:stroke-width", "0.01in"}})));
        writer.drawRectangle(
            properties({{"svg:x", "0.5in"}, {"svg:y", "0.5in"}, {"svg:width", "1in"}, {"svg:height", "1in"}}));
        writer.startTextObject(
            properties({{"svg:x", "1in"}, {"svg:y", "2in"}, {"svg:width", "2in"}, {"svg:height", "0.5in"}}));
        writer.openParagraph(librevenge::RVNGPropertyList());
        writer.openSpan(
            withValue(properties({{"style:font-name", "Arial"}, {"fo:font-size", "12pt"}, {"fo:color", "#000000"}})));
        // "text" is no property in these lists, so withValue() leaves them alone and the value
        // enters here instead. Making one side a std::string compares the characters, not the
        // pointers.
        writer.insertText(librevenge::RVNGString(hostileKey == std::string("text") ? value.c_str() : "text"));
        writer.closeSpan();
        writer.closeParagraph();
        writer.endTextObject();
        librevenge::RVNGPropertyList image = withValue(properties({{"librevenge:mime-type", "image/bmp"},
                                                                   {"svg:x", "0in"},
                                                                   {"svg:y", "0in"},
                                                                   {"svg:width", "1in"},
                                                                   {"svg:height", "1in"}}));
        const unsigned char bytes[] = {'B', 'M', 1, 2, 3};
        // Binary data is inserted after withValue() has run, so the image bytes are the same in
        // every row.
        image.insert("office:binary-data", librevenge::RVNGBinaryData(bytes, sizeof bytes));
        writer.drawGraphicObject(image);
        writer.endLayer();
        writer.endPage();
        writer.endDocument();
    }
    return CDR2SVG::wrapPages(pages).bytes;
}

} // namespace

// Lets QtTest use std::string as a column type in addColumn() and QFETCH, which keeps an embedded
// NUL intact.
Q_DECLARE_METATYPE(std::string)

class HostileDrawingsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawingContentStaysContent_data();
    void drawingContentStaysContent();
    void writerValuesStayInert_data();
    void writerValuesStayInert();

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    // Declared after m_temporary, so that destruction in reverse order also ends the override
    // before its folder is deleted.
    std::unique_ptr<TemporaryDirectoryOverride> m_temporaryOverride;
    std::unique_ptr<BitmapRecorder> m_recorder;
};

// Runs before each data row, so a bitmap left by one row cannot be counted against the next.
void HostileDrawingsTest::init()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
    m_temporaryOverride = std::make_unique<TemporaryDirectoryOverride>(m_temporary->path());
    m_recorder = std::make_unique<BitmapRecorder>();
}

void HostileDrawingsTest::cleanup()
{
    // Recorded files go first; a bitmap still found afterwards is one the recorder did not account
    // for.
    m_recorder->removeRecordedFiles();
    const QStringList left = bitmapFilesIn(m_temporary->path());
    // Taken down in the reverse order of init(). The check for leftovers comes last because a
    // failing QVERIFY2 returns at once and would skip these resets.
    m_recorder.reset();
    m_temporaryOverride.reset();
    m_temporary.reset();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

// Crosses 3 fields with 9 values into 27 rows, tagged like "font name: script element". The field
// travels as an int and is cast back in the test.
void HostileDrawingsTest::drawingContentStaysContent_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<std::string>("value");
    QTest::addColumn<QString>("survivingPart");
    const std::pair<Field, const char *> fields[] = {
        {Field::Text, "text"}, {Field::Font, "font name"}, {Field::Layer, "layer name"}};
    for (const auto &[field, fieldName] : fields) {
        for (const HostileValue &hostile : hostileValues()) {
            // Layer names need not reach the page at all; only their harm is
            // checked. A font name reaches it as a CSS string, its quotes
            // and backslashes escaped.
            QString surviving = field == Field::Layer ? QString() : hostile.survivingPart;
            // Backslashes must be doubled before quotes are escaped. "Jerry's" then becomes
            // "Jerry\'s"; the other way round, the new backslash would itself be doubled, giving
            // "Jerry\\'s".
            if (field == Field::Font)
                surviving.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
            QTest::addRow("%s: %s", fieldName, hostile.name) << int(field) << hostile.value << surviving;
        }
    }
}

void HostileDrawingsTest::drawingContentStaysContent()
{
    QFETCH(int, field);
    QFETCH(std::string, value);
    QFETCH(QString, survivingPart);
    QString writeError;
    const QByteArray bytes = cdrgen::CdrWriter::toBytes(drawingWith(Field(field), value), &writeError);
    QVERIFY2(!bytes.isEmpty(), qPrintable(writeError));
    const QString path = m_temporary->filePath(QStringLiteral("hostile.cdr"));
    QVERIFY(writeFile(path, bytes));

    CDR2SVG conversion(path, *m_recorder);
    ConversionError error;
    QVERIFY2(conversion.convertToSVG(&error), qPrintable(error.description));
    // Checked before the content, since contentOf() is only complete for well-formed output.
    const QString problem = outputProblem(conversion.svgData());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Empty for the layer rows, which therefore end with the check above.
    if (!survivingPart.isEmpty())
        QVERIFY2(contentOf(conversion.svgData()).contains(survivingPart), qPrintable(survivingPart));
}

// Crosses 8 keys with 6 values into 48 rows. Except for "text", a key must occur in one of the
// lists in writerOutputWith(), or its rows would test ordinary values only.
void HostileDrawingsTest::writerValuesStayInert_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<std::string>("value");
    const char *const keys[] = {"draw:fill-color", "svg:stroke-color",     "fo:color", "style:font-name", "svg:id",
                                "draw:name",       "librevenge:mime-type", "text"};
    const HostileValue inert[] = {
        hostileValues()[0], hostileValues()[1], hostileValues()[2],
        hostileValues()[4], hostileValues()[5], {UrlValueRow, "url(http://example.invalid/p.svg#p)", QString()},
    };
    for (const char *key : keys) {
        for (const HostileValue &hostile : inert)
            QTest::addRow("%s: %s", key, hostile.name) << QByteArray(key) << hostile.value;
    }
}

void HostileDrawingsTest::writerValuesStayInert()
{
    QFETCH(QByteArray, key);
    QFETCH(std::string, value);
    // Into the recorder, so that cleanup() deletes the image's bitmap.
    const QByteArray xhtml = writerOutputWith(key.constData(), value, *m_recorder);
    // Known: the writer copies colour values as they come, so a url() in
    // one becomes a paint-server reference. libcdr only ever passes colours
    // it formats itself (#rrggbb), so no drawing file can reach this.
    if (key.endsWith("color") && QByteArray(QTest::currentDataTag()).endsWith(UrlValueRow))
        QEXPECT_FAIL("", "colour values are not checked by the page writer", Continue);
    // For the url() value in the three colour keys, the expected failure applies to the next
    // check. Should outputProblem() find nothing there, QtTest reports an unexpected pass and the
    // row fails, a sign that the exception above can go.
    const QString problem = outputProblem(xhtml);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(HostileDrawingsTest)
#include "HostileDrawingsTest.moc"
