/*
 * Notes a failed operator new in a process-wide flag that is never cleared.
 */
#include "worker/AllocationFailureWatch.h"

#include <atomic>
#include <new>

namespace tessaly {

namespace {

std::atomic<bool> allocationFailed{false};

[[noreturn]] void noteFailureAndThrow()
{
    allocationFailed = true;
    // If the handler returned, operator new would simply try again.
    throw std::bad_alloc();
}

} // namespace

void AllocationFailureWatch::install()
{
    std::set_new_handler(noteFailureAndThrow);
}

bool AllocationFailureWatch::hasFailed()
{
    return allocationFailed;
}

} // namespace tessaly
