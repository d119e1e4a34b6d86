/*
 * Gives the bytes of a bitmap file as PNG. Content that already starts with the PNG signature is
 * returned as read; other content goes to the rendering library, which is asked for at that point
 * and not before.
 */
#include "export/BitmapPng.h"

#include "export/RenderingLibrary.h"

#include <QFile>

namespace tessaly {

namespace {

bool isPng(const QByteArray &bytes)
{
    // The content decides, not the file name. A file shorter than the signature, even an empty
    // one, goes on to the decoder.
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
    // Other formats are decoded by the rendering library, loaded only now.
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering) {
        *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: %2").arg(path, error);
        return false;
    }
    return rendering->bitmapAsPng(bytes, path, png, errorText);
}

} // namespace tessaly
