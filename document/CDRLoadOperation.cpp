/*
 * Runs one conversion to its end on the calling thread and posts its start, pages and outcome to
 * the document. All are queued to the same receiver, so they are handled in the order they were
 * posted.
 */
#include "document/CDRLoadOperation.h"

#include "worker/ConversionWorker.h"
#include "document/Document.h"

#include <QMetaObject>

namespace tessaly {

CDRLoadOperation::CDRLoadOperation(std::shared_ptr<Document> document, ConversionWorker *worker, QString drawingPath)
    : m_document(std::move(document))
    , m_worker(worker)
    , m_drawingPath(std::move(drawingPath))
{
}

CDRLoadOperation::~CDRLoadOperation() = default;

void CDRLoadOperation::run()
{
    // The receiver decides which thread runs the queued calls; m_document keeps this plain pointer
    // valid throughout run.
    Document *target = m_document.get();
    QMetaObject::invokeMethod(
        target, [document = m_document] { document->cdrLoadOperationWillStart(); }, Qt::QueuedConnection);

    // Each page reaches the document as it is read, before the result.
    ConversionResult result = m_worker->convert(m_drawingPath, [this, target](const WorkerProtocol::Page &page) {
        // The page is captured by value because the queued call may run after this callback has
        // returned.
        QMetaObject::invokeMethod(
            target, [document = m_document, page] { document->cdrLoadOperationDidReadPage(page); },
            Qt::QueuedConnection);
    });

    // Posted only once convert has returned, so exactly one of the two outcomes ends the load.
    QMetaObject::invokeMethod(
        target,
        [document = m_document, result = std::move(result)] {
            if (result.converted())
                document->cdrLoadOperationDidFinish(result);
            else
                document->cdrLoadOperationDidFailWithError(result);
        },
        Qt::QueuedConnection);
}

} // namespace tessaly
