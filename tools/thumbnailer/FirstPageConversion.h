#pragma once

#include <QByteArray>

namespace librevenge {
class RVNGInputStream;
}

namespace tessaly {

class BitmapStore;

// Converts the first page of a drawing the way CDR2SVG converts every page,
// for a caller that shows that page only (a thumbnail): libcdr's parse ends
// once the page is written, so later pages cost nothing and leave no bitmap.
// The drawing's bitmaps on that page are written into the given store, as
// in a whole conversion (a BitmapRecorder, to delete them afterwards).
//
// Stateless; any thread (one stream per call).
class FirstPageConversion
{
public:
    // The first page as a standalone SVG document (PageSvg::standalone), or
    // empty when libcdr cannot read the drawing or it has no page. The
    // stream must hold a drawing libcdr supports (CorelDrawingReader::isSupported).
    static QByteArray pageSvg(librevenge::RVNGInputStream &drawing, BitmapStore &bitmaps);
};

} // namespace tessaly
