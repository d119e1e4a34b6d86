/*
 * Runs conversions in a worker process and writes their records to one output descriptor. start
 * must come first: it opens the output and connects the bitmap store, so that each saved bitmap is
 * announced while convertAndReport runs. serve reads one path per line and reports each conversion
 * before reading the next. m_announced gathers the success of the records sent along the way.
 */
#include "conversion/WorkerService.h"

#include "conversion/AllocationFailureWatch.h"
#include "conversion/CDR2SVG.h"
#include "conversion/TMPManager.h"
#include "conversion/WorkerProtocol.h"

#include <QObject>

namespace tessaly {

bool WorkerService::start(int outputDescriptor)
{
    if (!m_out.open(outputDescriptor, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    TMPManager *const store = TMPManager::instance();
    // The direct connection sends the record before saveBitmap returns, so ahead of anything that
    // uses the returned URL. send() stands left of && so that a record is still tried after an
    // earlier one failed.
    QObject::connect(
        store, &TMPManager::didSaveFile, store,
        [this](const QUrl &file) { m_announced = send(WorkerProtocol::bitmapRecord(file)) && m_announced; },
        Qt::DirectConnection);
    AllocationFailureWatch::install();
    return true;
}

bool WorkerService::send(const QByteArray &record)
{
    return m_out.write(record) == record.size() && m_out.flush();
}

bool WorkerService::convertAndReport(const QString &path, Pages pages)
{
    m_announced = true;
    WorkerProtocol::Result result;
    CDR2SVG conversion(path);
    if (pages == Pages::Sent) {
        conversion.setPageHandler([this](int index, QByteArrayView page) {
            m_announced = send(WorkerProtocol::pageRecord(index, page)) && m_announced;
        });
    }
    result.converted = conversion.convertToSVG(&result.error);
    // A drawing that needs more memory than the parent allows fails like a
    // broken one inside libcdr; the watch tells the two apart.
    if (!result.converted && AllocationFailureWatch::hasFailed()) {
        result.error.code = CDR2SVG::TooLargeCode;
        result.error.description = QStringLiteral("out of memory");
    }
    result.xhtml = conversion.svgData();
    result.pageRanges = conversion.pageRanges();
    result.facts = conversion.facts().toJson();
    // A lost bitmap or page record makes the report incomplete, so the result is then not sent at
    // all.
    return m_announced && send(WorkerProtocol::resultRecord(result));
}

int WorkerService::serve(int inputDescriptor)
{
    QFile in;
    if (!in.open(inputDescriptor, QIODevice::ReadOnly))
        return CannotReport;
    for (;;) {
        // A blank line still holds its newline, so an empty result means the end of input or a
        // failed read.
        const QByteArray line = in.readLine();
        if (line.isEmpty())
            return Reported;
        const QString path = WorkerProtocol::pathFromArgument(QString::fromLatin1(line.trimmed()));
        if (!convertAndReport(path, Pages::Kept))
            return CannotReport;
        // After a failed allocation the worker takes no more paths, though this result has already
        // been reported.
        if (AllocationFailureWatch::hasFailed())
            return Reported;
    }
}

} // namespace tessaly
