// librsvg's headers bring in GLib's, whose structures have members named
// "signals"; this file is compiled with QT_NO_KEYWORDS so that Qt's macro of
// that name stays out of their way.
#include "export/RsvgDocument.h"

#include <QDir>
#include <QFile>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>
#include <utility>

namespace tessaly {

namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

QString takeMessage(GError *gerror, const char *fallback)
{
    const QString message = gerror ? QString::fromUtf8(gerror->message) : QString::fromUtf8(fallback);
    if (gerror)
        g_error_free(gerror);
    return message;
}

RsvgRectangle rectangleOf(const QRectF &rect)
{
    return RsvgRectangle{rect.x(), rect.y(), rect.width(), rect.height()};
}

bool drawn(cairo_t *cr, gboolean rendered, GError *gerror, QString *error)
{
    if (rendered && cairo_status(cr) == CAIRO_STATUS_SUCCESS)
        return true;
    if (!rendered)
        *error = takeMessage(gerror, "the document cannot be drawn");
    else
        *error = QString::fromUtf8(cairo_status_to_string(cairo_status(cr)));
    return false;
}

} // namespace

RsvgDocument::~RsvgDocument()
{
    if (m_handle)
        g_object_unref(m_handle);
}

RsvgDocument::RsvgDocument(RsvgDocument &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

RsvgDocument &RsvgDocument::operator=(RsvgDocument &&other) noexcept
{
    std::swap(m_handle, other.m_handle);
    return *this;
}

bool RsvgDocument::load(const QByteArray &svg, const QString &imageFolder, QString *error)
{
    // librsvg resolves relative references against the base file and refuses
    // to load any file outside the base file's folder; the base names a file
    // in the folder that holds the page's bitmaps. It is never opened.
    const QByteArray basePath = QFile::encodeName(QDir(imageFolder).absoluteFilePath(QStringLiteral("page.svg")));
    GObjectPtr<GFile> base(g_file_new_for_path(basePath.constData()));
    // The stream reads the bytes in place; svg outlives it.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(svg.constData(), svg.size(), nullptr));
    GError *gerror = nullptr;
    RsvgHandle *handle =
        rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror);
    if (!handle) {
        *error = takeMessage(gerror, "the document cannot be read as SVG");
        return false;
    }
    rsvg_handle_set_dpi(handle, 72.0);
    if (m_handle)
        g_object_unref(m_handle);
    m_handle = handle;
    return true;
}

std::optional<QSizeF> RsvgDocument::size() const
{
    gdouble width = 0.0;
    gdouble height = 0.0;
    if (m_handle && rsvg_handle_get_intrinsic_size_in_pixels(m_handle, &width, &height) && width > 0.0 && height > 0.0)
        return QSizeF(width, height);
    return std::nullopt;
}

std::optional<QRectF> RsvgDocument::inkExtent(const QRectF &viewport) const
{
    if (!m_handle)
        return std::nullopt;
    const RsvgRectangle layout = rectangleOf(viewport);
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GError *gerror = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(m_handle, nullptr, &layout, &ink, &logical, &gerror)) {
        if (gerror)
            g_error_free(gerror);
        return std::nullopt;
    }
    if (!(ink.width > 0.0) || !(ink.height > 0.0))
        return std::nullopt;
    return QRectF(ink.x, ink.y, ink.width, ink.height);
}

bool RsvgDocument::renderDocument(cairo_t *cr, const QRectF &viewport, QString *error) const
{
    const RsvgRectangle page = rectangleOf(viewport);
    GError *gerror = nullptr;
    const gboolean rendered = rsvg_handle_render_document(m_handle, cr, &page, &gerror);
    return drawn(cr, rendered, gerror, error);
}

bool RsvgDocument::renderLayer(cairo_t *cr, const QRectF &viewport, QString *error) const
{
    const RsvgRectangle layout = rectangleOf(viewport);
    GError *gerror = nullptr;
    const gboolean rendered = rsvg_handle_render_layer(m_handle, cr, nullptr, &layout, &gerror);
    return drawn(cr, rendered, gerror, error);
}

} // namespace tessaly
