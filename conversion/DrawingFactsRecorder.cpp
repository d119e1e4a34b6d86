#include "conversion/DrawingFactsRecorder.h"

#include <librevenge/RVNGProperty.h>
#include <librevenge/RVNGPropertyList.h>

namespace tessaly {

namespace {

// librevenge lengths are in inches unless they say otherwise.
double inches(const librevenge::RVNGProperty &length)
{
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
        if (entry.child() == nullptr)
            m_facts.metadata.insert(QString::fromUtf8(entry.key()), QString::fromUtf8(entry()->getStr().cstr()));
    }
    RVNGSVGDrawingGenerator::setDocumentMetaData(propList);
}

void DrawingFactsRecorder::startPage(const librevenge::RVNGPropertyList &propList)
{
    const librevenge::RVNGProperty *width = propList["svg:width"];
    const librevenge::RVNGProperty *height = propList["svg:height"];
    m_facts.pageSizesInches.append(width && height ? QSizeF(inches(*width), inches(*height)) : QSizeF());
    RVNGSVGDrawingGenerator::startPage(propList);
}

void DrawingFactsRecorder::openSpan(const librevenge::RVNGPropertyList &propList)
{
    if (const librevenge::RVNGProperty *font = propList["style:font-name"]) {
        const QString family = QString::fromUtf8(font->getStr().cstr()).trimmed();
        if (!family.isEmpty() && !m_facts.fontFamilies.contains(family))
            m_facts.fontFamilies.append(family);
    }
    RVNGSVGDrawingGenerator::openSpan(propList);
}

} // namespace tessaly
