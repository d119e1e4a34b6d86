#pragma once

#include "shell/BatchRecord.h"

#include <QList>

namespace tessaly {

// Receives the batch records a drop on a TYDragAndDropView made, and what
// the drop held that is no drawing.
class TYDragAndDropViewDelegate
{
public:
    virtual ~TYDragAndDropViewDelegate() = default;
    // Only called when the drop held drawings.
    virtual void didSelectedFiles(const QList<BatchRecord> &records) = 0;
    // After every drop: the sentence naming what was left out, or nothing.
    virtual void didLeaveOut(const QString & /*message*/) {}
};

} // namespace tessaly
