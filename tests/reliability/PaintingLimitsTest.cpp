// PNG and PDF pages are painted in the worker, under the limits the drawing
// was read under: the worker's clock for painting and what becomes of a
// worker that fails while painting (the stand-in worker, FakeWorker.cpp,
// fails on demand, so no verdict waits on the machine's speed); a real page
// whose picture needs more memory than the worker may have fails with the
// memory limit's words, for every caller (a long-lived worker, a worker of
// the export's own as the viewer and the batch window use, and
// tessaly-convert); and a page thinner than a pixel is refused before it
// reaches the renderer, so a run's output is the same for every --jobs and
// every order.

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "worker/ProcessLimits.h"
#include "export/DrawingWriter.h"
#include "export/FileConverter.h"
#include "export/OutputTransaction.h"
#include "tests/reliability/ReliabilityTestSupport.h"
#include "tests/shell/TestDrawings.h"
#include "tests/support/TemporaryDirectoryOverride.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tessaly;
using namespace tessaly::reliability;
using Outcome = ConversionResult::Outcome;

Q_DECLARE_METATYPE(tessaly::ConversionResult::Outcome)

namespace {

constexpr qint64 MemoryLimit = qint64(256) << 20;
// A picture of a 5000 mm page at 150 dpi is 29528 pixels a side, 3.5 GB:
// past this limit on any machine.
constexpr qint64 PictureMemoryLimit = qint64(1) << 30;

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class PaintingLimitsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void workerPaintsUnderItsLimits_data();
    void workerPaintsUnderItsLimits();
    void pictureLargerThanTheMemoryLimitFails_data();
    void pictureLargerThanTheMemoryLimitFails();
    void pictureLargerThanTheMemoryLimitFailsInTheConverter();
    void thinPageIsRefusedWhateverTheJobsAndOrder_data();
    void thinPageIsRefusedWhateverTheJobsAndOrder();

private:
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    Run convertTool(const QStringList &arguments) const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<test::TemporaryDirectoryOverride> m_temporary;
};

void PaintingLimitsTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const char *folder : {"in", "out", "tmp"})
        QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
    m_temporary = std::make_unique<test::TemporaryDirectoryOverride>(path(QStringLiteral("tmp")));
}

void PaintingLimitsTest::cleanup()
{
    QCOMPARE(bitmapFilesIn(path(QStringLiteral("tmp"))), QStringList());
    m_temporary.reset();
    m_root.reset();
}

Run PaintingLimitsTest::convertTool(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    Run run;
    if (!process.waitForFinished(-1))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void PaintingLimitsTest::workerPaintsUnderItsLimits_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("error");
    // Whether the drawing after the painting is read by the same worker.
    QTest::addColumn<bool>("workerKept");

    const QString crashed = ProcessLimits::addressSpaceIsShadowed()
        ? QStringLiteral("Reading the drawing stopped: the reader crashed")
        : QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of memory (the limit is 256 MB)");
    QTest::newRow("painted") << "paintgood" << Outcome::Converted << QString() << true;
    QTest::newRow("painting failed") << "paintfail" << Outcome::Refused << QString() << false;
    // The stand-in never answers: the clock alone ends it.
    QTest::newRow("time limit") << "painthang" << Outcome::TimedOut
                                << "The drawing took too long to read: more than 1 s" << false;
    QTest::newRow("memory limit")
        << "paintoom" << Outcome::OutOfMemory
        << "The drawing is too large to read: it needed more than 256 MB of memory" << false;
    QTest::newRow("crash") << "paintcrash" << Outcome::Crashed << crashed << false;
}

