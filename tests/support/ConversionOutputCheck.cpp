/*
 * Reads an XHTML text as a stream of XML tokens and reports the first thing it does not accept.
 * problemIn() drives the reader and hands start tags to elementProblem(), which looks the name up
 * in the set for its namespace and then passes the attributes one by one to attributeProblem().
 * These helpers return an empty string when they find nothing, and located() puts the line in
 * front of what they do find. The script to compare with is given to the constructor and comes
 * from scriptText(), run beforehand on another output.
 */
#include "tests/support/ConversionOutputCheck.h"

#include <QSet>
#include <QStringView>
#include <QXmlStreamReader>

#include <utility>

namespace tessaly {
namespace {

const QString XhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString XlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

const QSet<QString> &xhtmlElements()
{
    // Built on the first call and reused. An XHTML script is not in this set, so it is refused as
    // an unknown element.
    static const QSet<QString> names{QStringLiteral("html"), QStringLiteral("body"), QStringLiteral("hr")};
    return names;
}

// Static drawing elements only: nothing here can load a document, run code
// or change the page by itself.
const QSet<QString> &svgElements()
{
    // script passes this list, but problemIn() then compares its text with the writer's own.
    static const QSet<QString> names{QStringLiteral("svg"),
                                     QStringLiteral("g"),
                                     QStringLiteral("defs"),
                                     QStringLiteral("rect"),
                                     QStringLiteral("circle"),
                                     QStringLiteral("ellipse"),
                                     QStringLiteral("line"),
                                     QStringLiteral("path"),
                                     QStringLiteral("polygon"),
                                     QStringLiteral("polyline"),
                                     QStringLiteral("image"),
                                     QStringLiteral("text"),
                                     QStringLiteral("tspan"),
                                     QStringLiteral("linearGradient"),
                                     QStringLiteral("radialGradient"),
                                     QStringLiteral("stop"),
                                     QStringLiteral("pattern"),
                                     QStringLiteral("marker"),
                                     QStringLiteral("clipPath"),
                                     QStringLiteral("mask"),
                                     QStringLiteral("filter"),
                                     QStringLiteral("feColorMatrix"),
                                     QStringLiteral("feMerge"),
                                     QStringLiteral("feMergeNode"),
                                     QStringLiteral("feOffset"),
                                     QStringLiteral("feGaussianBlur"),
                                     QStringLiteral("feFlood"),
                                     QStringLiteral("feComposite"),
                                     QStringLiteral("title"),
                                     QStringLiteral("desc"),
                                     QStringLiteral("script")};
    return names;
}

// A reference may point into the page (#id) or at a local file (a bitmap,
// as an absolute file URL or, in an export, a bare file name); never at a
// web address or a script.
bool isHarmlessReference(QStringView value)
{
    const QStringView reference = value.trimmed();
    if (reference.startsWith(u'#'))
        return true;
    if (reference.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    return !reference.contains(u':');
}

// Attributes whose url() the web view resolves (to a paint server, filter,
// clip path, marker or cursor). Elsewhere, as in a font name, "url(" is text.
bool resolvesUrlFunctions(QStringView name)
{
    static const QSet<QString> names{QStringLiteral("style"),        QStringLiteral("fill"),
                                     QStringLiteral("stroke"),       QStringLiteral("filter"),
                                     QStringLiteral("clip-path"),    QStringLiteral("mask"),
                                     QStringLiteral("marker-start"), QStringLiteral("marker-mid"),
                                     QStringLiteral("marker-end"),   QStringLiteral("cursor")};
    return names.contains(name.toString());
}

// Looks at each "url(" in the value, since a style can hold several:
// "fill:url(#a);stroke:url(b.svg)" is refused for its second one. The target has to start with #,
// so a local file, which href may name, counts as foreign here.
bool hasForeignUrlFunction(QStringView value)
{
    for (qsizetype at = value.indexOf(QLatin1String("url(")); at >= 0;
         at = value.indexOf(QLatin1String("url("), at + 4)) {
        QStringView rest = value.mid(at + 4).trimmed();
        // An opening quote is skipped so that url('#a') and url(#a) are judged alike.
        if (rest.startsWith(u'\'') || rest.startsWith(u'"'))
            rest = rest.mid(1);
        if (!rest.startsWith(u'#'))
            return true;
    }
    return false;
}

QString attributeProblem(const QXmlStreamAttribute &attribute)
{
    // name() is the part without the prefix, so the tests below treat xlink:href like href.
    const QStringView name = attribute.name();
    if (name.startsWith(QLatin1String("on"), Qt::CaseInsensitive))
        return QStringLiteral("event-handler attribute %1").arg(attribute.qualifiedName());
    if (name == QLatin1String("href") && !isHarmlessReference(attribute.value()))
        return QStringLiteral("reference %1=\"%2\" leaves the page").arg(attribute.qualifiedName(), attribute.value());
    if (resolvesUrlFunctions(name) && hasForeignUrlFunction(attribute.value()))
        return QStringLiteral("url() in %1 leaves the page").arg(attribute.qualifiedName());
    // An attribute without a prefix has no namespace, even inside an svg element, hence the empty
    // case below. Declarations such as xmlns:xlink do not get here: the reader reports them apart
    // from the attributes.
    const QStringView ns = attribute.namespaceUri();
    // xml:space keeps the spaces between text runs; it changes nothing else.
    if (!ns.isEmpty() && ns != XlinkNamespace && ns != XmlNamespace)
        return QStringLiteral("attribute %1 in foreign namespace %2").arg(attribute.qualifiedName(), ns);
    return {};
}

QString elementProblem(const QXmlStreamReader &reader)
{
    const QStringView ns = reader.namespaceUri();
    const QString name = reader.name().toString();
    // The name must fit its namespace: rect passes in SVG but is refused in XHTML.
    const bool known = (ns == XhtmlNamespace && xhtmlElements().contains(name))
        || (ns == SvgNamespace && svgElements().contains(name));
    if (!known)
        return QStringLiteral("element %1 (namespace \"%2\") is not the writer's").arg(reader.qualifiedName(), ns);
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        QString problem = attributeProblem(attribute);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString located(const QXmlStreamReader &reader, const QString &problem)
{
    // The problem goes in last, so a "%1" that it quotes from the document stays as it is instead
    // of being filled in.
    return QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(problem);
}

} // namespace

ConversionOutputCheck::ConversionOutputCheck(QByteArray writerScript)
    : m_writerScript(std::move(writerScript))
{
}

QString ConversionOutputCheck::problemIn(const QByteArray &xhtml) const
{
    QXmlStreamReader reader(xhtml);
    bool sawRoot = false;
    // atEnd() also turns true after a parse error, so the loop stops there and hasError() is asked
    // below.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::ProcessingInstruction
            && reader.processingInstructionTarget() != QLatin1String("import"))
            return located(reader,
                           QStringLiteral("processing instruction %1").arg(reader.processingInstructionTarget()));
        // Predefined entities such as &amp; arrive as character data, so they do not show up as
        // this token.
        if (token == QXmlStreamReader::EntityReference)
            return located(reader, QStringLiteral("entity reference &%1;").arg(reader.name()));
        if (token != QXmlStreamReader::StartElement)
            continue;
        // elementProblem() alone would accept an svg or hr root, so the root is checked here,
        // once.
        if (!sawRoot && (reader.name() != QLatin1String("html") || reader.namespaceUri() != XhtmlNamespace))
            return located(reader, QStringLiteral("root element is %1, not XHTML html").arg(reader.qualifiedName()));
        sawRoot = true;
        QString problem = elementProblem(reader);
        if (problem.isEmpty() && reader.name() == QLatin1String("script")) {
            // This moves the reader on to the script's end tag, so a mismatch is reported with the
            // line where the script ends.
            const QString script = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (script.toUtf8() != m_writerScript)
                problem = QStringLiteral("a script that is not the writer's: %1").arg(script.left(200));
        }
        if (!problem.isEmpty())
            return located(reader, problem);
    }
    if (reader.hasError())
        return located(reader, QStringLiteral("not well-formed: %1").arg(reader.errorString()));
    if (!sawRoot)
        return QStringLiteral("no root element");
    return {};
}

// Takes the first element named script, whatever its namespace, and does not judge the rest of the
// text. It reads and encodes the script just as problemIn() does, so the two can be compared byte
// for byte.
QByteArray ConversionOutputCheck::scriptText(const QByteArray &xhtml)
{
    QXmlStreamReader reader(xhtml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("script"))
            return reader.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
    }
    return {};
}

} // namespace tessaly
