/*
 * Lets the base generator write one page into the caller's vector, then ends the parse by throwing
 * when another page starts.
 */
#include "tools/thumbnailer/FirstPageWriter.h"

namespace tessaly {

FirstPageWriter::FirstPageWriter(librevenge::RVNGStringVector &pages, BitmapStore &bitmaps)
    : RVNGSVGDrawingGenerator(pages, librevenge::RVNGString(""), bitmaps)
    , m_pages(pages)
{
}

void FirstPageWriter::startPage(const librevenge::RVNGPropertyList &propList)
{
    // A vector that already holds text when the parse begins makes the very first page throw.
    if (!m_pages.empty()) {
        m_stopped = true;
        throw PageWritten();
    }
    RVNGSVGDrawingGenerator::startPage(propList);
}

} // namespace tessaly
