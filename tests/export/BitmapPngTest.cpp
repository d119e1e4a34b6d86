// The reader's own BMPs become PNG without the rendering library: each
// must come out byte for byte as gdk-pixbuf and the rendering library make
// it, whatever its size and pixels; BMPs of any other layout, and broken
// ones, still go to gdk-pixbuf, with its answer and its error.

#include "conversion/BitmapRecorder.h"
#include "export/BitmapPng.h"
#include "export/RenderingLibrary.h"
#include "export/UncompressedBmp.h"
#include "tests/support/RepeatedBitmapsDrawing.h"
#include "tools/cdrgen/CdrWriter.h"
#include "worker/ConversionWorker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDataStream>
#include <QtTest>

using tessaly::BitmapPng;
using tessaly::RenderingLibrary;
using tessaly::UncompressedBmp;

namespace {

// A BMP as the reader writes it (32 bits a pixel, uncompressed, bottom-up),
// or with one field changed: `bits` per pixel, a negative height for
// top-down rows, `extra` bytes more (negative: fewer) than the pixels take.
QByteArray bmp(int width, int height, int fourthByte, int bits = 32, bool topDown = false, int extra = 0)
{
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // File header, then the 40-byte info header: no compression, no palette.
    out << quint8('B') << quint8('M') << quint32(54 + rowBytes * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(topDown ? -height : height) << quint16(1) << quint16(bits)
        << quint32(0) << quint32(rowBytes * height) << quint32(0) << quint32(0) << quint32(0) << quint32(0);
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            row.append(char(x * 7 + y));
            row.append(char(y * 13));
            row.append(char((x ^ y) * 3));
            if (bits == 32)
                row.append(char(fourthByte < 0 ? (x * 29 + y) : fourthByte));
        }
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bytes.append(row);
    }
    if (extra > 0)
        bytes.append(QByteArray(extra, '\x11'));
    else
        bytes.chop(-extra);
    return bytes;
}

} // namespace

class BitmapPngTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheRenderingLibrary_data();
    void matchesTheRenderingLibrary();
    void takesTheReadersOwnBitmaps();
};

void BitmapPngTest::matchesTheRenderingLibrary_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<bool>("decodedHere");

    QTest::newRow("one pixel") << bmp(1, 1, 0) << true;
    QTest::newRow("odd size") << bmp(3, 5, 0) << true;
    QTest::newRow("photograph size") << bmp(400, 300, 0) << true;
    QTest::newRow("fourth byte set") << bmp(17, 9, 255) << true;
    QTest::newRow("fourth byte varying") << bmp(17, 9, -1) << true;
    QTest::newRow("one row") << bmp(640, 1, 0) << true;
    QTest::newRow("24 bits a pixel") << bmp(5, 3, 0, 24) << false;
    QTest::newRow("top-down rows") << bmp(5, 3, 0, 32, true) << false;
    QTest::newRow("bytes after the pixels") << bmp(5, 3, 0, 32, false, 4) << false;
    QTest::newRow("pixels cut short") << bmp(5, 3, 0, 32, false, -4) << false;
    QTest::newRow("header alone") << bmp(5, 3, 0).left(54) << false;
    QTest::newRow("header cut short") << bmp(5, 3, 0).left(30) << false;
}

void BitmapPngTest::matchesTheRenderingLibrary()
{
    QFETCH(QByteArray, bitmap);
    QFETCH(bool, decodedHere);
    QCOMPARE(UncompressedBmp::of(bitmap).has_value(), decodedHere);

    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    QVERIFY2(rendering, qPrintable(error));
    QByteArray theirs;
    QString theirError;
    const bool theyConverted = rendering->bitmapAsPng(bitmap, QStringLiteral("the bitmap"), &theirs, &theirError);
    QByteArray ours;
    QString ourError;
    const bool weConverted = BitmapPng::fromBytes(bitmap, QStringLiteral("the bitmap"), &ours, &ourError);
    QCOMPARE(weConverted, theyConverted);
    QCOMPARE(ourError, theirError);
    QVERIFY(ours == theirs);
    if (decodedHere)
        QVERIFY(weConverted);
}

// What the reader really writes for a drawing's pictures is what is
// decoded here, and comes out as the rendering library makes it.
void BitmapPngTest::takesTheReadersOwnBitmaps()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("pictures.cdr"));
    tessaly::test::RepeatedBitmaps layout;
    layout.width = 37;
    layout.height = 21;
    QString error;
    QVERIFY2(tessaly::cdrgen::CdrWriter::writeFile(tessaly::test::repeatedBitmapsDrawing(layout), drawing, &error),
             qPrintable(error));
    tessaly::ConversionWorker worker;
    const tessaly::ConversionResult read = worker.convert(drawing);
    QVERIFY(read.converted());
    QCOMPARE(read.bitmapFiles.size(), layout.uses.size());
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    QVERIFY2(rendering, qPrintable(error));
    for (const QUrl &file : read.bitmapFiles) {
        QFile bitmapFile(file.toLocalFile());
        QVERIFY(bitmapFile.open(QIODevice::ReadOnly));
        const QByteArray bitmap = bitmapFile.readAll();
        QVERIFY(UncompressedBmp::of(bitmap).has_value());
        QByteArray ours;
        QByteArray theirs;
        QVERIFY2(BitmapPng::fromBytes(bitmap, file.toLocalFile(), &ours, &error), qPrintable(error));
        QVERIFY2(rendering->bitmapAsPng(bitmap, file.toLocalFile(), &theirs, &error), qPrintable(error));
        QVERIFY(ours == theirs);
    }
    QCOMPARE(tessaly::BitmapRecorder::removeFiles(read.bitmapFiles), 0);
}

QTEST_GUILESS_MAIN(BitmapPngTest)
#include "BitmapPngTest.moc"
