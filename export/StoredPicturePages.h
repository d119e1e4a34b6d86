#pragma once

#include "worker/ConversionResult.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace tessaly {

// The viewer's honest fallback for a CorelDRAW file the reader could not
// read in full but that carries CorelDRAW's own pictures of its pages
// (StoredPreview): those pictures as the document's pages, under a notice
// that says what they are. Two cases: the reader refused the drawing (every
// page that has a picture shows it, a point a pixel), or it read pages that
// put no ink on paper (DrawingFacts::pagesWithoutInk) whose pictures show a
// drawing (PictureInk: each such page shows its picture at the page's size,
// the other pages as read). The pictures go to the temporary folder like a
// drawing's bitmaps and belong to the caller. Nothing here passes them off
// as the drawing: the caller refuses exports with notice(). Any thread.
class StoredPicturePages
{
public:
    struct Shown
    {
        ConversionResult pages; // Converted, with the pictures among bitmapFiles
        QString notice;
    };

    // Empty unless `refused` is the reader's refusal of a CorelDRAW file
    // (CDR2SVG::UnreadableDrawingCode) whose stored page pictures can be read.
    static std::optional<Shown> fromRefusal(const QString &drawingPath, const ConversionResult &refused);

    // For a drawing that was read: `read` with its blank pages that have a
    // drawn picture replaced by it; empty when it has no such page.
    static std::optional<Shown> fromBlankPages(const QString &drawingPath, const ConversionResult &read);

    // Those pages, from 1, in order: the pages the reader read blank whose
    // stored picture shows a drawing. Costs nothing for a drawing without
    // blank pages or stored pictures; a picture that cannot be decoded, or
    // is larger than any stored picture is, shows nothing.
    static QList<int> blankPagesWithDrawnPictures(const QString &drawingPath, const DrawingFacts &facts);

    // "This drawing could not be read in full. Showing the picture stored in
    // the file (256 × 181 pixels)."
    static QString notice(const QSize &pixels);
};

} // namespace tessaly
