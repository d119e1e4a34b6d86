/*
 * Builds and parses both directions of the talk between a parent and its worker: text request
 * lines one way, tagged binary records the other. Each record is built by a RecordWriter, and
 * readRecord() picks the parser by the tag byte and adds what it finds to a Report. The Report is
 * the state that successive records share, so page order, repeated URLs and the final page count
 * are checked against what came before. Writers and readers must list the same fields in the same
 * order and widths, since nothing in a record names them.
 */
#include "worker/WorkerProtocol.h"

#include "worker/DescriptorQueue.h"
#include "conversion/LocalFileName.h"

#include <QDataStream>
#include <QIODevice>
#include <QtDebug>
#include <QtEndian>

#include <limits>
#include <utility>

namespace tessaly {
namespace {

// Set on writing and reading alike, so that both processes encode values the same way even when
// their Qt releases differ.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

// Ranges must lie inside the text: a worker that ran over memory it did not
// own may still have sent something.
bool rangesFit(const WorkerProtocol::Result &result)
{
    for (const CDR2SVG::PageRange &range : result.pageRanges) {
        // The length is compared with what remains after the offset, because offset + length could
        // overflow. In a text of 100 bytes, offset 90 allows length 10 but not 11.
        if (range.offset < 0 || range.length < 0 || range.offset > result.xhtml.size()
            || range.length > result.xhtml.size() - range.offset)
            return false;
    }
    return true;
}

bool readResult(QDataStream &in, WorkerProtocol::Result *result)
{
    qint32 code = 0;
    quint32 pageCount = 0;
    in >> result->converted >> result->error.domain >> code >> result->error.description >> result->xhtml >> pageCount;
    result->error.code = code;
    if (in.status() != QDataStream::Ok)
        return false;
    for (quint32 page = 0; page < pageCount; ++page) {
        qint64 offset = 0;
        qint64 length = 0;
        in >> offset >> length;
        // Checked for each range, so a false page count stops at the first missing range instead
        // of looping up to four billion times.
        if (in.status() != QDataStream::Ok)
            return false;
        result->pageRanges.append(CDR2SVG::PageRange{qsizetype(offset), qsizetype(length)});
    }
    in >> result->facts;
    return in.status() == QDataStream::Ok && rangesFit(*result);
}

bool readPage(QDataStream &in, WorkerProtocol::Report *report)
{
    quint32 index = 0;
    WorkerProtocol::Page page;
    in >> index >> page.text;
    // The next index must equal the number of pages announced so far, which refuses gaps, repeats
    // and pages out of order. After pages 0 and 1 only 2 is accepted. The size of the pages list
    // would not do, since pages are taken out of it.
    if (in.status() != QDataStream::Ok || index != quint32(report->pagesAnnounced))
        return false;
    page.index = int(index);
    report->pages.append(std::move(page));
    ++report->pagesAnnounced;
    return true;
}

// A worker that announced its pages must convert exactly those.
bool agreesWithPages(const WorkerProtocol::Result &result, const WorkerProtocol::Report &report)
{
    // No announced pages is fine, as they are sent only on request, and a failed conversion may
    // stop after any page. A converted drawing with 3 announced pages and 2 ranges is refused.
    return !result.converted || report.pagesAnnounced == 0 || report.pagesAnnounced == result.pageRanges.size();
}

} // namespace

QString WorkerProtocol::pathArgument(const QString &path)
{
    // Slashes stay readable, while a space becomes %20 and a newline %0A, so a path can neither
    // look like a request word nor end its line early.
    return QString::fromLatin1(LocalFileName::encode(path).toPercentEncoding("/"));
}

QString WorkerProtocol::pathFromArgument(const QString &argument)
{
    return LocalFileName::decode(QByteArray::fromPercentEncoding(argument.toLatin1()));
}

namespace {
// The trailing space is part of the word: a file named "paint" gives the line "paint", which does
// not match.
const QByteArray paintWord = QByteArrayLiteral("paint ");
// A path argument is percent-encoded and never holds a space.
const QByteArray pagesWord = QByteArrayLiteral("pages ");
const QByteArray sharedWord = QByteArrayLiteral("shared ");

// Whether `line` starts with `word`, which it then loses.
bool takeWord(QByteArray *line, const QByteArray &word)
{
    if (!line->startsWith(word))
        return false;
    *line = line->mid(word.size());
    return true;
}
} // namespace

QByteArray WorkerProtocol::requestLine(const QString &path, Pages pages, Bitmaps bitmaps)
{
    QByteArray line;
    // The order of the words is fixed: drawingRequest() looks for "pages " first and then "shared
    // ", and would take a reversed pair for part of the path.
    if (pages == Pages::Sent)
        line += pagesWord;
    if (bitmaps == Bitmaps::Shared)
        line += sharedWord;
    return line + pathArgument(path).toLatin1() + '\n';
}

WorkerProtocol::DrawingRequest WorkerProtocol::drawingRequest(const QByteArray &line)
{
    DrawingRequest request;
    QByteArray argument = line;
    if (takeWord(&argument, pagesWord))
        request.pages = Pages::Sent;
    if (takeWord(&argument, sharedWord))
        request.bitmaps = Bitmaps::Shared;
    request.path = pathFromArgument(QString::fromLatin1(argument));
    return request;
}

QByteArray WorkerProtocol::paintRequest(const QByteArray &job)
{
    // The length counts bytes, so the job may hold newlines or binary data: a job of 5 bytes
    // follows the line "paint 5".
    return paintWord + QByteArray::number(job.size()) + '\n' + job;
}

qint64 WorkerProtocol::paintJobLength(const QByteArray &line)
{
    if (!line.startsWith(paintWord))
        return -1;
    bool isNumber = false;
    const qint64 length = line.mid(paintWord.size()).toLongLong(&isNumber);
    // An empty job gives 0, so callers must test for a negative value to recognise other lines. A
    // malformed or negative length also gives -1.
    return isNumber && length >= 0 ? length : -1;
}

namespace {

// A record is written as a QDataStream byte array: its length as a
// big-endian quint32, then its contents. The length goes in last, over a
// placeholder, so a large XHTML text is copied into the record only once.
class RecordWriter
{
public:
    RecordWriter()
        : m_out(&m_bytes, QIODevice::WriteOnly)
    {
        m_out.setVersion(StreamVersion);
        m_out << quint32(0);
    }
    QDataStream &stream() { return m_out; }
    QByteArray take()
    {
        // The length leaves out its own four bytes: a Painted record with a 3-byte answer holds 1
        // + 1 + 4 + 3 = 9 bytes after the prefix, 13 in all. The buffer is moved out next, so
        // take() must be the last call on a writer.
        qToBigEndian<quint32>(quint32(m_bytes.size() - sizeof(quint32)), m_bytes.data());
        return std::move(m_bytes);
    }

private:
    // Declared before the stream, which writes into it and so must be built after it and destroyed
    // before it.
    QByteArray m_bytes;
    QDataStream m_out;
};

} // namespace

QByteArray WorkerProtocol::bitmapRecord(const QUrl &file)
{
    RecordWriter record;
    record.stream() << quint8(Record::Bitmap) << file;
    return record.take();
}

QByteArray WorkerProtocol::sharedBitmapRecord(const QUrl &url, std::size_t length)
{
    RecordWriter record;
    // Written as 64 bits whatever the width of size_t, which is what readShared() reads.
    record.stream() << quint8(Record::Shared) << url << quint64(length);
    return record.take();
}

QByteArray WorkerProtocol::pageRecord(int index, QByteArrayView text)
{
    RecordWriter record;
    QDataStream &out = record.stream();
    out << quint8(Record::Page) << quint32(index);
    // As a QByteArray would be written, without copying the page first.
    out << quint32(text.size());
    out.writeRawData(text.data(), int(text.size()));
    return record.take();
}

QByteArray WorkerProtocol::resultRecord(const Result &result)
{
    RecordWriter record;
    QDataStream &out = record.stream();
    // readResult() reads these fields in this order; the number of ranges goes ahead of them
    // because it tells the reader how many to expect.
    out << quint8(Record::Result) << result.converted << result.error.domain << qint32(result.error.code)
        << result.error.description << result.xhtml << quint32(result.pageRanges.size());
    for (const CDR2SVG::PageRange &range : result.pageRanges)
        out << qint64(range.offset) << qint64(range.length);
    out << result.facts;
    return record.take();
}

QByteArray WorkerProtocol::paintedRecord(const Painted &painted)
{
    RecordWriter record;
    record.stream() << quint8(Record::Painted) << quint8(painted.status) << painted.answer;
    return record.take();
}

namespace {

// The memory file that came with the record, mapped; each URL once.
bool readShared(QDataStream &in, WorkerProtocol::Report *report, DescriptorQueue *descriptors, qint64 largest)
{
    QUrl url;
    quint64 length = 0;
    in >> url >> length;
    // These checks come before a descriptor is taken, so a record refused here leaves the queue as
    // it was. A repeated URL is refused because its insertion would replace the bitmap already
    // stored.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !url.isLocalFile() || !descriptors
        || report->sharedBitmaps.contains(url) || length > quint64(std::numeric_limits<qint64>::max()))
        return false;
    QString why;
    std::shared_ptr<const SharedBitmap> bitmap = SharedBitmap::map(descriptors->take(), qint64(length), largest, &why);
    if (!bitmap) {
        qWarning("The conversion worker handed over a bitmap wrongly: %s", qPrintable(why));
        return false;
    }
    // Added only once the mapping has worked, so a failed record leaves no URL without its bytes.
    report->bitmaps.append(url);
    report->sharedBitmaps.insert(url, std::move(bitmap));
    return true;
}

} // namespace

