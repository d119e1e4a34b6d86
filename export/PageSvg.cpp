/*
 * Works on the page text by byte searches instead of an XML parser: it finds the root svg start
 * tag, counts nested svg elements to the matching end tag, and copies that span with the missing
 * namespace declarations put in. The helpers pass views and indexes into the caller's text, which
 * must stay alive meanwhile; the public methods return copies or numbers. Text that cannot be cut
 * gives an empty result, not an error. asSvgFile() and withoutLineBreakNodes() then rework a page
 * that was already cut out.
 */
#include "export/PageSvg.h"

#include <QRegularExpression>

#include <cmath>

namespace tessaly {

namespace {

// Positions count from the start of the searched text; a start of -1 means that no root was found.
struct RootElement
{
    qsizetype start = -1;   // index of '<'
    qsizetype nameEnd = -1; // index just past the element name
    QByteArrayView prefix;  // "svg:" or empty
};

// Tells "<svg>" or "<svg width" from a longer name that merely begins with svg.
bool isTagNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '/' || c == '>';
}

// The size test comes first because sliced() must not be asked for a range beyond the text.
bool startsAt(QByteArrayView text, qsizetype index, QByteArrayView part)
{
    return text.size() - index >= part.size() && text.sliced(index, part.size()) == part;
}

// The first "<svg" or "<svg:svg" element: a page's root, not an "<svg:g".
RootElement findRootElement(QByteArrayView text)
{
    for (qsizetype at = text.indexOf(QByteArrayView("<svg")); at >= 0;
         at = text.indexOf(QByteArrayView("<svg"), at + 1)) {
        for (const QByteArrayView prefix : {QByteArrayView(), QByteArrayView("svg:")}) {
            // The 4 is the length of "<svg", so "<svg:svg" ends at + 8. In "<svg:g" a ':' follows
            // "<svg" and no "svg" follows the prefix, so both tries fail.
            const qsizetype nameEnd = at + 4 + prefix.size();
            if (nameEnd < text.size() && startsAt(text, at + 1, prefix) && startsAt(text, at + 1 + prefix.size(), "svg")
                && isTagNameEnd(text[nameEnd]))
                return RootElement{at, nameEnd, prefix};
        }
    }
    return RootElement{};
}

// Where the root svg element that opens at rootStart closes, or -1. Markup
// cannot hide a '<' anywhere but in comments and CDATA sections (a script's
// text, say), so those are skipped and nested svg elements are counted.
qsizetype closingTagOfRoot(QByteArrayView text, const RootElement &root)
{
    const QByteArray opening = "<" + root.prefix.toByteArray() + "svg";
    const QByteArray closing = "</" + root.prefix.toByteArray() + "svg>";
    // The scan begins at the root's own '<', so the root raises the depth to 1 itself. In
    // "<svg><svg/><svg></svg></svg>" the depth goes 1, 1, 2, 1, 0, and the last end tag is
    // returned.
    int depth = 0;
    for (qsizetype at = text.indexOf('<', root.start); at >= 0; at = text.indexOf('<', at)) {
        if (startsAt(text, at, "<!--")) {
            at = text.indexOf(QByteArrayView("-->"), at);
            if (at < 0)
                return -1;
        } else if (startsAt(text, at, "<![CDATA[")) {
            at = text.indexOf(QByteArrayView("]]>"), at);
            if (at < 0)
                return -1;
        } else if (startsAt(text, at, closing)) {
            if (--depth == 0)
                return at;
        } else if (startsAt(text, at, opening) && at + opening.size() < text.size()
                   && isTagNameEnd(text[at + opening.size()])) {
            const qsizetype tagEnd = text.indexOf('>', at);
            if (tagEnd < 0)
                return -1;
            // A self-closing element has no end tag to lower the depth again, so it must not raise
            // it.
            if (text[tagEnd - 1] != '/')
                ++depth;
            at = tagEnd;
        }
        // Steps past the character just handled; otherwise the next search would find the same '<'
        // for ever.
        ++at;
    }
    return -1;
}

QByteArrayView startTagOf(QByteArrayView element)
{
    const qsizetype end = element.indexOf('>');
    return end < 0 ? element : element.first(end + 1);
}

// The page's elements may use the svg: and xlink: prefixes that only the
// XHTML root declared; a standalone document must declare them itself.
QByteArray missingNamespaces(QByteArrayView element, QByteArrayView rootPrefix)
{
    // Uses are looked for in the whole element but declarations only in its start tag. The check
    // matters because an attribute given twice makes the XML ill-formed, while a declaration
    // nobody uses does no harm.
    const QByteArrayView startTag = startTagOf(element);
    QByteArray declarations;
    if (rootPrefix.isEmpty() && !startTag.contains(QByteArrayView("xmlns=")))
        declarations += " xmlns=\"http://www.w3.org/2000/svg\"";
    const bool usesSvgPrefix = !rootPrefix.isEmpty() || element.contains(QByteArrayView("<svg:"))
        || element.contains(QByteArrayView("</svg:"));
    if (usesSvgPrefix && !startTag.contains(QByteArrayView("xmlns:svg=")))
        declarations += " xmlns:svg=\"http://www.w3.org/2000/svg\"";
    if (element.contains(QByteArrayView("xlink:")) && !startTag.contains(QByteArrayView("xmlns:xlink=")))
        declarations += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    return declarations;
}

// The text of one page; empty when the range lies outside the text.
QByteArrayView pageTextOf(const QByteArray &xhtml, const CDR2SVG::PageRange &range)
{
    // The offset is checked before it is subtracted, and the length is compared with what remains,
    // so that offset + length is never computed and cannot overflow.
    if (range.offset < 0 || range.length < 0 || range.offset > xhtml.size()
        || range.length > xhtml.size() - range.offset)
        return QByteArrayView();
    return QByteArrayView(xhtml).sliced(range.offset, range.length);
}

// A length at 72 dpi; 0 when it is not an absolute, positive length.
double lengthInPoints(const QString &text)
{
    static const QList<QPair<QString, double>> units{
        {QStringLiteral("px"), 1.0},  {QStringLiteral("pt"), 1.0},         {QStringLiteral("pc"), 12.0},
        {QStringLiteral("in"), 72.0}, {QStringLiteral("mm"), 72.0 / 25.4}, {QStringLiteral("cm"), 72.0 / 2.54},
    };
    const QString length = text.trimmed();
    QString number = length;
    double scale = 1.0;
    // No unit is the ending of another, so their order does not matter. "210mm" gives 210 * 72 /
    // 25.4, about 595.276; "300" matches no unit and keeps the scale of 1.
    for (const auto &[unit, points] : units) {
        if (length.endsWith(unit)) {
            number = length.chopped(unit.size());
            scale = points;
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // "50%" or "2em" keeps its unit and fails to parse as a number; the finite test also turns
    // away "inf" and products that overflow.
    return ok && value > 0.0 && std::isfinite(value * scale) ? value * scale : 0.0;
}

} // namespace

QByteArray PageSvg::standalone(QByteArrayView pageText)
{
    const RootElement root = findRootElement(pageText);
    if (root.start < 0)
        return QByteArray();
    const qsizetype closeAt = closingTagOfRoot(pageText, root);
    if (closeAt < 0)
        return QByteArray();
    // For the prefix "svg:" this is 4 + 6 = 10, the length of "</svg:svg>".
    const qsizetype closingLength = root.prefix.size() + 6; // "</" prefix "svg>"
    const QByteArrayView element = pageText.sliced(root.start, closeAt + closingLength - root.start);
    const qsizetype nameLength = root.nameEnd - root.start;
    const QByteArray declarations = missingNamespaces(element, root.prefix);

    QByteArray document;
    document.reserve(element.size() + declarations.size());
    // The declarations go straight after the element name, ahead of the first attribute; each
    // brings its own leading space.
    document.append(element.first(nameLength));
    document.append(declarations);
    document.append(element.sliced(nameLength));
    return document;
}

QList<QByteArray> PageSvg::pages(const QByteArray &xhtml, const QList<CDR2SVG::PageRange> &ranges)
{
    QList<QByteArray> documents;
    documents.reserve(ranges.size());
    // A page that cannot be cut still adds an empty entry, so the result's indexes match those of
    // the ranges.
    for (const CDR2SVG::PageRange &range : ranges)
        documents.append(standalone(pageTextOf(xhtml, range)));
    return documents;
}

QByteArray PageSvg::withoutLineBreakNodes(QByteArrayView svg)
{
    QByteArray document;
    document.reserve(svg.size());
    // Everything before this index is either copied or dropped; the text from here on is still to
    // be copied.
    qsizetype copied = 0;
    // A '>' followed by line breaks and a '<' ends a tag and starts one, so
    // the breaks are a whole text node: '<' never stands inside an
    // attribute value or in text.
    for (qsizetype tagEnd = svg.indexOf('>'); tagEnd >= 0; tagEnd = svg.indexOf('>', tagEnd + 1)) {
        qsizetype next = tagEnd + 1;
        while (next < svg.size() && (svg[next] == '\n' || svg[next] == '\r'))
            ++next;
        // Skips a tag with no break after it, breaks that end the document, and breaks followed by
        // other text. "<text>\n<tspan>a\nb</tspan>\n</text>" becomes
        // "<text><tspan>a\nb</tspan></text>".
        if (next == tagEnd + 1 || next == svg.size() || svg[next] != '<')
            continue;
        document.append(svg.sliced(copied, tagEnd + 1 - copied));
        copied = next;
        tagEnd = next - 1;
    }
    document.append(svg.sliced(copied));
    return document;
}

QByteArray PageSvg::asSvgFile(QByteArrayView standaloneSvg, const QSizeF &pagePoints)
{
    const qsizetype startTagEnd = standaloneSvg.indexOf('>');
    // The first '>' has to close the root's start tag, so the input must begin with the root, as
    // standalone() returns it.
    if (!standaloneSvg.startsWith('<') || startTagEnd < 0)
        return QByteArray();
    // The '/' is left to the remainder, so that the new attributes land before "/>" and not after
    // the slash.
    const bool selfClosing = standaloneSvg[startTagEnd - 1] == '/';
    QString startTag = QString::fromUtf8(standaloneSvg.first(selfClosing ? startTagEnd - 1 : startTagEnd));
    // The page writer's own sizes (inches, say) and any viewBox give way.
    static const QRegularExpression sizeAttribute(
        QStringLiteral("\\s+(width|height|viewBox)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    // Old sizes must go before new ones are added, or the attributes would appear twice. The white
    // space the pattern requires in front keeps names such as stroke-width intact.
    startTag.remove(sizeAttribute);
    // Ten significant digits, with a decimal point in every locale: a width of 210 mm is written
    // as 595.2755906.
    const QString width = QString::number(pagePoints.width(), 'g', 10);
    const QString height = QString::number(pagePoints.height(), 'g', 10);
    startTag += QStringLiteral(" width=\"%1pt\" height=\"%2pt\" viewBox=\"0 0 %1 %2\"").arg(width, height);

    QByteArray file("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    file.reserve(file.size() + standaloneSvg.size() + 64);
    file.append(startTag.toUtf8());
    file.append(standaloneSvg.sliced(selfClosing ? startTagEnd - 1 : startTagEnd));
    file.append('\n');
    return file;
}

std::optional<QSizeF> PageSvg::pointSize(QByteArrayView standaloneSvg)
{
    const RootElement root = findRootElement(standaloneSvg);
    if (root.start < 0)
        return std::nullopt;
    // Only the start tag is searched, so the width of an element inside the page is not taken for
    // the page's.
    const QString startTag = QString::fromUtf8(startTagOf(standaloneSvg.sliced(root.start)));
    static const QRegularExpression sizeAttribute(
        QStringLiteral("\\s(width|height)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    double width = 0.0;
    double height = 0.0;
    for (QRegularExpressionMatchIterator it = sizeAttribute.globalMatch(startTag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A group that took no part in the match is null, which means the value stood in single
        // quotes.
        const QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        (match.captured(1) == QLatin1String("width") ? width : height) = lengthInPoints(value);
    }
    // A missing attribute leaves its 0, the same value lengthInPoints() gives for one it cannot
    // use.
    if (!(width > 0.0 && height > 0.0))
        return std::nullopt;
    return QSizeF(width, height);
}

QByteArray PageSvg::firstPage(const CDR2SVG &conversion)
{
    if (conversion.pageRanges().isEmpty())
        return QByteArray();
    // standalone() copies the bytes before this expression ends, so the view is not used after it.
    return standalone(pageTextOf(conversion.svgData(), conversion.pageRanges().constFirst()));
}

} // namespace tessaly
