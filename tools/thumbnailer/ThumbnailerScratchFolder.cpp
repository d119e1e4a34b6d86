#include "tools/thumbnailer/ThumbnailerScratchFolder.h"

#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessaly {

namespace {

// Set once by create(), read by remove() in a signal handler: plain storage
// that needs no allocation.
char scratchPath[4096];
int parentDescriptor = -1;
char scratchName[64];

// Deeper than anything the bitmap store makes (its own folder at most).
constexpr int MaximumDepth = 4;

// Empties the folder open at `folder` with getdents64 and unlinkat: readdir
// may allocate, the raw call does not. The buffer lives on this frame.
void emptyFolder(int folder, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        const long read = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (read <= 0)
            return;
        bool removedAny = false;
        for (long at = 0; at < read;) {
            struct Entry
            {
                ino64_t inode;
                off64_t offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto *entry = reinterpret_cast<const Entry *>(buffer + at);
            at += entry->length;
            const char *name = entry->name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (::unlinkat(folder, name, 0) == 0) {
                removedAny = true;
                continue;
            }
            if (errno != EISDIR || depth >= MaximumDepth)
                continue;
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0)
                continue;
            emptyFolder(inner, depth + 1);
            ::close(inner);
            if (::unlinkat(folder, name, AT_REMOVEDIR) == 0)
                removedAny = true;
        }
        // Entries removed shift the listing: read it again from the start.
        if (removedAny)
            ::lseek(folder, 0, SEEK_SET);
    }
}

} // namespace

bool ThumbnailerScratchFolder::create()
{
    const QByteArray parent = LocalFileName::encode(QDir::tempPath());
    // Named as every process's private folder is, so that a thumbnailer
    // killed outright (SIGKILL, which no handler sees) leaves a folder that
    // the next program of ours to start knows for abandoned and removes.
    quint64 startTime = 0;
    if (!ProcessFolder::startTimeOf(::getpid(), &startTime))
        return false;
    QByteArray pattern =
        parent + '/' + LocalFileName::encode(ProcessFolder::namePrefix(::getpid(), startTime)) + "XXXXXX";
    if (size_t(pattern.size()) >= sizeof scratchPath)
        return false;
    if (!::mkdtemp(pattern.data())) // mode 0700
        return false;
    parentDescriptor = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentDescriptor < 0) {
        ::rmdir(pattern.constData());
        return false;
    }
    std::memcpy(scratchPath, pattern.constData(), size_t(pattern.size()) + 1);
    const QByteArray name = pattern.mid(parent.size() + 1);
    std::memcpy(scratchName, name.constData(), size_t(name.size()) + 1);
    // QDir::tempPath() and so the bitmap store follow $TMPDIR.
    ::setenv("TMPDIR", scratchPath, 1);
    return true;
}

QString ThumbnailerScratchFolder::path()
{
    return LocalFileName::decode(QByteArray(scratchPath));
}

void ThumbnailerScratchFolder::remove()
{
    if (parentDescriptor < 0)
        return;
    const int folder = ::openat(parentDescriptor, scratchName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        emptyFolder(folder, 0);
        ::close(folder);
    }
    ::unlinkat(parentDescriptor, scratchName, AT_REMOVEDIR);
}

} // namespace tessaly
