#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace tessaly::test {

// A zip-based drawing of three pages 100 x 150 mm, as tessaly-cdrgen
// --stored-picture writes it, whose pages read as: 1 blank (its one
// rectangle arrives without fill and outline), 2 drawn (a filled
// rectangle), 3 empty. CorelDRAW's picture of each page is stored with it:
// page 2's drawn (a red square on white), page 3's white, and page 1's drawn
// too, unless firstPictureDrawn is false (then white: the page is blank for
// CorelDRAW as well). Each picture is picturePixels large.
struct BlankReadingDrawing
{
    static constexpr QSize picturePixels{160, 240};
    static constexpr double pageWidthPoints = 100 / 25.4 * 72;

    static QByteArray bytes(bool firstPictureDrawn = true);
    // The drawing at `path`, whole or not at all (cdrgen::DrawingFile).
    static bool write(const QString &path, bool firstPictureDrawn = true);
};

} // namespace tessaly::test
