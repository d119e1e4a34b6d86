#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

typedef struct _cairo cairo_t;
struct _RsvgHandle;

namespace tessaly {

// One SVG document read by librsvg, the renderer behind PDF export, batch
// and headless conversion and the thumbnailer (no web engine, no display).
//
// Lengths are read at 72 dots per inch, so a size in points stays in points.
// Images are loaded only from files in imageFolder and below: a converted
// page refers to its bitmaps by absolute file URL in the temporary folder,
// and nothing else on the disk is the page's business.
//
// Not copyable; one thread at a time.
class RsvgDocument
{
public:
    RsvgDocument() = default;
    ~RsvgDocument();
    RsvgDocument(RsvgDocument &&other) noexcept;
    RsvgDocument &operator=(RsvgDocument &&other) noexcept;
    RsvgDocument(const RsvgDocument &) = delete;
    RsvgDocument &operator=(const RsvgDocument &) = delete;

    // Reads the document; false with librsvg's reason in *error otherwise.
    bool load(const QByteArray &svg, const QString &imageFolder, QString *error);

    // The document's own width and height; nothing when it has none.
    std::optional<QSizeF> size() const;
    // Where the document draws when laid out in `viewport`, which may lie
    // beyond the page (librsvg leaves images out of this extent, so a page
    // of images alone measures as empty). Nothing when it draws nothing.
    std::optional<QRectF> inkExtent(const QRectF &viewport) const;

    // Draws the whole document scaled into `viewport` (a page).
    bool renderDocument(cairo_t *cr, const QRectF &viewport, QString *error) const;
    // Draws the document laid out in `viewport` without clipping to it.
    bool renderLayer(cairo_t *cr, const QRectF &viewport, QString *error) const;

private:
    _RsvgHandle *m_handle = nullptr;
};

} // namespace tessaly
