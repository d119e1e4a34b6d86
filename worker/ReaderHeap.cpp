#include "worker/ReaderHeap.h"

#include <malloc.h>

namespace tessaly {

bool ReaderHeap::keepFreedMemory()
{
    // mallopt returns 1 on success; setting either fixes both thresholds
    // (glibc stops adjusting them), which is why both are set.
    return mallopt(M_MMAP_THRESHOLD, int(MappedBlockThreshold)) == 1
        && mallopt(M_TRIM_THRESHOLD, int(TrimThreshold)) == 1;
}

} // namespace tessaly
