#pragma once

#include "conversion/CDR2SVG.h"
#include "conversion/ConversionError.h"
#include "conversion/SharedBitmap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>

class QDataStream;

namespace tessaly {

class DescriptorQueue;

// What tessaly-convert-worker tells the process that started it, on its
// standard output, for each drawing it is asked for, as a sequence of records, each a QDataStream byte array
// (its length, then its bytes), so that a reader can tell a record that is
// still arriving from a complete one without parsing it again:
//
//   Bitmap  - one per bitmap file, sent (and flushed) as soon as the file
//             exists, so the parent can delete it even if the worker dies
//             right afterwards;
//   Shared  - instead of Bitmap when the request asked for the bitmaps in
//             memory (Bitmaps::Shared): the URL the pages refer to, which
//             names no file, and the bitmap's length; the bitmap itself is a
//             sealed memory file whose descriptor comes with the record's
//             bytes over the worker's socket (SCM_RIGHTS, SharedBitmap).
//             Nothing is written to disk. A record without its descriptor,
//             or with one that is not such a file of that length, breaks
//             the report like any broken record;
//   Page    - one per page, in page order, as soon as the page writer has
//             finished it (after the bitmaps it refers to): its index and
//             its text as it will stand in the Result's XHTML, so that a
//             viewer can show it while later pages are read. Only sent for
//             a drawing asked for with Pages::Sent; a reader that has no use
//             for them still reads them;
//   Result  - once, at the end: the outcome, the error, the XHTML text,
//             where each page stands in it and the drawing's facts. A drawing that ran the worker
//             out of memory is reported with CDR2SVG::TooLargeCode.
//
// Anything else, a record cut short, a page out of order, a converted Result
// whose page count differs from the pages sent, or no Result at all means
// the worker did not finish, whatever its exit status says.
//
// The worker, started with serveArgument(), reads drawings in turn: the
// parent writes requestLine() on the worker's standard input, reads the
// records up to that drawing's Result (WorkerReportReader), and only then
// writes the next line. Closing the worker's input ends it. A line with the
// pages asked for is "pages PATH", with the bitmaps in memory "shared PATH",
// with both "pages shared PATH"; a path's line is percent-encoded and never
// holds a space.
//
// A serving worker also paints (WorkerService::setPainter): the parent
// writes paintRequest(), a line "paint LENGTH" and LENGTH bytes of a job
// whose contents only the painter knows, and reads one record:
//
//   Painted - the painter's status and its answer (the painted files, or
//             why not).
//
// So pages are painted under the limits the drawing was read under, in a
// process that is replaced after any painting that failed.
class WorkerProtocol
{
public:
    enum class Record : quint8 { Bitmap = 'B', Shared = 'S', Page = 'P', Result = 'R', Painted = 'D' };

    // How a serving worker hands over a drawing's bitmaps: as files in the
    // temporary folder (the viewer's pages and painting read them there),
    // or in memory (for a converter that writes SVG or XHTML and only
    // needs the bytes; a worker on a socket only, WorkerChild).
    enum class Bitmaps { Files, Shared };

    // Whether the worker sends each page as soon as it is written (for the
    // viewer, which shows pages as they come) or only the Result (for those
    // that write whole drawings).
    enum class Pages { Sent, Kept };

    // What one request line asks the worker to read.
    struct DrawingRequest
    {
        QString path;
        Pages pages = Pages::Kept;
        Bitmaps bitmaps = Bitmaps::Files;
    };

    enum class PaintStatus : quint8 {
        Painted = 0,
        Failed = 1,      // the answer says why; the worker leaves afterwards
        OutOfMemory = 2, // a picture needed more memory than the worker has
    };

    // What a painter made of one job.
    struct Painted
    {
        PaintStatus status = PaintStatus::Failed;
        QByteArray answer;
    };

    // One finished page: its index (from 0) and its text.
    struct Page
    {
        int index = 0;
        QByteArray text;
    };

    struct Result
    {
        bool converted = false;
        ConversionError error;
        QByteArray xhtml;
        QList<CDR2SVG::PageRange> pageRanges;
        // DrawingFacts::toJson() of what the reader learnt, converted or not.
        QByteArray facts;
    };

    // What the parent read: every bitmap announced and, when the worker got
    // that far, its result.
    struct Report
    {
        // Every bitmap announced, as a file or in memory, in that order.
        QList<QUrl> bitmaps;
        // The bytes of those announced in Shared records (no file has them).
        QHash<QUrl, std::shared_ptr<const SharedBitmap>> sharedBitmaps;
        // The pages announced and not yet taken (WorkerReportReader::takePages).
        QList<Page> pages;
        // Every page announced, taken or not.
        int pagesAnnounced = 0;
        bool hasResult = false;
        Result result;
        // The answer to a paintRequest().
        bool hasPainted = false;
        Painted painted;
    };

    // The drawing's path as the worker's one argument: the bytes of the file
    // name (LocalFileName), percent-encoded, because a name that is not
    // valid UTF-8 would not survive QProcess's conversion of arguments.
    static QString pathArgument(const QString &path);
    static QString pathFromArgument(const QString &argument);

    // The worker's one argument when it serves many drawings.
    static QString serveArgument() { return QStringLiteral("--serve"); }
    // The next drawing for a serving worker: pathArgument(), after "pages "
    // when its pages are to be sent and "shared " when its bitmaps are to
    // come in memory, and a newline.
    static QByteArray requestLine(const QString &path, Pages pages = Pages::Kept,
                                  Bitmaps bitmaps = Bitmaps::Files);
    // What a request line (without its newline) asks for.
    static DrawingRequest drawingRequest(const QByteArray &line);
    // A job for a serving worker's painter.
    static QByteArray paintRequest(const QByteArray &job);
    // The job's length when `line` (without its newline) asks for a
    // painting; -1 otherwise.
    static qint64 paintJobLength(const QByteArray &line);

    static QByteArray bitmapRecord(const QUrl &file);
    // The record a bitmap's memory file goes with.
    static QByteArray sharedBitmapRecord(const QUrl &url, std::size_t length);
    static QByteArray pageRecord(int index, QByteArrayView text);
    static QByteArray resultRecord(const Result &result);
    static QByteArray paintedRecord(const Painted &painted);

    // Reads records until the data ends or a Result or Painted record is in;
    // a broken or unknown record ends reading (hasResult then tells whether
    // the result came before it).
    static Report read(const QByteArray &output);

    // Adds one record's contents (without its length) to the report; false
    // when the record is broken or unknown. A Shared record takes the next
    // of `descriptors` and maps it (SharedBitmap::map, no longer than
    // `largestShared` bytes); without descriptors it is broken.
    static bool readRecord(const QByteArray &record, Report *report, DescriptorQueue *descriptors = nullptr,
                           qint64 largestShared = 0);
};

} // namespace tessaly
