#pragma once

#include "worker/DescriptorQueue.h"

#include <QByteArray>

namespace tessaly {

// A worker process serving drawings (WorkerService::serve) as
// ConversionWorker talks to it: requests in, records out. Either a
// tessaly-convert-worker it started (WorkerProgramChild) or a copy of the
// calling program forked while it was single-threaded (ForkedWorkerChild),
// which spares the new program's start-up.
class WorkerChild
{
public:
    virtual ~WorkerChild() = default;

    // Sends bytes to the worker's input; false when it is gone.
    virtual bool write(const QByteArray &bytes) = 0;
    // What the worker has written since the last call.
    virtual QByteArray readAvailable() = 0;
    // Whether the worker's records can carry descriptors (a socket can, a
    // pipe cannot): then it may be asked for its bitmaps in memory.
    virtual bool passesDescriptors() const { return false; }
    // The descriptors that came with what readAvailable() returned, in
    // order; the caller's.
    virtual DescriptorQueue takeDescriptors() { return {}; }
    // Waits up to `milliseconds` for output or the worker's end.
    virtual void waitForOutput(int milliseconds) = 0;
    // False once the worker has ended (its output may still hold records).
    virtual bool isRunning() = 0;
    // Ends the worker at once and reaps it.
    virtual void kill() = 0;
    // Closes the worker's input, which asks it to leave, and waits up to
    // `milliseconds` for it to end; kills it after that. Its last output
    // stays readable.
    virtual void finish(int milliseconds) = 0;
};

} // namespace tessaly
