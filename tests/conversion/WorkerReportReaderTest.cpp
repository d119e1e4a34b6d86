// A serving worker's records arrive in pieces of any size, for one drawing
// after another: the reader must find each drawing's bitmaps, pages and
// result exactly when their last byte is in, and distrust anything broken.

#include "conversion/SharedBitmapStore.h"
#include "worker/WorkerReportReader.h"

#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace tessaly;

namespace {

WorkerProtocol::Result converted(const QByteArray &xhtml, int pages)
{
    WorkerProtocol::Result result;
    result.converted = true;
    result.xhtml = xhtml;
    for (int page = 0; page < pages; ++page)
        result.pageRanges.append(CDR2SVG::PageRange{0, xhtml.size()});
    return result;
}

QUrl bitmap(int number)
{
    return QUrl::fromLocalFile(QStringLiteral("/tmp/%1.bmp").arg(number));
}

const QByteArray pictureBytes = QByteArray("BM") + QByteArray(5000, '\x5a');
constexpr qint64 LargestShared = 1 << 20;

// How a (perhaps hostile) worker hands over the picture's memory file.
enum class Handover {
    Sealed,       // as a worker of ours does
    NoDescriptor, // the record alone
    Pipe,         // a descriptor of something else
    FileOnDisk,   // a file, which could change under the mapping
    Unsealed,     // a memory file the worker could still shrink
    WithoutWriteSeal,
    Shorter,    // sealed, but fewer bytes than the record says
    Longer,     // sealed, but more bytes than the record says
    Huge,       // a length no bitmap of the worker can have
    UrlTwice,   // the same URL for a second picture
    Flood,      // descriptors that no record claims
    OneTooMany, // a descriptor more than the drawing's records claim
};

int memoryFile(const QByteArray &bytes, int seals)
{
    const int descriptor = memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0 || ::write(descriptor, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || (seals && ::fcntl(descriptor, F_ADD_SEALS, seals) != 0))
        qFatal("cannot make a memory file");
    return descriptor;
}

int sealed(const QByteArray &bytes)
{
    return tessaly::SharedBitmapStore::sealedMemoryFile(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        std::size_t(bytes.size()));
}

// The records and descriptors of one drawing with the picture handed over
// as `handover` says.
std::pair<QByteArray, DescriptorQueue> handedOver(Handover handover)
{
    const QByteArray record = WorkerProtocol::sharedBitmapRecord(bitmap(1), std::size_t(pictureBytes.size()));
    const QByteArray result = WorkerProtocol::resultRecord(converted("<svg/>", 1));
    DescriptorQueue descriptors;
    const int allSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    switch (handover) {
    case Handover::Sealed:
        descriptors.push(sealed(pictureBytes));
        return {record + result, std::move(descriptors)};
    case Handover::NoDescriptor:
        return {record + result, std::move(descriptors)};
    case Handover::Pipe: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            qFatal("cannot make a pipe");
        ::close(ends[1]);
        descriptors.push(ends[0]);
        return {record + result, std::move(descriptors)};
    }
    case Handover::FileOnDisk: {
        QTemporaryFile file;
        if (!file.open() || file.write(pictureBytes) != pictureBytes.size() || !file.flush())
            qFatal("cannot write a temporary file");
        descriptors.push(::dup(file.handle()));
        return {record + result, std::move(descriptors)};
    }
    case Handover::Unsealed:
        descriptors.push(memoryFile(pictureBytes, 0));
        return {record + result, std::move(descriptors)};
    case Handover::WithoutWriteSeal:
        descriptors.push(memoryFile(pictureBytes, F_SEAL_SHRINK | F_SEAL_GROW));
        return {record + result, std::move(descriptors)};
    case Handover::Shorter:
        descriptors.push(memoryFile(pictureBytes.chopped(1), allSeals));
        return {record + result, std::move(descriptors)};
    case Handover::Longer:
        descriptors.push(memoryFile(pictureBytes + 'x', allSeals));
        return {record + result, std::move(descriptors)};
    case Handover::Huge:
        descriptors.push(sealed(pictureBytes));
        return {WorkerProtocol::sharedBitmapRecord(bitmap(1), std::size_t(LargestShared) + 1) + result,
                std::move(descriptors)};
    case Handover::UrlTwice:
        descriptors.push(sealed(pictureBytes));
        descriptors.push(sealed(pictureBytes));
        return {record + record + result, std::move(descriptors)};
    case Handover::OneTooMany:
        descriptors.push(sealed(pictureBytes));
        descriptors.push(sealed(pictureBytes));
        return {record + result, std::move(descriptors)};
    case Handover::Flood:
        for (int i = 0; i < 8; ++i)
            descriptors.push(sealed(pictureBytes));
        return {QByteArray(), std::move(descriptors)};
    }
    return {};
}

