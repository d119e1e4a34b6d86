/*
 * Tests how the text of one converted page becomes a standalone SVG document, or nothing when the
 * text holds no complete page. Small hand-written fragments (root tag, page body, script block)
 * are joined into pages in different ways; the good ones are checked as text first and then parsed
 * as XML.
 */
#include "tools/thumbnailer/PageSvg.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

using tessaly::PageSvg;

namespace {

const QByteArray SvgNamespace = "http://www.w3.org/2000/svg";

QByteArray rootStartTag(const QByteArray &attributes = QByteArray())
{
    // The svg prefix is left undeclared here although the page body uses it, so standalone has to
    // add the declaration. Extra attributes need a trailing space, because width follows them
    // directly.
    return "<svg id=\"svgRoot\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + attributes + "width=\"612.0000\" height=\"792.0000\" >\n";
}

const QByteArray PageBody = "<svg:g id=\"rootGroup\">\n<g id=\"Layer1000\" >\n"
                            "<path d=\"M1,1 L10,10\" style=\"stroke: #000000; \"/>\n</g>\n</svg:g>\n</svg>\n";
const QByteArray ScriptBlock = "<svg:script><![CDATA[\nvar b = 1;\n]]></svg:script>\n";

struct Row
{
    const char *name;
    QByteArray pageText;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class StandalonePages : public ::testing::TestWithParam<Row>
{
};

TEST_P(StandalonePages, AreOneWellFormedSvgElementWithoutTheScript)
{
    const QByteArray svg = PageSvg::standalone(GetParam().pageText);
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_TRUE(svg.startsWith("<svg "));
    EXPECT_TRUE(svg.endsWith("</svg>"));
    EXPECT_FALSE(svg.contains("script"));
    // A second declaration of the prefix would be a duplicate attribute and break the XML, which
    // the prefixAlreadyDeclared row would show.
    EXPECT_EQ(svg.count("xmlns:svg="), 1);

    QXmlStreamReader reader(svg);
    int svgElements = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Comparing by namespace counts svg:g and plain g alike. The count of 4 also shows that
        // the stray path before the root is dropped, as keeping it would give 5 or broken XML.
        if (reader.isStartElement() && reader.namespaceUri() == QLatin1String(SvgNamespace))
            ++svgElements;
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    // svg, svg:g, g and path: every element is an SVG element.
    EXPECT_EQ(svgElements, 4);
}

INSTANTIATE_TEST_SUITE_P(Pages, StandalonePages,
    ::testing::Values(Row{"usualPage", rootStartTag() + PageBody + ScriptBlock},
        Row{"prefixAlreadyDeclared", rootStartTag("xmlns:svg=\"http://www.w3.org/2000/svg\" ") + PageBody + ScriptBlock},
        // Shapes drawn before the first page header land before it.
        Row{"textBeforeTheRoot", "<path d=\"M0,0\"/>\n" + rootStartTag() + PageBody + ScriptBlock},
        Row{"noScript", rootStartTag() + PageBody}),
    [](const auto &info) { return std::string(info.param.name); });

class NotPages : public ::testing::TestWithParam<Row>
{
};

TEST_P(NotPages, GiveNothing)
{
    EXPECT_TRUE(PageSvg::standalone(GetParam().pageText).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NotPages, NotPages,
    ::testing::Values(Row{"empty", QByteArray()},
        Row{"onlyTheScript", ScriptBlock},
        Row{"groupWithoutRoot", "<svg:g id=\"rootGroup\">\n</svg:g>\n</svg>\n"},
        Row{"rootNeverClosed", rootStartTag() + "<svg:g id=\"rootGroup\">\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
