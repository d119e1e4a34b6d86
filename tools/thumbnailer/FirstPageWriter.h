#pragma once

#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

namespace tessaly {

// The page writer of the conversion, for a caller that wants the first page
// only: when a second page starts it throws PageWritten instead, which ends
// libcdr's parse there, so the later pages are neither read nor written and
// their bitmaps never reach the disk. The first page is the very text a
// whole conversion gives it, ids included.
//
// It throws at the start of the next page, not at the end of the first:
// libcdr may close its last page from a destructor, where a throw would end
// the process. libcdr's record loop catches the exception itself and makes
// its parse return false; stoppedAfterFirstPage() tells that failure apart.
//
// One writer per parse, on the parsing thread.
class FirstPageWriter : public RVNGSVGDrawingGenerator
{
public:
    // Thrown from startPage() once a page is written; the caller catches it.
    struct PageWritten
    {};

    FirstPageWriter(librevenge::RVNGStringVector &pages, BitmapStore &bitmaps);

    void startPage(const librevenge::RVNGPropertyList &propList) override;

    // True once a second page was refused: the first one is complete.
    bool stoppedAfterFirstPage() const { return m_stopped; }

private:
    const librevenge::RVNGStringVector &m_pages;
    bool m_stopped = false;
};

} // namespace tessaly