int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

Q_DECLARE_METATYPE(Handover)

class WorkerReportReaderTest : public QObject
{
    Q_OBJECT
private slots:
    void readsDrawingAfterDrawing_data();
    void readsDrawingAfterDrawing();
    void distrustsBrokenRecords_data();
    void distrustsBrokenRecords();
    void readsAWholeReportInOnePiece();
    void handsOutPagesAsTheyArrive_data();
    void handsOutPagesAsTheyArrive();
    void readsPaintingsBetweenDrawings();
    void tellsPaintRequestsFromPaths_data();
    void tellsPaintRequestsFromPaths();
    void carriesTheDrawingsFactsConvertedOrRefused();
    void takesBitmapsHandedOverInMemory();
    void distrustsBitmapsHandedOverWrongly_data();
    void distrustsBitmapsHandedOverWrongly();
};

void WorkerReportReaderTest::readsDrawingAfterDrawing_data()
{
    QTest::addColumn<int>("pieceSize");
    for (int size : {1, 3, 7, 64, 4096, 1 << 30})
        QTest::newRow(qPrintable(QStringLiteral("pieces of %1 bytes").arg(size))) << size;
}

void WorkerReportReaderTest::readsDrawingAfterDrawing()
{
    QFETCH(int, pieceSize);
    // Two drawings: two bitmaps and a large text, then no bitmap and a refusal.
    const QByteArray large(300000, 'x');
    const QByteArray first = WorkerProtocol::bitmapRecord(bitmap(1)) + WorkerProtocol::bitmapRecord(bitmap(2))
        + WorkerProtocol::resultRecord(converted(large, 2));
    WorkerProtocol::Result refusal;
    refusal.error.code = CDR2SVG::UnsupportedFormatCode;
    refusal.error.description = QStringLiteral("Unsupported file format!");
    const QByteArray second = WorkerProtocol::resultRecord(refusal);

    WorkerReportReader reader;
    for (qsizetype at = 0; at < first.size(); at += pieceSize) {
        QVERIFY(!reader.hasResult());
        reader.append(first.mid(at, pieceSize));
    }
    QVERIFY(reader.hasResult());
    QVERIFY(!reader.isBroken());
    QVERIFY(!reader.hasExtraBytes());
    const WorkerProtocol::Report report = reader.takeReport();
    QCOMPARE(report.bitmaps, (QList<QUrl>{bitmap(1), bitmap(2)}));
    QVERIFY(report.result.converted);
    QCOMPARE(report.result.xhtml, large);
    QCOMPARE(report.result.pageRanges.size(), 2);

    QVERIFY(!reader.hasResult());
    for (qsizetype at = 0; at < second.size(); at += pieceSize) {
        QVERIFY(!reader.hasResult());
        reader.append(second.mid(at, pieceSize));
    }
    QVERIFY(reader.hasResult());
    const WorkerProtocol::Report next = reader.takeReport();
    QVERIFY(next.bitmaps.isEmpty());
    QVERIFY(!next.result.converted);
    QCOMPARE(next.result.error.description, QStringLiteral("Unsupported file format!"));
}

