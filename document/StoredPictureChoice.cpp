/*
 * Decides from its arguments alone when the stored picture can be offered, and words and sizes it;
 * an empty pixel size stands for a page without a picture.
 */
#include "document/StoredPictureChoice.h"

#include "conversion/CDR2SVG.h"

#include <QCoreApplication>

namespace tessaly {

bool StoredPictureChoice::isAvailable(const DrawingFacts &facts, bool drawingShown, bool showsOnlyStoredPictures)
{
    return drawingShown && !showsOnlyStoredPictures && CDR2SVG::storedPagePictureCount(facts) > 0;
}

QString StoredPictureChoice::caption(int pageIndex, const QSize &pixels)
{
    if (pixels.isEmpty())
        return QCoreApplication::translate("StoredPictureChoice", "CorelDRAW stored no picture of page %1")
            .arg(pageIndex + 1);
    return QCoreApplication::translate("StoredPictureChoice", "CorelDRAW's own picture of page %1 (%2 × %3 pixels)")
        .arg(pageIndex + 1)
        .arg(pixels.width())
        .arg(pixels.height());
}

QSize StoredPictureChoice::shownSize(const QSize &pixels, const QSize &room)
{
    if (pixels.isEmpty() || room.isEmpty())
        return QSize();
    // 640 × 480 in a room of 320 × 320 becomes 320 × 240; 1000 × 1 in 100 × 100 would lose its
    // height, so it is held at one pixel.
    return pixels.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace tessaly
