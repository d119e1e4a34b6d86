#pragma once

namespace tessaly {

class ExportFiles;

// The writers of the export formats, one function a format, named in its
// row of ExportFormats: each decides what goes into which file of an
// export; ExportFiles names, writes and rolls back the files.
//
// Stateless; any thread.
class FormatWriters
{
public:
    // One standalone SVG file per page (root svg element with its
    // namespaces, width and height in points and a viewBox), after the
    // bitmaps, which the pages refer to by their relative names.
    static bool svg(ExportFiles &files);
    // One picture per page, as the painting worker returned them.
    static bool png(ExportFiles &files);
    // The one file the painting worker returned.
    static bool pdf(ExportFiles &files);
    // The viewer's text, every page inline, after the bitmaps, as for svg.
    static bool xhtml(ExportFiles &files);
};

} // namespace tessaly