bool WorkerProtocol::readRecord(const QByteArray &record, Report *report, DescriptorQueue *descriptors,
                                qint64 largestShared)
{
    QDataStream in(record);
    in.setVersion(StreamVersion);
    quint8 tag = 0;
    in >> tag;
    if (tag == quint8(Record::Bitmap)) {
        QUrl file;
        in >> file;
        if (in.status() != QDataStream::Ok || !file.isLocalFile())
            return false;
        report->bitmaps.append(file);
        return true;
    }
    if (tag == quint8(Record::Shared))
        return readShared(in, report, descriptors, largestShared);
    if (tag == quint8(Record::Page))
        return readPage(in, report);
    if (tag == quint8(Record::Result)) {
        Result result;
        if (!readResult(in, &result) || !agreesWithPages(result, *report))
            return false;
        // Moved in only after all checks, so a broken Result leaves the report without one.
        report->result = std::move(result);
        report->hasResult = true;
        return true;
    }
    if (tag == quint8(Record::Painted)) {
        quint8 status = 0;
        Painted painted;
        in >> status >> painted.answer;
        // OutOfMemory is the highest status, so this keeps the cast below within the enum; a
        // status added after it must move the bound.
        if (in.status() != QDataStream::Ok || status > quint8(PaintStatus::OutOfMemory))
            return false;
        painted.status = PaintStatus(status);
        report->painted = std::move(painted);
        report->hasPainted = true;
        return true;
    }
    // An empty record ends here too, as its tag stays 0.
    return false;
}

WorkerProtocol::Report WorkerProtocol::read(const QByteArray &output)
{
    Report report;
    QDataStream in(output);
    in.setVersion(StreamVersion);
    while (!in.atEnd() && !report.hasResult && !report.hasPainted) {
        QByteArray record;
        in >> record;
        // A record cut short fails the stream status and ends the loop, while the records before
        // it stay in the report. No descriptors are passed, so a Shared record ends it as well.
        if (in.status() != QDataStream::Ok || !readRecord(record, &report))
            break;
    }
    return report;
}

} // namespace tessaly
