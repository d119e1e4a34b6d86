#include "export/BitmapPng.h"

#include "export/RenderingLibrary.h"

#include <QFile>

namespace tessaly {

namespace {

bool isPng(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8));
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
    return fromBytes(bytes, path, png, errorText);
}

bool BitmapPng::fromBytes(QByteArrayView bytes, const QString &name, QByteArray *png, QString *errorText)
{
    if (isPng(bytes)) {
        *png = bytes.toByteArray();
        return true;
    }
    // Other formats are decoded by the rendering library, loaded only now.
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering) {
        *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: %2").arg(name, error);
        return false;
    }
    // Read in place: the decoder only reads.
    return rendering->bitmapAsPng(QByteArray::fromRawData(bytes.data(), bytes.size()), name, png, errorText);
}

} // namespace tessaly
