#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <memory>

namespace tessaly {

// A bitmap a worker handed over in memory instead of a file: a sealed
// memory file (memfd) passed over the worker's socket, mapped read-only
// here. The worker is not trusted: the descriptor must be a memory file
// sealed against writing, shrinking and growing (so the bytes cannot
// change or vanish under the mapping), exactly as long as the record says
// and no longer than `largest`.
//
// Immutable once made; shared between threads through the pointer.
class SharedBitmap
{
public:
    // Maps the bitmap and closes `descriptor` either way; null, with the
    // reason in *why, when the descriptor is not such a memory file.
    static std::shared_ptr<const SharedBitmap> map(int descriptor, qint64 length, qint64 largest, QString *why);

    // The seals a worker puts on a memory file it hands over, and map()
    // insists on.
    static int requiredSeals();

    ~SharedBitmap();
    SharedBitmap(const SharedBitmap &) = delete;
    SharedBitmap &operator=(const SharedBitmap &) = delete;

    QByteArrayView bytes() const { return QByteArrayView(static_cast<const char *>(m_address), qsizetype(m_length)); }

private:
    SharedBitmap(void *address, std::size_t length);

    void *m_address = nullptr;
    std::size_t m_length = 0;
};

} // namespace tessaly
