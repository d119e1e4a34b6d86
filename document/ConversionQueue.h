#pragma once

class QThreadPool;

namespace tessaly {

// The one process-wide queue on which drawings are converted: a pool with a
// single thread, so conversions of all documents run one after another in
// the order they were queued. Created on first use, never destroyed.
class ConversionQueue
{
public:
    static QThreadPool *shared();
};

} // namespace tessaly
