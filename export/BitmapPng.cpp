#include "export/BitmapPng.h"

#include "export/PngChunks.h"
#include "export/RenderingLibrary.h"
#include "export/UncompressedBmp.h"

#include <QFile>

#include <vector>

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
    // The reader's own BMPs are decoded here: the rendering library, and
    // gdk-pixbuf with it, costs more to load than such a bitmap to decode.
    if (const std::optional<UncompressedBmp> bmp = UncompressedBmp::of(bytes)) {
        // Two decoded rows, the one above and the one being filtered.
        std::vector<unsigned char> rows(std::size_t(bmp->width()) * 4 * 2);
        const auto rowAt = [&bmp, &rows](int y) {
            unsigned char *row = rows.data() + (y % 2) * (rows.size() / 2);
            bmp->decodeRow(y, row);
            return static_cast<const unsigned char *>(row);
        };
        png->clear();
        const bool encoded = PngChunks::encodeWhole(
            bmp->width(), bmp->height(), true, rowAt, [png](const unsigned char *data, size_t length) {
                png->append(reinterpret_cast<const char *>(data), qsizetype(length));
                return true;
            });
        if (!encoded)
            *errorText = QStringLiteral("cannot convert the bitmap %1 to PNG: the encoder failed").arg(name);
        return encoded;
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
