#include "tools/thumbnailer/FirstPageConversion.h"

#include "conversion/CDR2SVG.h"
#include "conversion/CorelDrawingReader.h"
#include "tools/thumbnailer/FirstPageWriter.h"
#include "export/PageSvg.h"

#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/RVNGStringVector.h>

namespace tessaly {

namespace {

// True when the parse got as far as the end of the first page. Pages after it
// are not read, so a drawing broken only there still gets its first page; a
// drawing of one page must parse as a whole conversion needs it to. Anything
// else thrown is a drawing that could not be read.
bool parseFirstPage(librevenge::RVNGInputStream &drawing, librevenge::RVNGStringVector &pages, BitmapStore &bitmaps)
{
    try {
        FirstPageWriter writer(pages, bitmaps);
        const bool parsed = CorelDrawingReader::parse(drawing, writer);
        return (parsed || writer.stoppedAfterFirstPage()) && !pages.empty();
    } catch (const FirstPageWriter::PageWritten &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QByteArray FirstPageConversion::pageSvg(librevenge::RVNGInputStream &drawing, BitmapStore &bitmaps)
{
    librevenge::RVNGStringVector pages;
    if (!parseFirstPage(drawing, pages, bitmaps))
        return QByteArray();
    // The same wrapping as a whole conversion, so that a page with broken
    // UTF-8 is repaired the same way before it is cut out again.
    librevenge::RVNGStringVector firstPage;
    firstPage.append(pages[0]);
    const CDR2SVG::XHTMLText xhtml = CDR2SVG::wrapPages(firstPage);
    const CDR2SVG::PageRange range = xhtml.pageRanges.constFirst();
    return PageSvg::standalone(QByteArrayView(xhtml.bytes).sliced(range.offset, range.length));
}

} // namespace tessaly
