#pragma once

#include <cstddef>

namespace tessaly {

// How a process that reads drawings keeps its heap. libcdr allocates and
// frees a buffer for every bitmap, vector and property list it reads, and
// glibc's defaults hand much of that memory back to the kernel as soon as
// it is free (trimming the top of the heap past twice the last large block
// freed, mapping every block from 128 KB on its own), only to take it again
// a moment later: half the page faults of reading a drawing of a dozen
// bitmaps, and a sixth of its processor time on a virtual machine. The
// settings below are the ones glibc's own adjustment reaches once a block
// of 32 MB has been freed; a reader starts there instead of working its way
// up. Freed memory is then reused in place, and at most TrimThreshold bytes
// of it stay mapped above what is in use (inside the reader's address-space
// limit all the same).
class ReaderHeap
{
public:
    static constexpr std::size_t MappedBlockThreshold = std::size_t(32) << 20;
    static constexpr std::size_t TrimThreshold = 2 * MappedBlockThreshold;

    // For the reader's own process, before it reads; false when the C
    // library refused the settings (the heap then keeps its defaults).
    static bool keepFreedMemory();
};

} // namespace tessaly
