/*
 * Returns free heap memory to the system under glibc; elsewhere does nothing.
 */
#include "document/HeapTrim.h"

#include <malloc.h>

namespace tessaly {

void HeapTrim::returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tessaly
