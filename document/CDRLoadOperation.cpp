#include "document/CDRLoadOperation.h"

#include "conversion/ConversionError.h"
#include "conversion/IsolatedConversion.h"
#include "document/Document.h"

#include <QMetaObject>
#include <QThread>

namespace tessaly {

CDRLoadOperation::CDRLoadOperation(std::shared_ptr<Document> document, IsolatedConversion *convertor)
    : m_document(std::move(document))
    , m_convertor(convertor)
{
}

CDRLoadOperation::~CDRLoadOperation() = default;

void CDRLoadOperation::run()
{
    m_workerThread = QThread::currentThread();
    Document *document = m_document.get();

    QMetaObject::invokeMethod(document, [this, document] { document->cdrLoadOperationWillStart(this); },
                              Qt::BlockingQueuedConnection);

    ConversionError error;
    if (m_convertor->convertToSVG(&error)) {
        QMetaObject::invokeMethod(document, [this, document] { document->cdrLoadOperationDidFinish(this); },
                                  Qt::BlockingQueuedConnection);
    } else {
        QMetaObject::invokeMethod(document, [document, &error] { document->cdrLoadOperationDidFailWithError(error); },
                                  Qt::BlockingQueuedConnection);
    }
}

} // namespace tessaly
