#pragma once

#include "shell/BatchRecord.h"

#include <QList>

namespace tessaly {

// Receives the batch records a drop on a TYDragAndDropView made.
class TYDragAndDropViewDelegate
{
public:
    virtual ~TYDragAndDropViewDelegate() = default;
    virtual void didSelectedFiles(const QList<BatchRecord> &records) = 0;
};

} // namespace tessaly
