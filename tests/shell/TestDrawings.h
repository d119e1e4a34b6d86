/*
 * Writes the input files for tests, either a CorelDRAW drawing with one filled rectangle on each
 * page or raw bytes as given, and converts millimetres to points. Both writers report failure
 * through their return value.
 */
#pragma once

// Drawings for the shell's tests, written by our own CorelDRAW writer.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QFile>
#include <QList>
#include <QSizeF>
#include <QString>

namespace tessaly::test {

// Page sizes in millimetres; withBitmap puts a small picture on the first page.
inline bool writeDrawing(const QString &path, const QList<QSizeF> &pagesMm, bool withBitmap = false)
{
    cdrgen::DrawingBuilder builder;
    int image = -1;
    if (withBitmap) {
        cdrgen::Image picture;
        picture.width = 4;
        picture.height = 3;
        // Twelve pixels of three bytes each; the last byte climbs by 20 from 0 to 220, so it does
        // not overflow.
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.rgb.insert(picture.rgb.end(), {200, 30, std::uint8_t(i * 20)});
        image = builder.addImage(picture);
    }
    bool first = true;
    for (const QSizeF &page : pagesMm) {
        builder.addPage(page.width(), page.height());
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(5, 5, page.width() / 2, page.height() / 2);
        if (first && image >= 0)
            builder.bitmap(image, 10, 10, 20, 15);
        first = false;
    }
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline double millimetresToPoints(double mm)
{
    // An inch is 25.4 mm or 72 points, so 210 mm gives about 595.28 points.
    return mm / 25.4 * 72.0;
}

} // namespace tessaly::test
