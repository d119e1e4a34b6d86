/*
 * Cuts one page's svg element out of the conversion's text and edits it as bytes, without an XML
 * parser. firstPage() checks the page range of a finished conversion and hands that slice to
 * standalone(), which finds the element's bounds and adds the prefix declaration if it is missing.
 * withoutLineBreakNodes() is a separate pass over a document. Each returns a new QByteArray and
 * leaves its input untouched.
 */
#include "tools/thumbnailer/PageSvg.h"

#include "conversion/CDR2SVG.h"

namespace tessaly {

namespace {

constexpr QByteArrayView RootEndTag = "</svg>";
constexpr QByteArrayView SvgPrefixDeclaration = " xmlns:svg=\"http://www.w3.org/2000/svg\"";

// "<svg" followed by a space, not "<svg:g": the root element of a page.
qsizetype rootStartOf(QByteArrayView text)
{
    for (qsizetype at = text.indexOf(QByteArrayView("<svg")); at >= 0; at = text.indexOf(QByteArrayView("<svg"), at + 1)) {
        const qsizetype next = at + 4;
        if (next < text.size() && (text[next] == ' ' || text[next] == '\n' || text[next] == '\t' || text[next] == '>'))
            return at;
    }
    return -1;
}

} // namespace

QByteArray PageSvg::standalone(QByteArrayView pageText)
{
    const qsizetype start = rootStartOf(pageText);
    // The last end tag is taken, so svg elements nested in the page stay inside the cut. A missing
    // tag gives -1, which the next test rejects as lying before start.
    const qsizetype end = pageText.lastIndexOf(RootEndTag);
    if (start < 0 || end < start)
        return QByteArray();
    const QByteArrayView element = pageText.sliced(start, end + RootEndTag.size() - start);
    const QByteArrayView afterName = element.sliced(4);
    const qsizetype startTagEnd = afterName.indexOf('>');
    // Only the root's start tag is searched: a declaration on a nested element would not cover the
    // whole page.
    const bool declaresPrefix = startTagEnd >= 0 && afterName.first(startTagEnd).contains(QByteArrayView("xmlns:svg="));

    QByteArray document;
    document.reserve(element.size() + SvgPrefixDeclaration.size());
    document.append(element.first(4));
    if (!declaresPrefix)
        document.append(SvgPrefixDeclaration);
    document.append(afterName);
    return document;
}

QByteArray PageSvg::withoutLineBreakNodes(QByteArrayView svg)
{
    QByteArray document;
    document.reserve(svg.size());
    qsizetype copied = 0;
    // A '>' followed by line breaks and a '<' ends a tag and starts one, so
    // the breaks are a whole text node: '<' never stands inside an
    // attribute value or in text.
    for (qsizetype tagEnd = svg.indexOf('>'); tagEnd >= 0; tagEnd = svg.indexOf('>', tagEnd + 1)) {
        qsizetype next = tagEnd + 1;
        while (next < svg.size() && (svg[next] == '\n' || svg[next] == '\r'))
            ++next;
        // Tags with no break between them are left alone, and so are breaks that end the document
        // or lead into text.
        if (next == tagEnd + 1 || next == svg.size() || svg[next] != '<')
            continue;
        document.append(svg.sliced(copied, tagEnd + 1 - copied));
        copied = next;
        // With '>' at 10 and breaks at 11 and 12, copied becomes 13 and the search resumes there,
        // at the '<'.
        tagEnd = next - 1;
    }
    document.append(svg.sliced(copied));
    return document;
}

QByteArray PageSvg::firstPage(const CDR2SVG &conversion)
{
    if (conversion.pageRanges().isEmpty())
        return QByteArray();
    const CDR2SVG::PageRange range = conversion.pageRanges().constFirst();
    const QByteArray &data = conversion.svgData();
    // Subtracting from the size, rather than adding offset and length, keeps the test from
    // overflowing.
    if (range.offset < 0 || range.length < 0 || range.offset > data.size() || range.length > data.size() - range.offset)
        return QByteArray();
    return standalone(QByteArrayView(data).sliced(range.offset, range.length));
}

} // namespace tessaly
