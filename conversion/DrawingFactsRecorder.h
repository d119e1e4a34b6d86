#pragma once

#include "conversion/DrawingFacts.h"
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

namespace tessaly {

// The page writer, noting what DrawingFacts tells while it writes: each
// page's size, the font family of every text run and the document's
// metadata. Bitmaps are noted where they are stored (BitmapSizeRecorder).
// Only calls that carry a fact are overridden, each passing the call on
// unchanged, so the pages are the page writer's own.
class DrawingFactsRecorder : public RVNGSVGDrawingGenerator
{
public:
    DrawingFactsRecorder(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &nmSpace,
                         BitmapStore &bitmaps, DrawingFacts &facts);

    void setDocumentMetaData(const librevenge::RVNGPropertyList &propList) override;
    void startPage(const librevenge::RVNGPropertyList &propList) override;
    void openSpan(const librevenge::RVNGPropertyList &propList) override;

private:
    DrawingFacts &m_facts;
};

} // namespace tessaly
