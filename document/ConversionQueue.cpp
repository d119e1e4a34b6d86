#include "document/ConversionQueue.h"

#include <QThreadPool>

namespace tessaly {

QThreadPool *ConversionQueue::shared()
{
    // Deliberately never deleted: a pool destroyed during static destruction
    // would wait for a worker that may be blocked on the (gone) main thread.
    static QThreadPool *const queue = [] {
        auto *pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        pool->setObjectName(QStringLiteral("tessaly.conversion"));
        return pool;
    }();
    return queue;
}

} // namespace tessaly
