// The check that the fuzzer and the hostile-input tests rely on must itself
// catch what a hostile drawing would try to slip into the page.

#include "tests/support/ConversionOutputCheck.h"

#include <QtTest>

using tessaly::ConversionOutputCheck;

namespace {

// One constant serves as the script pageWith() embeds, the one the checker is told to accept and
// the text scriptText() must give back. It goes unescaped into a CDATA section, so it must not
// contain the sequence that closes one.
const QByteArray writerScript = "var x = 1;";

// A page in the shape of the conversion's output with `inner` inside the
// page's root group.
QByteArray pageWith(const QByteArray &inner)
{
    // The fragment goes in unescaped, so a row can break the XML itself. The root element binds
    // the svg and xlink prefixes and makes XHTML the default namespace, so fragments need no
    // declarations for those.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<body>\n"
           "<svg:svg version=\"1.1\" id=\"svgRoot\"><svg:g id=\"rootGroup\">"
        + inner + "</svg:g><svg:script><![CDATA[" + writerScript + "]]></svg:script></svg:svg>\n</body>\n</html>\n";
}

} // namespace

class OutputCheckTest : public QObject
{
    Q_OBJECT
private slots:
    void judgesMarkup_data();
    void judgesMarkup();
    void findsTheWritersScript();
};

void OutputCheckTest::judgesMarkup_data()
{
    QTest::addColumn<QByteArray>("xhtml");
    QTest::addColumn<bool>("passes");
    QTest::newRow("writer's shapes and text")
        << pageWith("<svg:rect x=\"1\" style=\"fill: url(#grad1)\"/><svg:text>&lt;script&gt; &amp; \"</svg:text>")
        << true;
    QTest::newRow("bitmap as file URL") << pageWith("<svg:image xlink:href=\"file:///tmp/A%20B.bmp\"/>") << true;
    // A font family is a name, not a resource to load, so the same url() text that fails in a fill
    // passes here.
    QTest::newRow("url() inside a font name")
        << pageWith("<svg:text font-family=\"url(http://x)\">a</svg:text>") << true;
    QTest::newRow("second script") << pageWith("<svg:script>alert(1)</svg:script>") << false;
    QTest::newRow("XHTML script") << pageWith("<script xmlns=\"http://www.w3.org/1999/xhtml\">alert(1)</script>")
                                  << false;
    QTest::newRow("event handler") << pageWith("<svg:rect onload=\"alert(1)\"/>") << false;
    // XML names are case-sensitive, so a check for lower-case "on" alone would let this row
    // through.
    QTest::newRow("event handler in capitals") << pageWith("<svg:rect ONCLICK=\"alert(1)\"/>") << false;
    QTest::newRow("foreign object") << pageWith(
        "<svg:foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\"/></svg:foreignObject>")
                                    << false;
    // No href holds the script address here; the animation would put it there once the page runs.
    QTest::newRow("animation that sets an attribute")
        << pageWith("<svg:set attributeName=\"href\" to=\"javascript:alert(1)\"/>") << false;
    QTest::newRow("link element") << pageWith("<svg:a xlink:href=\"#x\"><svg:rect/></svg:a>") << false;
    QTest::newRow("javascript reference") << pageWith("<svg:image xlink:href=\"javascript:alert(1)\"/>") << false;
    QTest::newRow("web reference") << pageWith("<svg:image xlink:href=\"https://example.invalid/x.png\"/>") << false;
    QTest::newRow("external paint server")
        << pageWith("<svg:rect fill=\"url(https://example.invalid/p.svg#p)\"/>") << false;
    // The space and the quote after the parenthesis keep a plain search for "url(http" from
    // matching.
    QTest::newRow("style that loads from the web")
        << pageWith("<svg:rect style=\"fill: url( 'http://example.invalid/p#p')\"/>") << false;
    QTest::newRow("attribute in a foreign namespace")
        << pageWith("<svg:rect xmlns:e=\"urn:evil\" e:x=\"1\"/>") << false;
    // The empty xmlns cancels the page's default namespace for this element.
    QTest::newRow("element of no namespace") << pageWith("<rect xmlns=\"\"/>") << false;
    QTest::newRow("processing instruction") << pageWith("<?xml-stylesheet href=\"http://x\"?>") << false;
    // The open text element meets the group's end tag next, which makes the page malformed.
    QTest::newRow("unbalanced tags") << pageWith("<svg:text>") << false;
    QTest::newRow("unescaped ampersand") << pageWith("<svg:text>a & b</svg:text>") << false;
    // XML predefines just five entities, and nbsp is not among them; the page has no DOCTYPE to
    // declare it.
    QTest::newRow("unknown entity") << pageWith("<svg:text>&nbsp;</svg:text>") << false;
    QTest::newRow("nothing at all") << QByteArray() << false;
}

void OutputCheckTest::judgesMarkup()
{
    QFETCH(QByteArray, xhtml);
    QFETCH(bool, passes);
    const QString problem = ConversionOutputCheck(writerScript).problemIn(xhtml);
    // An empty problem means the page passed, so the comparison fails both for a harmful page let
    // through, reported as "passed", and for a good page refused, reported with the checker's
    // reason.
    QVERIFY2(problem.isEmpty() == passes, qPrintable(problem.isEmpty() ? QStringLiteral("passed") : problem));
}

void OutputCheckTest::findsTheWritersScript()
{
    QCOMPARE(ConversionOutputCheck::scriptText(pageWith("<svg:rect/>")), writerScript);
    // Null, not merely empty, is the answer for a page without a script.
    QVERIFY(ConversionOutputCheck::scriptText("<html/>").isNull());
}

QTEST_GUILESS_MAIN(OutputCheckTest)
#include "OutputCheckTest.moc"
