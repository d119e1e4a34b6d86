/*
 * Keeps a batch entry's path and status code in a key-value map and turns the code into display
 * text. The accessors share two key names that stay private here.
 */
#include "shell/BatchRecord.h"

namespace tessaly {

namespace {
const QString pathKey = QStringLiteral("path");
const QString statusKey = QStringLiteral("status");
} // namespace

BatchRecord makeBatchRecord(const QString &path)
{
    return BatchRecord{{pathKey, path}, {statusKey, int(BatchStatusWaiting)}};
}

QString batchRecordPath(const BatchRecord &record)
{
    return record.value(pathKey).toString();
}

int batchRecordStatus(const BatchRecord &record)
{
    // A stored value that is no number also reads as waiting, since toInt then gives 0.
    return record.value(statusKey, int(BatchStatusWaiting)).toInt();
}

void setBatchRecordStatus(BatchRecord &record, int status)
{
    record.insert(statusKey, status);
}

std::optional<QString> batchStatusText(int status)
{
    switch (status) {
    case BatchStatusWaiting:
        return QStringLiteral("Waiting...");
    case BatchStatusCreating:
        return QStringLiteral("Creating...");
    case BatchStatusDone:
        return QStringLiteral("Done");
    case BatchStatusError:
        return QStringLiteral("Error");
    }
    return std::nullopt;
}

} // namespace tessaly
