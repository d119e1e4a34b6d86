// A viewer shows a drawing's pages as the worker writes them: each page must
// come once, in order, after the bitmaps it refers to, and be exactly the
// text the final XHTML holds for it, while the final result stays whole.

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "worker/WorkerProtocol.h"
#include "tests/support/TemporaryDirectoryOverride.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaly;

namespace {

// Indices run from 0 to 4, with bitmaps on pages 0, 2 and 4. The tests below also spell out five
// pages by hand, so those lists must change along with this number.
constexpr int PageCount = 5;

// A bitmap of its own on every second page, so that each page's bitmaps
// are announced between pages.
bool writeMultiPageDrawing(const QString &path)
{
    cdrgen::DrawingBuilder builder;
    QList<int> images;
    // Pages 0, 2 and 4 get pictures 3, 5 and 7 pixels wide with red at 0, 60 and 120, so no two
    // bitmaps are alike. The widest has 14 pixels, which keeps the blue value at 130 or less,
    // within a byte.
    for (int page = 0; page < PageCount; page += 2) {
        cdrgen::Image picture;
        picture.width = 3 + page;
        picture.height = 2;
        for (int pixel = 0; pixel < picture.width * picture.height; ++pixel)
            picture.rgb.insert(picture.rgb.end(), {std::uint8_t(30 * page), 90, std::uint8_t(pixel * 10)});
        images.append(builder.addImage(picture));
    }
    for (int page = 0; page < PageCount; ++page) {
        // Size, fill and rectangle all vary with the page number, so that a page delivered in
        // another's place does not match its text.
        builder.addPage(100 + 10 * page, 150);
        builder.setSolidFill({std::uint8_t(40 * page), 120, 60});
        builder.rectangle(5, 5, 20 + page, 30);
        // The list holds one image for each even page, so pages 0, 2 and 4 map to entries 0, 1 and
        // 2.
        if (page % 2 == 0)
            builder.bitmap(images.at(page / 2), 40, 40, 20, 15);
    }
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// The temporary bitmap files a page refers to.
QStringList bitmapsIn(const QByteArray &page)
{
    // A URL ends at a quote or a closing parenthesis, which covers both a quoted attribute and a
    // CSS url(...).
    static const QRegularExpression fileUrl(QStringLiteral("file://[^\"')]+"));
    QStringList files;
    for (const QRegularExpressionMatch &match : fileUrl.globalMatch(QString::fromUtf8(page)))
        files.append(QUrl(match.captured()).toLocalFile());
    return files;
}

} // namespace

class PageByPageTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesComeInOrderAndMatchTheResult();
    void bitmapsAreAnnouncedBeforeTheirPage();
    void aRefusedDrawingHasNoPages();
    void aServingWorkerSendsPagesOfTheDrawingsAskedFor();

private:
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_temporary;
    std::unique_ptr<test::TemporaryDirectoryOverride> m_temporaryOverride;
};

void PageByPageTest::init()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
    // Bitmaps get a folder of their own, apart from the drawing the test writes one level up, so
    // that cleanup() can expect it to be empty.
    QVERIFY(QDir(m_temporary->path()).mkdir(QStringLiteral("bitmaps")));
    m_temporaryOverride =
        std::make_unique<test::TemporaryDirectoryOverride>(m_temporary->filePath(QStringLiteral("bitmaps")));
    m_folder = m_temporary->path();
}

void PageByPageTest::cleanup()
{
    // Every bitmap the conversions wrote was handed back and removed.
    const QStringList left = QDir(m_temporary->filePath(QStringLiteral("bitmaps"))).entryList(QDir::Files);
    // The override goes before the folder it points into. The comparison comes last because a
    // failing QCOMPARE returns at once and would skip both resets.
    m_temporaryOverride.reset();
    m_temporary.reset();
    QCOMPARE(left, QStringList());
}

