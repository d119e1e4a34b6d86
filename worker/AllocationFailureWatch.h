#pragma once

namespace tessaly {

// Remembers that an allocation with operator new failed in this process, so
// that a reader under a memory limit can tell "the drawing needed more
// memory than allowed" from "the drawing is broken": libcdr turns every
// exception, std::bad_alloc included, into a failed parse. install() sets a
// new-handler that notes the failure and throws std::bad_alloc as usual.
// For processes that read one drawing (the worker, the thumbnailer).
class AllocationFailureWatch
{
public:
    static void install();
    static bool hasFailed();
};

} // namespace tessaly