void WorkerReportReaderTest::distrustsBrokenRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("extra");

    const QByteArray result = WorkerProtocol::resultRecord(converted("<svg/>", 1));
    QTest::newRow("unknown record") << QByteArray::fromHex("00000001") + "Z" << true << false;
    QTest::newRow("null record") << QByteArray::fromHex("ffffffff") << true << false;
    QTest::newRow("bitmap that is not a file")
        << QByteArray::fromHex("00000006") + QByteArray("B\0\0\0\0\0", 6) << true << false;
    // A page range outside the text: a worker that wrote over its memory.
    WorkerProtocol::Result outside = converted("<svg/>", 1);
    outside.pageRanges[0].length = 1000;
    QTest::newRow("page outside the text") << WorkerProtocol::resultRecord(outside) << true << false;
    QTest::newRow("bytes after the result") << result + WorkerProtocol::bitmapRecord(bitmap(3)) << false << true;
    QTest::newRow("cut short") << result.left(result.size() - 1) << false << false;
    // Pages: in order from the first, whole, and as many as the result has.
    QTest::newRow("page out of order") << WorkerProtocol::pageRecord(1, "<svg/>") << true << false;
    QTest::newRow("page repeated") << WorkerProtocol::pageRecord(0, "<svg/>") + WorkerProtocol::pageRecord(0, "<svg/>")
                                   << true << false;
    QTest::newRow("page without its text")
        << QByteArray::fromHex("00000005") + QByteArray("P\0\0\0\0", 5) << true << false;
    QTest::newRow("page text longer than its record")
        << QByteArray::fromHex("00000009") + QByteArray("P\0\0\0\0\0\0\0\x10", 9) << true << false;
    QTest::newRow("fewer pages than the result")
        << WorkerProtocol::pageRecord(0, "<svg/>") + WorkerProtocol::resultRecord(converted("<svg/>", 2)) << true
        << false;
    QTest::newRow("more pages than the result")
        << WorkerProtocol::pageRecord(0, "<svg/>") + WorkerProtocol::pageRecord(1, "<svg/>") + result << true << false;
    QTest::newRow("a page cut short") << WorkerProtocol::pageRecord(0, "<svg/>").chopped(1) << false << false;
}

void WorkerReportReaderTest::distrustsBrokenRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, broken);
    QFETCH(bool, extra);
    WorkerReportReader reader;
    reader.append(bytes);
    QCOMPARE(reader.isBroken(), broken);
    QCOMPARE(reader.hasExtraBytes(), extra);
    QCOMPARE(reader.hasResult(), extra);
}

// A whole report read in one piece gives the same records.
void WorkerReportReaderTest::readsAWholeReportInOnePiece()
{
    const QByteArray output =
        WorkerProtocol::bitmapRecord(bitmap(7)) + WorkerProtocol::resultRecord(converted("<svg/>", 1));
    const WorkerProtocol::Report report = WorkerProtocol::read(output);
    QVERIFY(report.hasResult);
    QCOMPARE(report.bitmaps, QList<QUrl>{bitmap(7)});
    QCOMPARE(report.result.xhtml, QByteArray("<svg/>"));
    QVERIFY(!WorkerProtocol::read(output.left(output.size() - 2)).hasResult);
}

void WorkerReportReaderTest::handsOutPagesAsTheyArrive_data()
{
    QTest::addColumn<int>("pieceSize");
    for (int size : {1, 5, 4096})
        QTest::newRow(qPrintable(QStringLiteral("pieces of %1 bytes").arg(size))) << size;
}

// The order of a drawing asked for with its pages: a page's bitmaps, the
// page, the next page's, then the whole result. Each page is handed out
// once, as soon as it is in, and the result still holds the whole drawing.
void WorkerReportReaderTest::handsOutPagesAsTheyArrive()
{
    QFETCH(int, pieceSize);
    const QByteArray firstPage = "<svg:svg id=\"first\"/>";
    const QByteArray secondPage(5000, 'y');
    const QList<QByteArray> records{
        WorkerProtocol::bitmapRecord(bitmap(1)),
        WorkerProtocol::pageRecord(0, firstPage),
        WorkerProtocol::bitmapRecord(bitmap(2)),
        WorkerProtocol::pageRecord(1, secondPage),
        WorkerProtocol::resultRecord(converted(firstPage + secondPage, 2)),
    };

    WorkerReportReader reader;
    QList<WorkerProtocol::Page> pages;
    for (const QByteArray &record : records) {
        for (qsizetype at = 0; at < record.size(); at += pieceSize) {
            reader.append(record.mid(at, pieceSize));
            const QList<WorkerProtocol::Page> arrived = reader.takePages();
            // A page is never handed out before its last byte is in.
            QVERIFY(arrived.isEmpty() || at + pieceSize >= record.size());
            pages.append(arrived);
        }
        QVERIFY(!reader.isBroken());
    }
    QVERIFY(reader.hasResult());
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).index, 0);
    QCOMPARE(pages.at(0).text, firstPage);
    QCOMPARE(pages.at(1).index, 1);
    QCOMPARE(pages.at(1).text, secondPage);
    const WorkerProtocol::Report report = reader.takeReport();
    QVERIFY(report.pages.isEmpty());
    QCOMPARE(report.pagesAnnounced, 2);
    QCOMPARE(report.bitmaps, (QList<QUrl>{bitmap(1), bitmap(2)}));
    QCOMPARE(report.result.xhtml, firstPage + secondPage);

    // A reader that has no use for pages (the archive path) reads past them.
    const WorkerProtocol::Report whole = WorkerProtocol::read(records.join());
    QVERIFY(whole.hasResult);
    QCOMPARE(whole.pages.size(), 2);
    QCOMPARE(whole.result.pageRanges.size(), 2);

    // A drawing that fails after some pages is a failure like any other.
    WorkerProtocol::Result refusal;
    refusal.error.code = CDR2SVG::UnsupportedFormatCode;
    const WorkerProtocol::Report failed = WorkerProtocol::read(records.at(1) + WorkerProtocol::resultRecord(refusal));
    QVERIFY(failed.hasResult);
    QVERIFY(!failed.result.converted);
    QCOMPARE(failed.pagesAnnounced, 1);
}

