#pragma once

#include "worker/ConversionResult.h"

#include <QSize>
#include <QString>

#include <optional>

namespace tessaly {

// The viewer's honest fallback for a CorelDRAW file the reader refused but
// that carries CorelDRAW's own pictures of its pages (StoredPreview): those
// pictures as the document's pages, one picture a page at a point a pixel,
// under a notice that says what they are. The pictures go to the temporary
// folder like a drawing's bitmaps and belong to the caller. Nothing here
// passes them off as the drawing: the caller refuses exports with
// notice(). Any thread.
class StoredPicturePages
{
public:
    struct Shown
    {
        ConversionResult pages; // Converted, with the pictures as bitmapFiles
        QString notice;
    };

    // Empty unless `refused` is the reader's refusal of a CorelDRAW file
    // (CDR2SVG::UnreadableDrawingCode) whose stored page pictures can be read.
    static std::optional<Shown> fromRefusal(const QString &drawingPath, const ConversionResult &refused);

    // "This drawing could not be read in full. Showing the picture stored in
    // the file (256 × 181 pixels)."
    static QString notice(const QSize &pixels);
};

} // namespace tessaly
