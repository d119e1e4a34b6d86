/*
 * Runs the conversion to its end inside run() and posts its start, its pages and its outcome as
 * queued calls to the document's thread. The calls carry their own copies of what they need, so
 * they can run after the operation is gone.
 */
#include "document/CDRLoadOperation.h"

#include "conversion/IsolatedConversion.h"
#include "document/Document.h"

#include <QMetaObject>

namespace tessaly {

CDRLoadOperation::CDRLoadOperation(std::shared_ptr<Document> document, IsolatedConversion *convertor)
    : m_document(std::move(document))
    , m_convertor(convertor)
{
}

CDRLoadOperation::~CDRLoadOperation() = default;

void CDRLoadOperation::run()
{
    // Only names the receiver whose thread runs the calls; m_document keeps it alive during run().
    Document *target = m_document.get();
    QMetaObject::invokeMethod(
        target, [document = m_document] { document->cdrLoadOperationWillStart(); }, Qt::QueuedConnection);

    // Each page reaches the document as it is read, before the result.
    m_convertor->setPageHandler([this, target](const WorkerProtocol::Page &page) {
        // The page is copied, because the queued call runs after the handler's reference may have
        // ended.
        QMetaObject::invokeMethod(
            target, [document = m_document, page] { document->cdrLoadOperationDidReadPage(page); },
            Qt::QueuedConnection);
    });
    IsolatedConversion::Result result = m_convertor->run();
    // The handler must not outlive this operation inside the conversion.
    m_convertor->setPageHandler({});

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