void PageByPageTest::pagesComeInOrderAndMatchTheResult()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeMultiPageDrawing(path));

    ConversionWorker worker;
    QList<WorkerProtocol::Page> heard;
    const ConversionResult result =
        worker.convert(path, [&heard](const WorkerProtocol::Page &page) { heard.append(page); });
    BitmapRecorder::removeFiles(result.bitmapFiles);

    QVERIFY(result.converted());
    QCOMPARE(result.pageRanges.size(), PageCount);
    QCOMPARE(heard.size(), PageCount);
    for (int index = 0; index < PageCount; ++index) {
        QCOMPARE(heard.at(index).index, index);
        const CDR2SVG::PageRange range = result.pageRanges.at(index);
        QCOMPARE(heard.at(index).text, result.xhtml.mid(range.offset, range.length));
    }
    // The pages heard make the same text as the result.
    QCOMPARE(CDR2SVG::wrapPageTexts(
                 {heard.at(0).text, heard.at(1).text, heard.at(2).text, heard.at(3).text, heard.at(4).text})
                 .bytes,
             result.xhtml);
    QCOMPARE(result.bitmapFiles.size(), (PageCount + 1) / 2);
}

// Read from the worker's own output: a page is only announced once every
// bitmap it refers to is, so a viewer can show it at once.
void PageByPageTest::bitmapsAreAnnouncedBeforeTheirPage()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeMultiPageDrawing(path));

    QProcess worker;
    worker.start(ConversionWorker::defaultProgram(), {WorkerProtocol::serveArgument()});
    QVERIFY(worker.waitForStarted());
    worker.write(WorkerProtocol::requestLine(path, WorkerProtocol::Pages::Sent));
    worker.closeWriteChannel();
    QVERIFY(worker.waitForFinished(120000));
    const QByteArray output = worker.readAllStandardOutput();

    WorkerProtocol::Report report;
    QStringList announced;
    QList<int> pagesRead;
    QDataStream in(output);
    in.setVersion(QDataStream::Qt_6_0);
    while (!in.atEnd() && !report.hasResult) {
        QByteArray record;
        in >> record;
        QVERIFY(WorkerProtocol::readRecord(record, &report));
        for (const QUrl &bitmap : std::as_const(report.bitmaps)) {
            if (!announced.contains(bitmap.toLocalFile()))
                announced.append(bitmap.toLocalFile());
        }
        for (const WorkerProtocol::Page &page : std::as_const(report.pages)) {
            pagesRead.append(page.index);
            const QStringList referred = bitmapsIn(page.text);
            QVERIFY2(!referred.isEmpty() || page.index % 2 == 1, qPrintable(QString::number(page.index)));
            for (const QString &file : referred)
                QVERIFY2(announced.contains(file), qPrintable(file));
        }
        report.pages.clear();
    }
    BitmapRecorder::removeFiles(report.bitmaps);
    QVERIFY(report.hasResult);
    QVERIFY(report.result.converted);
    QCOMPARE(pagesRead, (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(report.pagesAnnounced, PageCount);
}

void PageByPageTest::aRefusedDrawingHasNoPages()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("not a drawing.cdr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF but nothing more") > 0);
    file.close();

    ConversionWorker worker;
    int heard = 0;
    const ConversionResult result = worker.convert(path, [&heard](const WorkerProtocol::Page &) { ++heard; });
    QCOMPARE(result.outcome, ConversionResult::Outcome::Refused);
    QCOMPARE(heard, 0);
}

// One worker, one process, drawing after drawing: the pages are heard for
// each drawing asked for with a handler, counted from the first page again
// and equal to that drawing's result, and a drawing asked for without one
// reads as well in between.
void PageByPageTest::aServingWorkerSendsPagesOfTheDrawingsAskedFor()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("pages.cdr"));
    QVERIFY(writeMultiPageDrawing(path));

    ConversionWorker worker;
    for (const bool withPages : {true, false, true}) {
        QList<WorkerProtocol::Page> heard;
        const auto handler = [&heard](const WorkerProtocol::Page &page) { heard.append(page); };
        const ConversionResult result = withPages ? worker.convert(path, handler) : worker.convert(path);
        BitmapRecorder::removeFiles(result.bitmapFiles);
        QVERIFY2(result.converted(), qPrintable(result.error.description));
        QCOMPARE(result.pageRanges.size(), PageCount);
        QCOMPARE(heard.size(), withPages ? PageCount : 0);
        for (int index = 0; index < heard.size(); ++index) {
            QCOMPARE(heard.at(index).index, index);
            const CDR2SVG::PageRange range = result.pageRanges.at(index);
            QCOMPARE(heard.at(index).text, result.xhtml.mid(range.offset, range.length));
        }
    }
    QCOMPARE(worker.processStarts(), 1);
}

QTEST_GUILESS_MAIN(PageByPageTest)
#include "PageByPageTest.moc"
