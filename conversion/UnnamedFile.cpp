/*
 * Makes files that stay nameless until linked into a folder, and writes whole buffers to a
 * descriptor. The normal order is create, writeAll, link; when isUnsupported accepts the error
 * from create, the caller opens a file under temporaryName instead. Failures travel in errno, so
 * read it before making another system call. Two process-wide atomics let tests force failures,
 * and they affect every thread.
 */
#include "conversion/UnnamedFile.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace tessaly {

namespace {

// The longest name of one folder entry on the file systems Linux writes.
constexpr qsizetype LongestName = 255;

QByteArray randomLetters(int count)
{
    // There are 62 characters; sizeof also counts the closing NUL, hence the minus one, and
    // bounded() excludes its limit, so the index runs from 0 to 61.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text.append(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return text;
}

std::atomic<bool> available{true};
std::atomic<int> writeFailure{0};

} // namespace

void UnnamedFile::setAvailable(bool usable)
{
    available = usable;
}

int UnnamedFile::create(int folder, mode_t mode)
{
    if (!available) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // O_EXCL is left out because with O_TMPFILE it would forbid naming the file later.
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool UnnamedFile::isUnsupported(int error)
{
    // EISDIR: a kernel older than O_TMPFILE reads it as O_DIRECTORY.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

bool UnnamedFile::link(int descriptor, int folder, const char *name)
{
    // Linking a descriptor itself (AT_EMPTY_PATH) needs a privilege; its
    // /proc entry does not.
    char procEntry[64];
    std::snprintf(procEntry, sizeof procEntry, "/proc/self/fd/%d", descriptor);
    if (::linkat(AT_FDCWD, procEntry, folder, name, AT_SYMLINK_FOLLOW) == 0)
        return true;
    // ENOENT while /proc/self/fd exists is a real failure of the link; only without /proc is the
    // privileged way tried.
    if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
        return false;
    return ::linkat(descriptor, "", folder, name, AT_EMPTY_PATH) == 0;
}

void UnnamedFile::setWriteFailure(int error)
{
    writeFailure = error;
}

ssize_t UnnamedFile::writeOnce(int descriptor, const char *data, std::size_t size)
{
    if (const int failure = writeFailure.load()) {
        errno = failure;
        return -1;
    }
    ssize_t written = -1;
    do {
        written = ::write(descriptor, data, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool UnnamedFile::writeAll(int descriptor, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = writeOnce(descriptor, data, size);
        // A write of 0 bytes sets no errno and would loop forever, so it counts as a full disk.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

QByteArray UnnamedFile::temporaryName(const QByteArray &name)
{
    const QByteArray full = '.' + name + '.' + randomLetters(6);
    // The two dots and six letters add 8 bytes, so names of up to 247 bytes keep their own text.
    return full.size() <= LongestName ? full : QByteArray(".tessaly-") + randomLetters(6);
}

} // namespace tessaly
