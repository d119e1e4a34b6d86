// gdk-pixbuf's headers bring in GLib's, whose structures have members named
// "signals"; this file is compiled with QT_NO_KEYWORDS.
#include "export/BitmapPng.h"

#include "export/PngEncoder.h"

#include <QFile>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

namespace tessaly {

namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

QString takeMessage(GError *gerror, const char *fallback)
{
    const QString message = gerror ? QString::fromUtf8(gerror->message) : QString::fromUtf8(fallback);
    if (gerror)
        g_error_free(gerror);
    return message;
}

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

} // namespace

bool BitmapPng::fromFile(const QString &path, QByteArray *png, QString *errorText)
{
    QFile file(path);
    if (!file.exists()) {
        *errorText = QStringLiteral("%1: the bitmap file no longer exists").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (isPng(bytes)) {
        *png = bytes;
        return true;
    }

    GError *gerror = nullptr;
    std::unique_ptr<GdkPixbufLoader, GObjectUnref> loader(gdk_pixbuf_loader_new());
    const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar *>(bytes.constData()),
                                                 gsize(bytes.size()), &gerror);
    // A loader is always closed, also after a failed write; the first error
    // is the one reported.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &gerror : nullptr);
    GdkPixbuf *pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf) {
        *errorText = QStringLiteral("cannot read the bitmap %1: %2").arg(path, takeMessage(gerror, "unknown format"));
        return false;
    }
    // gdk-pixbuf's own PNG writer compresses at zlib's default level and
    // tries every row filter: for an archive whose drawings hold large
    // bitmaps that is more work than reading the drawings.
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB
        || gdk_pixbuf_get_n_channels(pixbuf) != (alpha ? 4 : 3)) {
        *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: unexpected pixel layout").arg(path);
        return false;
    }
    png->clear();
    const bool encoded = PngEncoder::encodePixels(
        gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
        gdk_pixbuf_get_rowstride(pixbuf), alpha, [png](const unsigned char *data, size_t length) {
            png->append(reinterpret_cast<const char *>(data), qsizetype(length));
            return true;
        });
    if (!encoded) {
        *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: the encoder failed").arg(path);
        return false;
    }
    return true;
}

} // namespace tessaly
