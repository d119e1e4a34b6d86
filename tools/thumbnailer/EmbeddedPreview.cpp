#include "tools/thumbnailer/EmbeddedPreview.h"

#include "conversion/LocalFileName.h"
#include "conversion/ZipDirectory.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QBuffer>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

namespace tessaly {

namespace {

// The page-shaped pictures only: the packages also carry a "thumbnail" that
// pads the page into a square, which would not keep the drawing's proportions.
// Each is decoded only as the format its name says.
struct PagePreviewEntry
{
    const char *name;
    const char *format;
};
constexpr std::array<PagePreviewEntry, 2> PagePreviewEntries = {{
    {"previews/page1.png", "PNG"},            // X6 and later
    {"metadata/thumbnails/page1.bmp", "BMP"}, // X4, X5
}};

constexpr int MaximumRiffChunksScanned = 64;
constexpr qint64 BitmapFileHeaderSize = 14;
constexpr qint64 BitmapInfoHeaderSize = 40;
constexpr quint32 BitFieldsCompression = 3;
// The DISP chunk starts with a four-byte word before the bitmap header.
constexpr qint64 DispPrefixSize = 4;

// What every file of the format starts with.
bool startsLike(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "PNG")
        return bytes.startsWith("\x89PNG\r\n\x1a\n");
    if (format == "BMP")
        return bytes.startsWith("BM");
    return false;
}

// Only as the format given, by Qt's own PNG or BMP reader: never sniffed,
// since a drawing is a stranger's file and what it calls a PNG may be an SVG
// naming files on this machine (or /dev/stdin), which a format chosen by
// content would read. Neither reader follows any reference.
QImage decodePicture(const QByteArray &bytes, const char *format)
{
    if (!startsLike(bytes, format))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // A picture header may claim any size; refuse to allocate for a lie.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > EmbeddedPreview::MaximumPictureBytes)
        return QImage();
    return reader.read();
}

// A DIB as stored in the DISP chunk has no file header; give it one so the
// BMP reader can take it.
QImage decodeDeviceIndependentBitmap(const QByteArray &dib)
{
    if (dib.size() < BitmapInfoHeaderSize)
        return QImage();
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bitCount = qFromLittleEndian<quint16>(dib.constData() + 14);
    const quint32 compression = qFromLittleEndian<quint32>(dib.constData() + 16);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(dib.constData() + 32);
    if (headerSize < BitmapInfoHeaderSize || headerSize > quint32(dib.size()) || coloursUsed > 256)
        return QImage();
    const qint64 paletteEntries = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? (qint64(1) << bitCount) : 0);
    const qint64 maskBytes = (compression == BitFieldsCompression && headerSize == BitmapInfoHeaderSize) ? 12 : 0;
    const qint64 pixelOffset = BitmapFileHeaderSize + headerSize + maskBytes + paletteEntries * 4;
    const qint64 fileSize = BitmapFileHeaderSize + dib.size();
    if (pixelOffset > fileSize)
        return QImage();

    QByteArray file(BitmapFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileSize), file.data() + 2);
    qToLittleEndian<quint32>(quint32(pixelOffset), file.data() + 10);
    file.append(dib);
    return decodePicture(file, "BMP");
}

std::optional<QByteArray> readExactly(QIODevice *device, qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || offset > device->size() || length > device->size() - offset
        || !device->seek(offset))
        return std::nullopt;
    QByteArray bytes = device->read(length);
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

} // namespace

QImage EmbeddedPreview::load(const QString &filePath)
{
    // Opened by its bytes: QFile cannot open a name that is not UTF-8.
    const int descriptor = ::open(LocalFileName::encode(filePath).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return QImage();
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QImage();
    }
    return load(&file);
}

QImage EmbeddedPreview::load(QIODevice *device)
{
    if (!device || !device->isOpen() || device->isSequential())
        return QImage();
    const std::optional<QByteArray> magic = readExactly(device, 0, 4);
    if (!magic)
        return QImage();
    if (magic->startsWith("PK"))
        return loadFromZip(device);
    if (*magic == "RIFF")
        return loadFromRiff(device);
    return QImage();
}

bool EmbeddedPreview::covers(const QImage &preview, int longerSide)
{
    return !preview.isNull() && longerSide > 0 && std::max(preview.width(), preview.height()) >= longerSide;
}

QImage EmbeddedPreview::loadFromZip(QIODevice *device)
{
    ZipDirectory zip(device);
    if (!zip.read())
        return QImage();
    for (const PagePreviewEntry &entry : PagePreviewEntries) {
        const std::optional<QByteArray> bytes = zip.readEntry(QString::fromLatin1(entry.name), MaximumPictureBytes);
        if (!bytes)
            continue;
        QImage picture = decodePicture(*bytes, entry.format);
        if (!picture.isNull())
            return picture;
    }
    return QImage();
}

QImage EmbeddedPreview::loadFromRiff(QIODevice *device)
{
    // Top-level chunks follow the 12-byte RIFF header; the preview sits among
    // the first few, well before the drawing's own lists.
    qint64 at = 12;
    for (int i = 0; i < MaximumRiffChunksScanned; ++i) {
        const std::optional<QByteArray> header = readExactly(device, at, 8);
        if (!header)
            return QImage();
        const quint32 length = qFromLittleEndian<quint32>(header->constData() + 4);
        if (header->startsWith("DISP")) {
            if (length <= DispPrefixSize || qint64(length) > MaximumPictureBytes)
                return QImage();
            const std::optional<QByteArray> chunk =
                readExactly(device, at + 8 + DispPrefixSize, length - DispPrefixSize);
            return chunk ? decodeDeviceIndependentBitmap(*chunk) : QImage();
        }
        at += 8 + qint64(length) + (length & 1);
    }
    return QImage();
}

} // namespace tessaly
