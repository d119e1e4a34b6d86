#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tessaly {

// What a format's writer (ExportFormats::Format::write) gets from
// DrawingWriter for one attempt at a name: the drawing prepared for the
// export (the pages asked for, cut out; what was painted; the whole XHTML)
// and the files to write them to. Every file goes through OutputFile into
// the export's transaction, under the names OutputNames gives; the writer
// decides only what goes into them and in which order (bitmaps first, so a
// page never refers to a file that is not there yet).
class ExportFiles
{
public:
    virtual ~ExportFiles() = default;

    // The pages chosen, in page order: standalone SVG documents whose
    // bitmaps are still referred to by their temporary file URLs.
    virtual int pageCount() const = 0;
    virtual const QByteArray &page(int index) const = 0;
    // The page's size in points, from its start tag; nothing when it names none.
    virtual std::optional<QSizeF> pagePointSize(int index) const = 0;
    // "Page 3": the page by its number in the whole drawing.
    virtual QString pageLabel(int index) const = 0;
    // What the painting worker returned: a picture a page, or one file.
    virtual const QByteArray &painted(int index) const = 0;
    // The converted drawing as the viewer shows it, every page inline.
    virtual const QByteArray &xhtml() const = 0;
    // `text` with its bitmaps' temporary URLs replaced by the relative names
    // of the bitmap files writeBitmaps writes.
    virtual QByteArray withBitmapReferences(const QByteArray &text) const = 0;

    // The bitmaps the pages use, as NAME-image-N.png beside the pages.
    virtual bool writeBitmaps() = 0;
    // The file of one page, NAME-N.ext (NAME.ext for a drawing of one page);
    // with labelErrors, a failure names the page when there are several.
    virtual bool writePage(int index, const QByteArray &bytes, bool labelErrors = false) = 0;
    // The one file NAME.ext that holds every page written.
    virtual bool writeFile(const QByteArray &bytes) = 0;
    // Ends the attempt with an error for a person; returns false.
    virtual bool fail(const QString &error) = 0;
};

} // namespace tessaly