void PaintingLimitsTest::workerPaintsUnderItsLimits()
{
    QFETCH(QString, mode);
    QFETCH(Outcome, outcome);
    QFETCH(QString, error);
    QFETCH(bool, workerKept);
    ConversionWorker::Settings settings;
    settings.program = QStringLiteral(TESSALY_FAKE_WORKER_PATH);
    // Only the hanging painter needs the clock to run out.
    settings.limits = ConversionLimits{mode == QLatin1String("painthang") ? 1000 : 120000, MemoryLimit};
    ConversionWorker worker(settings);

    QVERIFY(worker.convert(path(QStringLiteral("in/%1-1.cdr").arg(mode))).converted());
    const QByteArray job("the pages of a drawing");
    const ConversionWorker::Painting painting = worker.paint(job);
    QCOMPARE(painting.outcome, outcome);
    QCOMPARE(painting.error.description, error);
    if (outcome == Outcome::Converted)
        QCOMPARE(painting.answer, job);

    // The next drawing is read all the same, by a new worker after any
    // failure: nothing of the painting reaches it.
    QVERIFY(worker.convert(path(QStringLiteral("in/good-2.cdr"))).converted());
    QCOMPARE(worker.processStarts(), workerKept ? 1 : 2);
}

void PaintingLimitsTest::pictureLargerThanTheMemoryLimitFails_data()
{
    QTest::addColumn<bool>("longLivedWorker");
    QTest::addColumn<bool>("throughTheWriter");
    if (ProcessLimits::addressSpaceIsShadowed())
        QSKIP("sanitizer builds run the worker without an address-space limit");
    // tessaly-convert's way (a worker of the calling thread), the batch
    // window's and --convert-to's (FileConverter with a worker of its own),
    // and the viewer's Export as PNG (DrawingWriter, as Document calls it).
    QTest::newRow("long-lived worker") << true << false;
    QTest::newRow("worker of its own") << false << false;
    QTest::newRow("viewer's export") << false << true;
}

void PaintingLimitsTest::pictureLargerThanTheMemoryLimitFails()
{
    QFETCH(bool, longLivedWorker);
    QFETCH(bool, throughTheWriter);
    const QString huge = path(QStringLiteral("in/huge.cdr"));
    const QString small = path(QStringLiteral("in/small.cdr"));
    QVERIFY(test::writeDrawing(huge, {QSizeF(5000, 5000)}, true));
    QVERIFY(test::writeDrawing(small, {QSizeF(80, 60)}, true));
    const ConversionLimits limits{120000, PictureMemoryLimit};
    const QString tooLarge =
        QStringLiteral("The drawing is too large to read: it needed more than 1 GB of memory");
    const QString output = path(QStringLiteral("out/huge.png"));

    ConversionWorker::Settings settings;
    settings.limits = limits;
    ConversionWorker worker(settings);
    QString error;
    if (throughTheWriter) {
        // Read in a worker of its own: the writer paints in another.
        const ConversionResult read = ConversionWorker(settings).convert(huge);
        QVERIFY(read.converted());
        DrawingWriter::Target target;
        target.format = ExportFormat::Png;
        target.path = output;
        target.existing = ExistingOutput::Replace;
        target.limits = limits;
        OutputTransaction transaction;
        const DrawingWriter::Result written =
            DrawingWriter::write(ConvertedDrawing{read.xhtml, read.pageRanges, read.bitmapFiles}, target, transaction);
        BitmapRecorder::removeFiles(read.bitmapFiles);
        QVERIFY(!written.written);
        error = written.error;
    } else {
        FileConverter::Request request;
        request.drawingPath = huge;
        request.outputPath = output;
        request.format = ExportFormat::Png;
        request.limits = limits;
        request.worker = longLivedWorker ? &worker : nullptr;
        const FileConverter::Result result = FileConverter::convert(request);
        QVERIFY(!result.converted);
        error = result.error;
    }
    QCOMPARE(error, tooLarge);
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    // The next drawing paints as ever (in a new worker, for a long-lived one).
    FileConverter::Request next;
    next.drawingPath = small;
    next.outputPath = path(QStringLiteral("out/small.png"));
    next.format = ExportFormat::Png;
    next.limits = limits;
    next.worker = longLivedWorker ? &worker : nullptr;
    const FileConverter::Result converted = FileConverter::convert(next);
    QVERIFY2(converted.converted, qPrintable(converted.error));
    QFile picture(converted.outputPath);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QVERIFY(picture.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    if (longLivedWorker)
        QCOMPARE(worker.processStarts(), 2);
}

// The whole program under its own limits (4 GB): 5000 mm at 166.4 dpi is
// 32756 pixels a side, a 4 GB picture that with the program's own mappings
// cannot fit into 4 GB of address space.
void PaintingLimitsTest::pictureLargerThanTheMemoryLimitFailsInTheConverter()
{
    if (ProcessLimits::addressSpaceIsShadowed())
        QSKIP("sanitizer builds run the worker without an address-space limit");
    const QString huge = path(QStringLiteral("in/huge.cdr"));
    const QString small = path(QStringLiteral("in/small.cdr"));
    QVERIFY(test::writeDrawing(huge, {QSizeF(5000, 5000)}));
    QVERIFY(test::writeDrawing(small, {QSizeF(20, 20)}));
    const Run run = convertTool({QStringLiteral("--to"), QStringLiteral("png"), QStringLiteral("--dpi"),
                                 QStringLiteral("166.4"), QStringLiteral("--jobs"), QStringLiteral("1"),
                                 QStringLiteral("-o"), path(QStringLiteral("out")), huge, small});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(
                 QStringLiteral("huge.cdr: The drawing is too large to read: it needed more than 4 GB of memory")),
             qPrintable(run.err));
    QCOMPARE(QDir(path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("small.png")});
}

