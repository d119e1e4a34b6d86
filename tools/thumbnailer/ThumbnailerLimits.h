#pragma once

#include <QString>

namespace tessaly {

// File managers run the thumbnailer unattended on every drawing a user
// downloads, so it reads each one under limits, as the viewer's isolated
// worker does: an address-space limit (allocations past it fail at once,
// which AllocationFailureWatch notices), a processor-time limit (SIGXCPU)
// and a wall-clock limit (SIGALRM), which also ends a read that blocks.
// A drawing that meets a limit ends the process with exit status 1, no
// thumbnail, nothing left in the temporary folder (ThumbnailerScratchFolder)
// and one line on standard error that names the drawing and the limit; so does a crash (SIGSEGV, SIGABRT, SIGBUS),
// which under a memory limit may be memory running out where nothing could report it.
//
// For one process that makes one thumbnail; call apply() once, before the
// drawing is opened.
class ThumbnailerLimits
{
public:
    static constexpr int ExitStatus = 1;

    // `drawing` is the name put into the messages.
    static void apply(const QString &drawing, int memoryMegabytes, int processorSeconds, int wallClockSeconds);

    // What to print when reading failed: the limit's message if memory ran
    // out, else `readerError`.
    static QString failureText(const QString &readerError);

    // The drawing is read: from here on only the finished PNG is written,
    // which the time limits must not cut in half.
    static void readingDone();
};

} // namespace tessaly
