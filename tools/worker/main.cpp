// tessaly-convert-worker: converts one CorelDRAW drawing in a process of its
// own and reports on standard output (see WorkerProtocol). The viewer and
// the batch converter start it through IsolatedConversion, so that a
// drawing that crashes, hangs or exhausts the parser takes only this process
// down. Not meant to be run by people.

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tessaly-convert-worker FILE.cdr (the path's bytes percent-encoded)\n";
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

    // A drawing that needs more memory than the parent allows fails like a
    // broken one inside libcdr; the watch tells the two apart.
    tessaly::AllocationFailureWatch::install();
    WorkerProtocol::Result result;
    tessaly::CDR2SVG conversion(WorkerProtocol::pathFromArgument(arguments[1]));
    result.converted = conversion.convertToSVG(&result.error);
    if (!result.converted && tessaly::AllocationFailureWatch::hasFailed()) {
        result.error.code = tessaly::CDR2SVG::TooLargeCode;
        result.error.description = QStringLiteral("out of memory");
    }
    result.xhtml = conversion.svgData();
    result.pageRanges = conversion.pageRanges();

    if (!announced || !send(out, WorkerProtocol::resultRecord(result)))
        return exitCannotReport;
    return exitReported;
}