void PaintingLimitsTest::thinPageIsRefusedWhateverTheJobsAndOrder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("thinFirst");
    for (const char *format : {"png", "pdf"}) {
        for (const bool thinFirst : {true, false})
            QTest::addRow("%s, thin page %s", format, thinFirst ? "first" : "last")
                << QString::fromLatin1(format) << thinFirst;
    }
}

// A page 0.001 mm high stretched onto a pixel would scale its contents by
// hundreds, which breaks fonts in cairo for the rest of the process: PNG
// refuses it (naming the drawing), PDF draws it at its size, and the other
// drawings convert alike with one job or two, before it or after it.
void PaintingLimitsTest::thinPageIsRefusedWhateverTheJobsAndOrder()
{
    QFETCH(QString, format);
    QFETCH(bool, thinFirst);
    const QString thin = path(QStringLiteral("in/thin.cdr"));
    const QString normal = path(QStringLiteral("in/normal.cdr"));
    const QString other = path(QStringLiteral("in/other.cdr"));
    QVERIFY(test::writeDrawing(thin, {QSizeF(210, 0.001)}));
    QVERIFY(test::writeDrawing(normal, {QSizeF(80, 60)}, true));
    QVERIFY(test::writeDrawing(other, {QSizeF(60, 40), QSizeF(40, 60)}));
    const QStringList drawings = thinFirst ? QStringList{thin, normal, other} : QStringList{normal, other, thin};
    const bool png = format == QLatin1String("png");

    QList<QMap<QString, QByteArray>> outputs;
    QStringList lines;
    for (const char *jobs : {"1", "2"}) {
        const QString out = path(QStringLiteral("out/jobs-%1").arg(QString::fromLatin1(jobs)));
        const Run run = convertTool(QStringList{QStringLiteral("--to"), format, QStringLiteral("--jobs"),
                                                QString::fromLatin1(jobs), QStringLiteral("-o"), out}
                                    + drawings);
        QCOMPARE(run.exitCode, png ? 1 : 0);
        if (png) {
            QVERIFY2(run.err.contains(QStringLiteral("thin.cdr: A page of 595.3 × 0.0028 pt is less than a pixel high "
                                                     "or wide at 150 dpi")),
                     qPrintable(run.err));
        }
        lines.append(QString(run.out + run.err).replace(out, QStringLiteral("OUT")));
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(out).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(QDir(out).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            files.insert(name, file.readAll());
        }
        outputs.append(files);
    }
    const QStringList expected = png
        ? QStringList{QStringLiteral("normal.png"), QStringLiteral("other-1.png"), QStringLiteral("other-2.png")}
        : QStringList{QStringLiteral("normal.pdf"), QStringLiteral("other.pdf"), QStringLiteral("thin.pdf")};
    QCOMPARE(outputs.first().keys(), expected);
    QCOMPARE(lines.at(1), lines.at(0));
    // PDF files carry their creation time; pictures must match to the byte.
    if (png)
        QCOMPARE(outputs.at(1), outputs.at(0));
    else
        QCOMPARE(outputs.at(1).keys(), outputs.at(0).keys());
}

QTEST_GUILESS_MAIN(PaintingLimitsTest)
#include "PaintingLimitsTest.moc"
