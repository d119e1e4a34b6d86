// FileConverter reads every drawing in the worker process: a drawing
// converts as before, its bitmaps coming back from the child beside the SVG
// file, and one that keeps the reader busy for good fails on its own with the
// error of every unreadable drawing, leaving nothing behind. A bitmap a
// drawing uses several times comes back as one file, exported as one PNG
// that every use refers to.

#include "export/FileConverter.h"
#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "tests/support/RepeatedBitmapsDrawing.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using tessaly::ConversionResult;
using tessaly::FileConverter;

namespace {

enum class Input { DrawingWithBitmap, NamedPipe, DrawingThenSparseZeros };

bool writeDrawingWithBitmap(const QString &path)
{
    tessaly::cdrgen::DrawingBuilder builder;
    tessaly::cdrgen::Image picture;
    picture.width = 4;
    picture.height = 3;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.rgb.insert(picture.rgb.end(), {200, 30, std::uint8_t(i * 20)});
    const int image = builder.addImage(picture);
    builder.addPage(100, 80);
    builder.setSolidFill({20, 160, 60});
    builder.rectangle(5, 5, 50, 40);
    builder.bitmap(image, 10, 10, 20, 15);
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

bool makeInput(Input input, const QString &path)
{
    switch (input) {
    case Input::DrawingWithBitmap:
        return writeDrawingWithBitmap(path);
    case Input::NamedPipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Input::DrawingThenSparseZeros: {
        // The reader walks the zeros record by record; sparse, so they take no disk.
        if (!writeDrawingWithBitmap(path))
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(file.size() + (qint64(8) << 30));
    }
    }
    return false;
}

QStringList bitmapsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

class FileConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void convertsInTheWorker_data();
    void convertsInTheWorker();
    void writesEachRepeatedBitmapOnce_data();
    void writesEachRepeatedBitmapOnce();

private:
    QTemporaryDir m_temporaryFolder;
    QByteArray m_previousTMPDIR;
};

void FileConverterTest::initTestCase()
{
    QVERIFY(m_temporaryFolder.isValid());
    // The worker inherits it: its bitmaps land where the test can count them.
    m_previousTMPDIR = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
}

void FileConverterTest::cleanupTestCase()
{
    if (m_previousTMPDIR.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_previousTMPDIR);
}

void FileConverterTest::convertsInTheWorker_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QString>("error");

    QTest::newRow("drawing with a bitmap") << Input::DrawingWithBitmap << true << QString();
    QTest::newRow("named pipe") << Input::NamedPipe << false
                                << QStringLiteral("It is not a regular file but a named pipe, socket or device");
    QTest::newRow("drawing followed by 8 GB of zeros")
        << Input::DrawingThenSparseZeros << false << QStringLiteral("The drawing took too long to read: more than 2 s");
}

void FileConverterTest::convertsInTheWorker()
{
    QFETCH(Input, input);
    QFETCH(bool, converted);
    QFETCH(QString, error);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("in/drawing.cdr"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("in"))));
    QVERIFY(makeInput(input, drawing));
    const QString outputFolder = folder.filePath(QStringLiteral("out"));
    const QString svgPath = FileConverter::outputPathFor(drawing, outputFolder, tessaly::ExportFormat::Svg);

    FileConverter::Request request;
    request.drawingPath = drawing;
    request.outputPath = svgPath;
    request.limits.wallClockMilliseconds = converted ? request.limits.wallClockMilliseconds : 2000;
    const FileConverter::Result result = FileConverter::convert(request);

    QCOMPARE(result.converted, converted);
    QCOMPARE(QFileInfo::exists(svgPath), converted);
    if (converted) {
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.pageCount, 1);
        QCOMPARE(bitmapsIn(outputFolder).size(), 1);
    } else {
        QCOMPARE(result.error, error);
        QCOMPARE(result.pageCount, 0);
        QVERIFY(bitmapsIn(outputFolder).isEmpty());
    }
    // Whatever the child wrote into the temporary folder is gone either way.
    QCOMPARE(bitmapsIn(m_temporaryFolder.path()), QStringList());
}

void FileConverterTest::writesEachRepeatedBitmapOnce_data()
{
    QTest::addColumn<tessaly::ExportFormat>("format");
    QTest::newRow("svg") << tessaly::ExportFormat::Svg;
    QTest::newRow("xhtml") << tessaly::ExportFormat::Xhtml;
}

// The same twelve pictures placed once each and placed 20 times: the worker
// writes twelve temporary files either way (what the viewer keeps too), and
// the export is the same twelve PNG files, byte for byte under the same
// names, every use of a picture referring to its one file.
void FileConverterTest::writesEachRepeatedBitmapOnce()
{
    QFETCH(tessaly::ExportFormat, format);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const tessaly::test::RepeatedBitmaps repeated;
    tessaly::test::RepeatedBitmaps once;
    once.uses = QList<int>(repeated.uses.size(), 1);
    QString error;
    for (const auto &[name, layout] : {std::pair{"repeated", repeated}, std::pair{"once", once}})
        QVERIFY2(tessaly::cdrgen::CdrWriter::writeFile(tessaly::test::repeatedBitmapsDrawing(layout),
                                                       folder.filePath(QStringLiteral("%1.cdr").arg(name)), &error),
                 qPrintable(error));

    const ConversionResult read = tessaly::ConversionWorker().convert(folder.filePath(QStringLiteral("repeated.cdr")));
    QVERIFY(read.converted());
    QCOMPARE(read.bitmapFiles.size(), repeated.uses.size());
    const QList<QUrl> temporary = read.bitmapFiles;
    QCOMPARE(tessaly::BitmapRecorder::removeFiles(temporary), 0);

    QHash<QString, QString> pagesOf; // drawing -> its pages' text, all together
    for (const char *name : {"repeated", "once"}) {
        FileConverter::Request request;
        request.drawingPath = folder.filePath(QStringLiteral("%1.cdr").arg(name));
        request.outputPath =
            FileConverter::outputPathFor(request.drawingPath, folder.filePath(QString::fromLatin1(name)), format);
        request.format = format;
        const FileConverter::Result result = FileConverter::convert(request);
        QVERIFY2(result.converted, qPrintable(result.error));
        for (const QString &page : result.outputPaths) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            pagesOf[QString::fromLatin1(name)] += QString::fromUtf8(file.readAll());
        }
    }

    const QStringList pngs = QDir(folder.filePath(QStringLiteral("repeated"))).entryList({"*.png"}, QDir::Files);
    QCOMPARE(pngs.size(), repeated.uses.size());
    for (int picture = 1; picture <= repeated.uses.size(); ++picture) {
        const QString name = QStringLiteral("-image-%1.png").arg(picture);
        QFile ours(folder.filePath(QStringLiteral("repeated/repeated") + name));
        QFile alone(folder.filePath(QStringLiteral("once/once") + name));
        QVERIFY2(ours.open(QIODevice::ReadOnly) && alone.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(ours.readAll(), alone.readAll());
        // Pictures are placed first in list order, so file N is picture N.
        QCOMPARE(pagesOf.value(QStringLiteral("repeated")).count(QStringLiteral("repeated") + name),
                 repeated.uses[picture - 1]);
        QCOMPARE(pagesOf.value(QStringLiteral("once")).count(QStringLiteral("once") + name), 1);
    }
    QCOMPARE(bitmapsIn(m_temporaryFolder.path()), QStringList());
}

QTEST_GUILESS_MAIN(FileConverterTest)
#include "FileConverterTest.moc"
