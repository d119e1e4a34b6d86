#pragma once

#include "conversion/DrawingFacts.h"
#include "conversion/PageInk.h"
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

namespace tessaly {

// The page writer, noting what DrawingFacts tells while it writes: each
// page's size, the font family of every text run, the document's metadata
// and the pages that put no ink on paper (PageInk). Bitmaps are noted where they are stored (BitmapSizeRecorder).
// Only calls that carry a fact are overridden, each passing the call on
// unchanged, so the pages are the page writer's own.
class DrawingFactsRecorder : public RVNGSVGDrawingGenerator
{
public:
    DrawingFactsRecorder(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &nmSpace,
                         BitmapStore &bitmaps, DrawingFacts &facts);

    void setDocumentMetaData(const librevenge::RVNGPropertyList &propList) override;
    void startPage(const librevenge::RVNGPropertyList &propList) override;
    void endPage() override;
    void startMasterPage(const librevenge::RVNGPropertyList &propList) override;
    void endMasterPage() override;
    void setStyle(const librevenge::RVNGPropertyList &propList) override;
    void drawRectangle(const librevenge::RVNGPropertyList &propList) override;
    void drawEllipse(const librevenge::RVNGPropertyList &propList) override;
    void drawPolygon(const librevenge::RVNGPropertyList &propList) override;
    void drawPolyline(const librevenge::RVNGPropertyList &propList) override;
    void drawPath(const librevenge::RVNGPropertyList &propList) override;
    void drawGraphicObject(const librevenge::RVNGPropertyList &propList) override;
    void openSpan(const librevenge::RVNGPropertyList &propList) override;
    void insertText(const librevenge::RVNGString &text) override;

private:
    DrawingFacts &m_facts;
    PageInk m_ink;
    int m_pagesEnded = 0;
};

} // namespace tessaly
