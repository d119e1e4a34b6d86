#pragma once

#include <QString>

namespace tessaly {

// A folder of the thumbnailer's own inside the temporary folder, made before
// the drawing is read and made the process's temporary folder ($TMPDIR), so
// that every file the reading writes there (the drawing's bitmaps, whatever
// the bitmap store makes around them) is below it. A limit's signal handler
// cannot know which bitmaps were saved when it fired, nor call anything but
// async-signal-safe functions; it can remove this one folder with all it
// holds, by system calls alone, and so leaves nothing in the temporary folder
// on any way out but SIGKILL. Against that one it is named as every
// process's private folder is (ProcessFolder: "tessaly-PID-START-NS-XXXXXX"),
// so the next thumbnailer, viewer, converter or worker to start finds its
// process gone and removes it.
//
// One per process; create() on the main thread before the drawing is read.
class ThumbnailerScratchFolder
{
public:
    // Makes "tessaly-PID-START-NS-XXXXXX" (mode 0700) in the temporary folder
    // and points $TMPDIR at it; false (and $TMPDIR untouched) when it cannot.
    static bool create();

    // The folder, or empty before create().
    static QString path();

    // Removes the folder and everything in it (a few levels of folders
    // deep). Async-signal-safe: allocates nothing, uses system calls only.
    // Does nothing without a folder; may be called more than once.
    static void remove();
};

} // namespace tessaly