// A painting's answer ends its report like a drawing's result; a broken
// one is distrusted.
void WorkerReportReaderTest::readsPaintingsBetweenDrawings()
{
    WorkerProtocol::Painted painted;
    painted.status = WorkerProtocol::PaintStatus::OutOfMemory;
    painted.answer = QByteArray("\x89PNG\0pictures", 13);
    const QByteArray drawing = WorkerProtocol::resultRecord(converted("<svg/>", 1));
    const QByteArray bytes = drawing + WorkerProtocol::paintedRecord(painted) + drawing;

    WorkerReportReader reader;
    for (qsizetype at = 0; at < bytes.size(); ++at)
        reader.append(bytes.mid(at, 1));
    QVERIFY(reader.hasResult());
    QVERIFY(!reader.hasPainted());
    reader.takeReport();
    QVERIFY(reader.hasPainted());
    QVERIFY(!reader.hasResult());
    QVERIFY(reader.hasExtraBytes());
    const WorkerProtocol::Report report = reader.takeReport();
    QCOMPARE(report.painted.status, painted.status);
    QCOMPARE(report.painted.answer, painted.answer);
    QVERIFY(reader.hasResult());

    WorkerReportReader unknownStatus;
    unknownStatus.append(QByteArray::fromHex("00000006") + QByteArray("D\x07\0\0\0\0", 6));
    QVERIFY(unknownStatus.isBroken());
    QVERIFY(!unknownStatus.hasPainted());
}

void WorkerReportReaderTest::tellsPaintRequestsFromPaths_data()
{
    QTest::addColumn<QString>("path");
    // Paths that look like the request, as a serving worker gets them.
    for (const char *path : {"paint 12", "/tmp/paint 12", "paint", "paint -1", " paint 3"})
        QTest::newRow(path) << QString::fromUtf8(path);
}

void WorkerReportReaderTest::tellsPaintRequestsFromPaths()
{
    QFETCH(QString, path);
    QCOMPARE(WorkerProtocol::paintJobLength(WorkerProtocol::requestLine(path).trimmed()), -1);
    const QByteArray job("job bytes");
    const QByteArray request = WorkerProtocol::paintRequest(job);
    const qsizetype lineEnd = request.indexOf('\n');
    QCOMPARE(WorkerProtocol::paintJobLength(request.left(lineEnd)), job.size());
    QCOMPARE(request.mid(lineEnd + 1), job);
}

// What tessaly-convert --info prints comes with the result, whether the
// drawing converted or not.
void WorkerReportReaderTest::carriesTheDrawingsFactsConvertedOrRefused()
{
    for (const bool wasConverted : {true, false}) {
        WorkerProtocol::Result result = wasConverted ? converted("<svg/>", 1) : WorkerProtocol::Result();
        if (!wasConverted)
            result.error.description = QStringLiteral("Unsupported file format!");
        result.facts = R"({"formType":"CDRL","storedPictures":["previews/page1.png"]})";
        const WorkerProtocol::Report report = WorkerProtocol::read(WorkerProtocol::resultRecord(result));
        QVERIFY(report.hasResult);
        QCOMPARE(report.result.converted, wasConverted);
        QCOMPARE(report.result.facts, result.facts);
    }
}

