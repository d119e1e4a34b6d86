#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <cstddef>

namespace tessaly {

// A file made without a name in a folder (O_TMPFILE) and given one only when
// complete (linkat): until then no crash, SIGKILL included, can leave it
// behind, since the kernel frees a nameless file with its last descriptor.
// Not every file system can (older kernels, some network and FUSE ones):
// create() then fails with an error isUnsupported() recognises, and the
// caller writes under a temporary name instead.
//
// Also the plain writing both kinds of file need. Any thread.
class UnnamedFile
{
public:
    // A new nameless file in the folder (a descriptor, O_PATH is enough),
    // open for writing, with `mode` less the umask; -1 with errno on failure.
    static int create(int folder, mode_t mode);
    // Whether create() failed because the file system or kernel cannot.
    static bool isUnsupported(int error);
    // For tests of the other way: create() fails as on a file system that
    // cannot make nameless files, until set back.
    static void setAvailable(bool available);
    // Gives the nameless file `descriptor` the name in the folder, never
    // replacing what is there (EEXIST); false with errno on failure.
    static bool link(int descriptor, int folder, const char *name);

    // Writes all the bytes, going on after interruptions and short writes;
    // false with errno on failure (ENOSPC when the disk took nothing).
    static bool writeAll(int descriptor, const char *data, std::size_t size);
    // One write(), again after an interruption: what it wrote, or -1 with
    // errno.
    static ssize_t writeOnce(int descriptor, const char *data, std::size_t size);
    // For tests that need a full disk (or another failure) where none can
    // be had: every write above fails with `error`, writing nothing, until
    // set back to 0.
    static void setWriteFailure(int error);

    // "NAME.XXXXXX" made hidden ("." first) when that fits a file name of
    // 255 bytes, else ".tessaly-XXXXXX": the name a file is written under
    // where create() cannot be used. The Xs are random letters and digits.
    static QByteArray temporaryName(const QByteArray &name);
};

} // namespace tessaly
