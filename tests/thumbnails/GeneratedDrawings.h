#pragma once

#include <QString>

namespace tessaly::testing {

// CorelDRAW drawings written by our own writer for the thumbnail tests, each
// with one page and ink of a known colour in a known place.
struct GeneratedDrawing
{
    enum class Kind {
        RedRectangleOnPortraitPage, // A4 portrait, red rectangle in the middle
        BlueEllipseOnLandscapePage, // A4 landscape, blue ellipse in the middle
        GreenBitmapOnSquarePage,    // 100 mm square, green bitmap in the middle
    };

    // Writes the drawing to path; false when it could not be written.
    static bool write(Kind kind, const QString &path, QString *error);

    // The page's proportions, width over height.
    static double pageAspect(Kind kind);
};

} // namespace tessaly::testing
