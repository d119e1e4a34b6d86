// What an archive weighs its drawings by, to start the longest first: a
// file's size, but a zip-based drawing by its contents inflated (not its
// deflated bytes, not the page pictures beside them), and nothing for a name
// that is no regular file, without ever blocking on it.

#include "conversion/DrawingWeight.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tessaly;
using cdrgen::ZipWriter;

namespace {

constexpr int ContentBytes = 1 << 20;

QByteArray zipDrawing(bool deflated, int pictureBytes)
{
    QList<ZipWriter::Entry> entries{{QStringLiteral("mimetype"), "application/vnd.corel-draw"},
                                    {QStringLiteral("content/riffData.cdr"), QByteArray(ContentBytes, 'r'), deflated},
                                    {QStringLiteral("content/data/1.dat"), QByteArray(1000, 'd'), deflated}};
    if (pictureBytes > 0)
        entries.append({QStringLiteral("previews/page1.png"), QByteArray(pictureBytes, 'p')});
    return ZipWriter::toBytes(entries);
}

} // namespace

class DrawingWeightTest : public QObject
{
    Q_OBJECT

private slots:
    void weighsWhatLibcdrReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("weight"); // -1: the file's size

        QTest::newRow("RIFF drawing: its size") << QByteArray("RIFF") + QByteArray(5000, 'x') << qint64(-1);
        QTest::newRow("zip, deflated contents: inflated") << zipDrawing(true, 0) << qint64(ContentBytes + 1000);
        QTest::newRow("zip, stored contents and a large page picture: contents only")
            << zipDrawing(false, 400000) << qint64(ContentBytes + 1000);
        QTest::newRow("zip without contents: its size")
            << ZipWriter::toBytes({{QStringLiteral("previews/page1.png"), QByteArray(3000, 'p')}}) << qint64(-1);
        QByteArray cutShort = zipDrawing(true, 0);
        cutShort.chop(30); // the end of the central directory gone
        QTest::newRow("zip cut short: its size") << cutShort << qint64(-1);
        QTest::newRow("empty file") << QByteArray() << qint64(0);
    }
    void weighsWhatLibcdrReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, weight);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString drawing = folder.filePath(QStringLiteral("drawing.cdr"));
        QFile file(drawing);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QCOMPARE(DrawingWeight::of(drawing), weight < 0 ? qint64(bytes.size()) : weight);
    }

    // A FIFO would block a plain open until someone writes to it.
    void weighsNothingForWhatIsNotAFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString fifo = folder.filePath(QStringLiteral("fifo.cdr"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(DrawingWeight::of(fifo), qint64(0));
        QCOMPARE(DrawingWeight::of(folder.path()), qint64(0));
        QCOMPARE(DrawingWeight::of(folder.filePath(QStringLiteral("missing.cdr"))), qint64(0));
    }
};

QTEST_GUILESS_MAIN(DrawingWeightTest)
#include "DrawingWeightTest.moc"
