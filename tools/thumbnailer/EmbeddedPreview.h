#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace tessaly {

// The page picture that CorelDRAW stores inside its own files: X4 and later
// keep a PNG or BMP of the first page in the ZIP package, older RIFF files a
// device-independent bitmap in the DISP chunk. Reading it is far cheaper than
// converting the drawing, so a thumbnail that it covers is taken from it.
// Each picture is decoded only as what its place says (PNG for the .png
// entry, BMP for the .bmp entry and the DISP chunk), never by its content:
// no other format, and so no reference to another file, is ever read.
//
// Stateless; any thread.
class EmbeddedPreview
{
public:
    // The largest picture we accept from a file, in bytes once unpacked:
    // a preview is a few hundred kilobytes, anything far larger is not one.
    static constexpr qint64 MaximumPictureBytes = 16 * 1024 * 1024;

    // The first-page picture of the drawing, or a null image when the file
    // has none or it cannot be read.
    static QImage load(const QString &filePath);
    static QImage load(QIODevice *device);

    // True when a preview of this size can make a thumbnail whose longer
    // side is longerSide without being enlarged.
    static bool covers(const QImage &preview, int longerSide);

private:
    static QImage loadFromZip(QIODevice *device);
    static QImage loadFromRiff(QIODevice *device);
};

} // namespace tessaly
