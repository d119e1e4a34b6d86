#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tessaly {

// One dropped file in the batch window: a key-value record with "path" (the
// full path as the drag gave it) and an integer "status".
using BatchRecord = QVariantMap;

enum BatchStatus : int {
    BatchStatusWaiting = 0,
    BatchStatusCreating = 1,
    BatchStatusDone = 2,
    BatchStatusError = 3,
};

BatchRecord makeBatchRecord(const QString &path);
QString batchRecordPath(const BatchRecord &record);
// A record without a status reads as waiting.
int batchRecordStatus(const BatchRecord &record);
void setBatchRecordStatus(BatchRecord &record, int status);

// The text a list item shows for a status code, or nothing for a code it
// does not know (the item then keeps its earlier text).
std::optional<QString> batchStatusText(int status);

} // namespace tessaly
