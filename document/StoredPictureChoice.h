#pragma once

#include "conversion/DrawingFacts.h"

#include <QSize>
#include <QString>

namespace tessaly {

// What View > Stored Picture offers and shows, decided without a window:
// CorelDRAW's own picture of the page in view, beside our reading of it, so
// a user can judge the reading. The command is there for a drawing that
// stores pictures of its pages, once it is shown, unless what shows is those
// pictures alone (the reader refused the drawing: there is nothing to
// compare them with). Off until the user turns it on. Stateless.
class StoredPictureChoice
{
public:
    // Whether View > Stored Picture can be turned on.
    static bool isAvailable(const DrawingFacts &facts, bool drawingShown, bool showsOnlyStoredPictures);

    // The line under the picture of the page in view (pageIndex from 0):
    // "CorelDRAW's own picture of page 2 (640 × 480 pixels)", or, for a
    // page it has none of, "CorelDRAW stored no picture of page 3".
    static QString caption(int pageIndex, const QSize &pixels);

    // The picture's size in a panel of `room`: as large as fits, its
    // proportions kept; empty when either is.
    static QSize shownSize(const QSize &pixels, const QSize &room);
};

} // namespace tessaly
