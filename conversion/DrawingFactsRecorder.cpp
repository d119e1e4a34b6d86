/*
 * Takes notes on a drawing as librevenge's callbacks come in, then hands each call with the same
 * arguments to the SVG generator it derives from. Metadata, page sizes and font families go
 * straight into the caller's DrawingFacts, which is held by reference and must outlive the
 * recorder. Styles, shapes and text go to m_ink instead, which gives its verdict once per page, in
 * endPage().
 */
#include "conversion/DrawingFactsRecorder.h"

#include <librevenge/RVNGProperty.h>
#include <librevenge/RVNGPropertyList.h>

namespace tessaly {

namespace {

// librevenge lengths are in inches unless they say otherwise.
double inches(const librevenge::RVNGProperty &length)
{
    // A point is 1/72 inch and a twip 1/1440, so 36 points and 720 twips both give 0.5. A value in
    // any other unit comes back as its bare number.
    switch (length.getUnit()) {
    case librevenge::RVNG_POINT:
        return length.getDouble() / 72.0;
    case librevenge::RVNG_TWIP:
        return length.getDouble() / 1440.0;
    default:
        return length.getDouble();
    }
}

} // namespace

DrawingFactsRecorder::DrawingFactsRecorder(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &nmSpace,
                                           BitmapStore &bitmaps, DrawingFacts &facts)
    : RVNGSVGDrawingGenerator(pages, nmSpace, bitmaps)
    , m_facts(facts)
{
}

void DrawingFactsRecorder::setDocumentMetaData(const librevenge::RVNGPropertyList &propList)
{
    librevenge::RVNGPropertyList::Iter entry(propList);
    for (entry.rewind(); entry.next();) {
        // An entry with a child holds a nested list, not a single value that could be stored as
        // text.
        if (entry.child() == nullptr)
            m_facts.metadata.insert(QString::fromUtf8(entry.key()), QString::fromUtf8(entry()->getStr().cstr()));
    }
    RVNGSVGDrawingGenerator::setDocumentMetaData(propList);
}

void DrawingFactsRecorder::startPage(const librevenge::RVNGPropertyList &propList)
{
    const librevenge::RVNGProperty *width = propList["svg:width"];
    const librevenge::RVNGProperty *height = propList["svg:height"];
    // If either side is missing, an invalid size is still appended, so that the list keeps one
    // entry per started page, in page order.
    m_facts.pageSizesInches.append(width && height ? QSizeF(inches(*width), inches(*height)) : QSizeF());
    m_ink.startPage(propList);
    RVNGSVGDrawingGenerator::startPage(propList);
}

void DrawingFactsRecorder::endPage()
{
    // Raised before it is used, so page numbers start at 1: when only the second page is blank,
    // the list holds just 2. Master pages do not count.
    ++m_pagesEnded;
    if (!m_ink.pageHasInk())
        m_facts.pagesWithoutInk.append(m_pagesEnded);
    // Last: the page listener may pass the page on at once.
    RVNGSVGDrawingGenerator::endPage();
}

void DrawingFactsRecorder::startMasterPage(const librevenge::RVNGPropertyList &propList)
{
    m_ink.startMasterPage(propList);
    RVNGSVGDrawingGenerator::startMasterPage(propList);
}

void DrawingFactsRecorder::endMasterPage()
{
    m_ink.endMasterPage();
    RVNGSVGDrawingGenerator::endMasterPage();
}

void DrawingFactsRecorder::setStyle(const librevenge::RVNGPropertyList &propList)
{
    // A style applies to the shapes that come after it, so PageInk must hear both in the order the
    // generator does.
    m_ink.setStyle(propList);
    RVNGSVGDrawingGenerator::setStyle(propList);
}

void DrawingFactsRecorder::drawRectangle(const librevenge::RVNGPropertyList &propList)
{
    m_ink.shape(PageInk::Shape::Rectangle, propList);
    RVNGSVGDrawingGenerator::drawRectangle(propList);
}

void DrawingFactsRecorder::drawEllipse(const librevenge::RVNGPropertyList &propList)
{
    m_ink.shape(PageInk::Shape::Ellipse, propList);
    RVNGSVGDrawingGenerator::drawEllipse(propList);
}

void DrawingFactsRecorder::drawPolygon(const librevenge::RVNGPropertyList &propList)
{
    m_ink.shape(PageInk::Shape::Polygon, propList);
    RVNGSVGDrawingGenerator::drawPolygon(propList);
}

void DrawingFactsRecorder::drawPolyline(const librevenge::RVNGPropertyList &propList)
{
    m_ink.shape(PageInk::Shape::Polyline, propList);
    RVNGSVGDrawingGenerator::drawPolyline(propList);
}

void DrawingFactsRecorder::drawPath(const librevenge::RVNGPropertyList &propList)
{
    m_ink.shape(PageInk::Shape::Path, propList);
    RVNGSVGDrawingGenerator::drawPath(propList);
}

void DrawingFactsRecorder::drawGraphicObject(const librevenge::RVNGPropertyList &propList)
{
    m_ink.graphicObject(propList);
    RVNGSVGDrawingGenerator::drawGraphicObject(propList);
}

void DrawingFactsRecorder::insertText(const librevenge::RVNGString &text)
{
    m_ink.text(text);
    RVNGSVGDrawingGenerator::insertText(text);
}

void DrawingFactsRecorder::openSpan(const librevenge::RVNGPropertyList &propList)
{
    if (const librevenge::RVNGProperty *font = propList["style:font-name"]) {
        const QString family = QString::fromUtf8(font->getStr().cstr()).trimmed();
        // Each family is listed once, in order of first use. The comparison is case-sensitive:
        // "Arial" and " Arial " make one entry, "arial" another.
        if (!family.isEmpty() && !m_facts.fontFamilies.contains(family))
            m_facts.fontFamilies.append(family);
    }
    RVNGSVGDrawingGenerator::openSpan(propList);
}

} // namespace tessaly
