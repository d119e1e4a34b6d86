// tessaly-convert-worker: converts CorelDRAW drawings in a process of its
// own and reports on standard output (see WorkerProtocol), page by page. The viewer and
// the batch converter start it through IsolatedConversion for one drawing
// (its path is the argument); tessaly-convert keeps it for many through
// ConversionWorker ("--serve": one path a line on standard input). A drawing
// that crashes, hangs or exhausts the parser takes only this process down.
// Not meant to be run by people.

#include "conversion/AllocationFailureWatch.h"
#include "conversion/CDR2SVG.h"
#include "conversion/TMPManager.h"
#include "conversion/WorkerProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QTextStream>

#include <cstdio>

using tessaly::WorkerProtocol;

namespace {

constexpr int exitReported = 0;
constexpr int exitUsage = 2;
constexpr int exitCannotReport = 3;

bool send(QFile &out, const QByteArray &record)
{
    return out.write(record) == record.size() && out.flush();
}

enum class Pages { Sent, Kept };

// Converts one drawing and sends its records; false when they could not
// all be sent. The viewer shows pages as they come; the batch converter
// only writes whole drawings, so a serving worker keeps them to the Result.
bool convertAndReport(QFile &out, const QString &path, Pages pages, bool *announced)
{
    *announced = true;
    WorkerProtocol::Result result;
    tessaly::CDR2SVG conversion(path);
    if (pages == Pages::Sent) {
        conversion.setPageHandler([&out, announced](int index, QByteArrayView page) {
            *announced = send(out, WorkerProtocol::pageRecord(index, page)) && *announced;
        });
    }
    result.converted = conversion.convertToSVG(&result.error);
    // A drawing that needs more memory than the parent allows fails like a
    // broken one inside libcdr; the watch tells the two apart.
    if (!result.converted && tessaly::AllocationFailureWatch::hasFailed()) {
        result.error.code = tessaly::CDR2SVG::TooLargeCode;
        result.error.description = QStringLiteral("out of memory");
    }
    result.xhtml = conversion.svgData();
    result.pageRanges = conversion.pageRanges();
    return *announced && send(out, WorkerProtocol::resultRecord(result));
}

// Drawing after drawing until the input ends. After a drawing that ran out
// of memory the worker leaves: its heap may be in any state.
int serve(QFile &out, bool *announced)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return exitCannotReport;
    for (;;) {
        const QByteArray line = in.readLine();
        if (line.isEmpty())
            return exitReported;
        const QString path = WorkerProtocol::pathFromArgument(QString::fromLatin1(line.trimmed()));
        if (!convertAndReport(out, path, Pages::Kept, announced))
            return exitCannotReport;
        if (tessaly::AllocationFailureWatch::hasFailed())
            return exitReported;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tessaly-convert-worker FILE.cdr (the path's bytes percent-encoded)\n"
                               "       tessaly-convert-worker --serve (one such path a line on standard input)\n";
        return exitUsage;
    }

    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return exitCannotReport;

    // Each bitmap is announced the moment it exists: if the parser dies
    // later on, the parent still knows which files to delete.
    bool announced = true;
    tessaly::TMPManager *const store = tessaly::TMPManager::instance();
    QObject::connect(
        store, &tessaly::TMPManager::didSaveFile, store,
        [&out, &announced](const QUrl &file) {
            announced = send(out, WorkerProtocol::bitmapRecord(file)) && announced;
        },
        Qt::DirectConnection);
    tessaly::AllocationFailureWatch::install();

    if (arguments[1] == WorkerProtocol::serveArgument())
        return serve(out, &announced);
    const QString path = WorkerProtocol::pathFromArgument(arguments[1]);
    return convertAndReport(out, path, Pages::Sent, &announced) ? exitReported : exitCannotReport;
}
