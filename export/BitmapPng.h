#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tessaly {

// A drawing's bitmap as PNG bytes. The conversion leaves its bitmaps in the
// temporary folder in whatever format the drawing stored (mostly BMP, which
// few programs that read SVG show); exports place PNG copies beside their
// pages instead. A PNG is passed on unchanged; the reader's own BMPs are
// decoded here (UncompressedBmp) and compressed by libdeflate (PngChunks),
// as gdk-pixbuf and the rendering library would, byte for byte; other
// formats are decoded by the rendering library (RenderingLibrary::
// bitmapAsPng, with gdk-pixbuf), which only such a bitmap needs.
//
// Stateless; any thread.
class BitmapPng
{
public:
    // The PNG bytes of the bitmap file; false with the reason, naming the
    // file, in *errorText when it cannot be read or written.
    static bool fromFile(const QString &path, QByteArray *png, QString *errorText);
    // The same for a bitmap's bytes, named `name` in errors.
    static bool fromBytes(QByteArrayView bytes, const QString &name, QByteArray *png, QString *errorText);
};

} // namespace tessaly
