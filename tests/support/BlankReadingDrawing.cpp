/*
 * Builds a three-page drawing in memory, an unpainted shape, a red rectangle and an empty page,
 * and packs its records with three pictures; write() puts the same bytes in a file.
 */
#include "tests/support/BlankReadingDrawing.h"

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/DrawingFile.h"
#include "tools/cdrgen/PagePicturePng.h"
#include "tools/cdrgen/ZipWriter.h"

namespace tessaly::test {

QByteArray BlankReadingDrawing::bytes(bool firstPictureDrawn)
{
    cdrgen::DrawingBuilder builder;
    builder.addPage(100, 150);
    builder.setNoFill();
    builder.setNoOutline();
    // With neither fill nor outline set, the first page holds an object that has nothing to paint.
    builder.rectangle(10, 10, 60, 90);
    builder.addPage(100, 150);
    builder.setSolidFill({200, 30, 30});
    builder.rectangle(10, 10, 60, 90);
    builder.addPage(100, 150);
    QString error;
    const QByteArray records = cdrgen::CdrWriter::toBytes(builder.takeDrawing(), &error);
    const cdrgen::Rgb white{255, 255, 255};
    const cdrgen::Rgb red{200, 30, 30};
    const int width = picturePixels.width();
    const int height = picturePixels.height();
    const QByteArray drawn = cdrgen::PagePicturePng::picture(width, height, white, red);
    const QByteArray blank = cdrgen::PagePicturePng::picture(width, height, white);
    // The flag changes the first picture alone: true gives drawn, drawn, blank and false gives
    // blank, drawn, blank.
    return cdrgen::ZipWriter::drawing(records, {firstPictureDrawn ? drawn : blank, drawn, blank});
}

bool BlankReadingDrawing::write(const QString &path, bool firstPictureDrawn)
{
    QString error;
    return cdrgen::DrawingFile::write(bytes(firstPictureDrawn), path, &error);
}

} // namespace tessaly::test
