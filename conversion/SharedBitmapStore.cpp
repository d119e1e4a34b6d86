/*
 * Holds each bitmap of a drawing in its own sealed memory file. saveBitmap fills and seals the
 * file, keeps its descriptor in m_files under the URL text and then calls the sender; holds looks
 * up that same text and compares the bytes. The descriptors stay open until the destructor closes
 * them, so the sender must not close the one it is given.
 */
#include "conversion/SharedBitmapStore.h"

#include "conversion/ProcessFolder.h"
#include "conversion/SharedBitmap.h"
#include "conversion/TMPManager.h"
#include "conversion/UnnamedFile.h"

#include <QDir>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tessaly {

SharedBitmapStore::SharedBitmapStore(Sender send)
    : m_send(std::move(send))
{
}

SharedBitmapStore::~SharedBitmapStore()
{
    for (int descriptor : std::as_const(m_files))
        ::close(descriptor);
}

int SharedBitmapStore::sealedMemoryFile(const unsigned char *bytes, std::size_t length)
{
    // Without MFD_ALLOW_SEALING the file starts out refusing new seals, and F_ADD_SEALS below
    // would fail.
    const int descriptor = ::memfd_create("tessaly-bitmap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0)
        return -1;
    // Seals go on after the bytes, since a seal against writing would refuse them; F_SEAL_SEAL
    // then fixes the set.
    if (!UnnamedFile::writeAll(descriptor, reinterpret_cast<const char *>(bytes), length)
        || ::fcntl(descriptor, F_ADD_SEALS, SharedBitmap::requiredSeals() | F_SEAL_SEAL) != 0) {
        // close() may change errno, which saveBitmap turns into the failure text.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

QString SharedBitmapStore::saveBitmap(const unsigned char *bytes, std::size_t length)
{
    if (!bytes && length > 0)
        return QString();
    QString folderFailure;
    const QString folder = ProcessFolder::path(&folderFailure);
    if (folder.isEmpty()) {
        m_lastFailure = folderFailure;
        return QString();
    }
    const int descriptor = sealedMemoryFile(bytes, length);
    if (descriptor < 0) {
        m_lastFailure =
            QStringLiteral("Cannot hold a bitmap in memory: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(TMPManager::newBitmapName(bytes, length)));
    const QString urlText = url.toString(QUrl::FullyEncoded);
    m_files.insert(urlText, descriptor);
    m_send(url, descriptor, length);
    return urlText;
}

bool SharedBitmapStore::holds(const QString &url, const unsigned char *bytes, std::size_t length) const
{
    const auto file = m_files.constFind(url);
    if (file == m_files.cend())
        return false;
    struct stat status = {};
    if (::fstat(*file, &status) != 0 || qint64(status.st_size) != qint64(length))
        return false;
    // mmap refuses a length of 0, so two empty bitmaps are equal by size alone.
    if (length == 0)
        return true;
    void *const mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, *file, 0);
    if (mapped == MAP_FAILED)
        return false;
    const bool same = std::memcmp(mapped, bytes, length) == 0;
    ::munmap(mapped, length);
    return same;
}

} // namespace tessaly
