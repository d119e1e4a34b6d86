/*
 * Checks a received descriptor, then maps its bytes read-only for as long as a shared pointer
 * holds the object. The reason text steers the flow: while it is empty, the next step goes on. The
 * destructor unmaps, so a view of the bytes must not outlive the object.
 */
#include "conversion/SharedBitmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaly {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the descriptor cannot be taken as the bitmap, or an empty text.
QString refusal(int descriptor, qint64 length, qint64 largest)
{
    if (descriptor < 0)
        return QStringLiteral("no descriptor came with it");
    if (length < 0 || length > largest)
        return QStringLiteral("its length of %1 bytes is more than a bitmap may have (%2)").arg(length).arg(largest);
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return systemText(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a memory file");
    const int seals = ::fcntl(descriptor, F_GET_SEALS);
    // The sign is tested first: -1 has every bit set and would pass the mask test.
    if (seals < 0 || (seals & SharedBitmap::requiredSeals()) != SharedBitmap::requiredSeals())
        return QStringLiteral("it is not a sealed memory file");
    // Compared after the seals, since only a sealed size can no longer change before the mapping.
    if (qint64(status.st_size) != length)
        return QStringLiteral("it holds %1 bytes, not the %2 announced").arg(qint64(status.st_size)).arg(length);
    return QString();
}

} // namespace

int SharedBitmap::requiredSeals()
{
    return F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
}

std::shared_ptr<const SharedBitmap> SharedBitmap::map(int descriptor, qint64 length, qint64 largest, QString *why)
{
    *why = refusal(descriptor, length, largest);
    void *address = nullptr;
    // mmap refuses a length of 0, so an empty bitmap keeps a null address and still yields an
    // object.
    if (why->isEmpty() && length > 0) {
        // Populated at once: one call instead of a page fault a page.
        address = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_SHARED | MAP_POPULATE, descriptor, 0);
        if (address == MAP_FAILED) {
            *why = systemText(errno);
            address = nullptr;
        }
    }
    // The mapping stays valid without its descriptor.
    if (descriptor >= 0)
        ::close(descriptor);
    if (!why->isEmpty())
        return nullptr;
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const SharedBitmap>(new SharedBitmap(address, std::size_t(length)));
}

SharedBitmap::SharedBitmap(void *address, std::size_t length)
    : m_address(address)
    , m_length(length)
{
}

SharedBitmap::~SharedBitmap()
{
    if (m_address)
        ::munmap(m_address, m_length);
}

} // namespace tessaly
