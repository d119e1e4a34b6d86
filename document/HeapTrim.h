#pragma once

namespace tessaly {

// Gives the memory the process's heap holds free back to the system. The
// web engine and Qt free much of what starting and loading a drawing took,
// but glibc keeps freed memory below the top of each heap (and in the
// arenas of threads) resident; once a drawing is shown, the viewer hands it
// back, which takes a few milliseconds once per load.
class HeapTrim
{
public:
    static void returnFreeMemory();
};

} // namespace tessaly
