#pragma once

#include "conversion/IsolatedConversion.h"

#include <QString>

namespace tessaly {

// Converts one CorelDRAW file into one SVG file on disk, the way Save as SVG
// writes it: the XHTML text with bitmap references made relative, and the
// drawing's own bitmaps copied beside it under the same names. The
// temporary bitmaps of the conversion are deleted before it returns.
//
// For programs that convert files without showing them (tessaly-convert,
// the batch converter). Reads the drawing in a child process, so one that
// crashes or hangs the reader fails like any unreadable drawing; the calling
// thread waits for it. Several threads may convert different files at once.
class SVGFileConverter
{
public:
    struct Result
    {
        bool converted = false;
        int pageCount = 0;
        bool outputExisted = false; // refused: the SVG file was there already
        QString error; // what went wrong, for a person; empty on success
    };

    // Where the SVG of a drawing goes: NAME.svg in the output folder, or
    // beside the drawing when no folder is given.
    static QString outputPathFor(const QString &drawingPath, const QString &outputFolder);

    // An existing SVG file is replaced only when `replaceExisting` is set.
    // The SVG file's folder is created when it is missing.
    static Result convert(const QString &drawingPath, const QString &svgPath, bool replaceExisting,
                          const IsolatedConversion::Limits &limits = {});
};

} // namespace tessaly
