// A worker forked from the converter talks over a socket, so a drawing's
// bitmaps for SVG and XHTML come over in sealed memory files instead of
// temporary files: nothing is written to the temporary folder, and the
// export is byte for byte what the same export writes through files. A
// worker program on pipes is asked the same and makes files, as before.

#include "conversion/ProcessFolder.h"
#include "export/FileConverter.h"
#include "tests/support/RepeatedBitmapsDrawing.h"
#include "tools/cdrgen/CdrWriter.h"
#include "worker/ConversionWorker.h"
#include "worker/ForkedWorkerChild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

using tessaly::ConversionWorker;
using tessaly::FileConverter;
using tessaly::ConversionResult;
using tessaly::WorkerProtocol;

namespace {

// Forked in main(), before QtTest starts its watchdog thread: a process
// may only fork a worker while it has one thread.
std::unique_ptr<tessaly::ForkedWorkerChild> forkedChild;

QStringList temporaryBitmaps()
{
    return QDir(tessaly::ProcessFolder::path()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
}

} // namespace

class SharedBitmapsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handsBitmapsOverInMemory_data();
    void handsBitmapsOverInMemory();
    void handsOverManyBitmaps();
    void workerOnPipesMakesFiles();

private:
    QTemporaryDir m_folder;
    QString m_drawing;
    const tessaly::test::RepeatedBitmaps m_layout;
    ConversionWorker m_forked;
};

void SharedBitmapsTest::initTestCase()
{
    QVERIFY2(forkedChild, "the test forks its worker before it starts a thread");
    m_forked.adopt(std::move(forkedChild));
    QVERIFY(m_folder.isValid());
    m_drawing = m_folder.filePath(QStringLiteral("repeated.cdr"));
    QString error;
    QVERIFY2(tessaly::cdrgen::CdrWriter::writeFile(tessaly::test::repeatedBitmapsDrawing(m_layout), m_drawing, &error),
             qPrintable(error));
}

void SharedBitmapsTest::handsBitmapsOverInMemory_data()
{
    QTest::addColumn<tessaly::ExportFormat>("format");
    QTest::newRow("svg") << tessaly::ExportFormat::Svg;
    QTest::newRow("xhtml") << tessaly::ExportFormat::Xhtml;
}

void SharedBitmapsTest::handsBitmapsOverInMemory()
{
    QFETCH(tessaly::ExportFormat, format);
    const ConversionResult read = m_forked.convert(m_drawing, WorkerProtocol::Bitmaps::Shared);
    QVERIFY(read.converted());
    QCOMPARE(read.bitmapFiles.size(), m_layout.uses.size());
    QCOMPARE(read.sharedBitmaps.size(), m_layout.uses.size());
    QCOMPARE(temporaryBitmaps(), QStringList());

    const QString way = QTest::currentDataTag();
    for (const QString &kind : {QStringLiteral("files"), QStringLiteral("memory")}) {
        FileConverter::Request request;
        request.drawingPath = m_drawing;
        request.outputPath = FileConverter::outputPathFor(m_drawing, m_folder.filePath(way + u'-' + kind), format);
        request.format = format;
        request.worker = kind == QLatin1String("memory") ? &m_forked : nullptr;
        const FileConverter::Result result = FileConverter::convert(request);
        QVERIFY2(result.converted, qPrintable(result.error));
    }
    const QDir files(m_folder.filePath(way + QStringLiteral("-files")));
    const QDir memory(m_folder.filePath(way + QStringLiteral("-memory")));
    const QStringList written = files.entryList(QDir::Files, QDir::Name);
    QCOMPARE(memory.entryList(QDir::Files, QDir::Name), written);
    QCOMPARE(written.filter(QStringLiteral(".png")).size(), m_layout.uses.size());
    for (const QString &name : written) {
        QFile fromFiles(files.filePath(name));
        QFile fromMemory(memory.filePath(name));
        QVERIFY2(fromFiles.open(QIODevice::ReadOnly) && fromMemory.open(QIODevice::ReadOnly), qPrintable(name));
        // Pages name their bitmaps relative to themselves: the same text.
        QVERIFY2(fromFiles.readAll() == fromMemory.readAll(), qPrintable(name));
    }
    QCOMPARE(temporaryBitmaps(), QStringList());
}

// More bitmaps than the parent reads descriptors at once: reading pauses
// and goes on, every one of them arrives.
void SharedBitmapsTest::handsOverManyBitmaps()
{
    tessaly::test::RepeatedBitmaps many;
    many.uses = QList<int>(40, 1);
    many.width = 8;
    many.height = 6;
    const QString drawing = m_folder.filePath(QStringLiteral("many.cdr"));
    QString error;
    QVERIFY2(tessaly::cdrgen::CdrWriter::writeFile(tessaly::test::repeatedBitmapsDrawing(many), drawing, &error),
             qPrintable(error));
    const ConversionResult read = m_forked.convert(drawing, WorkerProtocol::Bitmaps::Shared);
    QVERIFY(read.converted());
    QCOMPARE(read.sharedBitmaps.size(), many.uses.size());
    for (const QUrl &url : read.bitmapFiles)
        QVERIFY(read.sharedBitmaps.value(url)->bytes().startsWith("BM"));
    QCOMPARE(temporaryBitmaps(), QStringList());
}

// tessaly-convert-worker talks over pipes, which carry no descriptor.
void SharedBitmapsTest::workerOnPipesMakesFiles()
{
    ConversionWorker program;
    const ConversionResult read = program.convert(m_drawing, WorkerProtocol::Bitmaps::Shared);
    QVERIFY(read.converted());
    QVERIFY(read.sharedBitmaps.isEmpty());
    QCOMPARE(read.bitmapFiles.size(), m_layout.uses.size());
    QCOMPARE(temporaryBitmaps().size(), m_layout.uses.size());
    for (const QUrl &file : read.bitmapFiles)
        QVERIFY(QFile::remove(file.toLocalFile()));
}

int main(int argc, char **argv)
{
    // The worker's and this process's bitmaps in a folder of the test's own.
    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/tessaly-shared-bitmaps-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    qputenv("TMPDIR", folder);
    forkedChild = tessaly::ForkedWorkerChild::fork(0);
    int status = 0;
    {
        QCoreApplication application(argc, argv);
        SharedBitmapsTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    QDir(QString::fromLocal8Bit(folder)).removeRecursively();
    return status;
}

#include "SharedBitmapsTest.moc"
