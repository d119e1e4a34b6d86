#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

#include "conversion/svgwriter/SVGWriterState.h"

namespace tessaly {

RVNGSVGDrawingGenerator::RVNGSVGDrawingGenerator(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &nmSpace)
    : m_state(new SVGWriterState(pages, nmSpace))
{
}

RVNGSVGDrawingGenerator::~RVNGSVGDrawingGenerator()
{
    delete m_state;
}

void RVNGSVGDrawingGenerator::startDocument(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endDocument()
{
}

void RVNGSVGDrawingGenerator::setDocumentMetaData(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::defineEmbeddedFont(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::startPage(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endPage()
{
}

void RVNGSVGDrawingGenerator::startMasterPage(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endMasterPage()
{
}

void RVNGSVGDrawingGenerator::setStyle(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::startLayer(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endLayer()
{
}

void RVNGSVGDrawingGenerator::startEmbeddedGraphics(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endEmbeddedGraphics()
{
}

void RVNGSVGDrawingGenerator::openGroup(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeGroup()
{
}

void RVNGSVGDrawingGenerator::drawRectangle(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawEllipse(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawPolygon(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawPolyline(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawPath(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawGraphicObject(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::drawConnector(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::startTextObject(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endTextObject()
{
}

void RVNGSVGDrawingGenerator::startTableObject(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::openTableRow(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeTableRow()
{
}

void RVNGSVGDrawingGenerator::openTableCell(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeTableCell()
{
}

void RVNGSVGDrawingGenerator::insertCoveredTableCell(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::endTableObject()
{
}

void RVNGSVGDrawingGenerator::insertTab()
{
}

void RVNGSVGDrawingGenerator::insertSpace()
{
}

void RVNGSVGDrawingGenerator::insertText(const librevenge::RVNGString &/*text*/)
{
}

void RVNGSVGDrawingGenerator::insertLineBreak()
{
}

void RVNGSVGDrawingGenerator::insertField(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::openOrderedListLevel(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::openUnorderedListLevel(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeOrderedListLevel()
{
}

void RVNGSVGDrawingGenerator::closeUnorderedListLevel()
{
}

void RVNGSVGDrawingGenerator::openListElement(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeListElement()
{
}

void RVNGSVGDrawingGenerator::defineParagraphStyle(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::openParagraph(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeParagraph()
{
}

void RVNGSVGDrawingGenerator::defineCharacterStyle(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::openSpan(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeSpan()
{
}

void RVNGSVGDrawingGenerator::openLink(const librevenge::RVNGPropertyList &/*propList*/)
{
}

void RVNGSVGDrawingGenerator::closeLink()
{
}

} // namespace tessaly