// The picture's memory file comes with its record's first bytes; the report
// has its bytes under its URL, among the drawing's bitmaps in order, and no
// descriptor stays open once the report goes.
void WorkerReportReaderTest::takesBitmapsHandedOverInMemory()
{
    const int descriptorsBefore = openDescriptors();
    {
        const QByteArray bytes = WorkerProtocol::bitmapRecord(bitmap(1))
            + WorkerProtocol::sharedBitmapRecord(bitmap(2), std::size_t(pictureBytes.size()))
            + WorkerProtocol::sharedBitmapRecord(bitmap(3), 0) + WorkerProtocol::resultRecord(converted("<svg/>", 1));
        const qsizetype secondRecord = WorkerProtocol::bitmapRecord(bitmap(1)).size();
        WorkerReportReader reader(LargestShared);
        reader.append(bytes.left(secondRecord + 3));
        DescriptorQueue descriptors;
        descriptors.push(sealed(pictureBytes));
        descriptors.push(sealed(QByteArray()));
        reader.append(bytes.mid(secondRecord + 3), std::move(descriptors));
        QVERIFY(reader.hasResult());
        QVERIFY(!reader.isBroken());
        QVERIFY(!reader.hasExtraBytes());
        const WorkerProtocol::Report report = reader.takeReport();
        QCOMPARE(report.bitmaps, (QList<QUrl>{bitmap(1), bitmap(2), bitmap(3)}));
        QCOMPARE(report.sharedBitmaps.size(), 2);
        QCOMPARE(report.sharedBitmaps.value(bitmap(2))->bytes(), QByteArrayView(pictureBytes));
        QVERIFY(report.sharedBitmaps.value(bitmap(3))->bytes().isEmpty());
        QVERIFY(!report.sharedBitmaps.contains(bitmap(1)));
    }
    QCOMPARE(openDescriptors(), descriptorsBefore);
}

void WorkerReportReaderTest::distrustsBitmapsHandedOverWrongly_data()
{
    QTest::addColumn<Handover>("handover");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("extra");
    QTest::newRow("sealed memory file") << Handover::Sealed << false << false;
    QTest::newRow("no descriptor") << Handover::NoDescriptor << true << false;
    QTest::newRow("a pipe") << Handover::Pipe << true << false;
    QTest::newRow("a file on disk") << Handover::FileOnDisk << true << false;
    QTest::newRow("unsealed memory file") << Handover::Unsealed << true << false;
    QTest::newRow("memory file still writable") << Handover::WithoutWriteSeal << true << false;
    QTest::newRow("shorter than announced") << Handover::Shorter << true << false;
    QTest::newRow("longer than announced") << Handover::Longer << true << false;
    QTest::newRow("larger than the worker") << Handover::Huge << true << false;
    QTest::newRow("one URL twice") << Handover::UrlTwice << true << false;
    QTest::newRow("descriptors no record claims") << Handover::Flood << true << false;
    QTest::newRow("a descriptor after the result") << Handover::OneTooMany << false << true;
}

// A worker that hands over something else than a sealed memory file of the
// length it announced breaks its report, as a broken record does: the
// parent never maps a file that could change or shrink under it (a read
// past its end would kill the parent). Every descriptor is closed.
void WorkerReportReaderTest::distrustsBitmapsHandedOverWrongly()
{
    QFETCH(Handover, handover);
    QFETCH(bool, broken);
    QFETCH(bool, extra);
    const int descriptorsBefore = openDescriptors();
    {
        auto [bytes, descriptors] = handedOver(handover);
        WorkerReportReader reader(LargestShared);
        reader.append(bytes, std::move(descriptors));
        QCOMPARE(reader.isBroken(), broken);
        QCOMPARE(reader.hasExtraBytes(), extra);
        QCOMPARE(reader.hasResult(), !broken);
        if (!broken)
            QCOMPARE(reader.takeReport().sharedBitmaps.value(bitmap(1))->bytes(), QByteArrayView(pictureBytes));
    }
    QCOMPARE(openDescriptors(), descriptorsBefore);
}

QTEST_GUILESS_MAIN(WorkerReportReaderTest)
#include "WorkerReportReaderTest.moc"
