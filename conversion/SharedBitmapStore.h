#pragma once

#include "conversion/BitmapStore.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>

namespace tessaly {

// The bitmap store of a worker asked to hand its bitmaps over in memory
// (WorkerProtocol::Bitmaps::Shared): each bitmap goes into a memory file of
// its own (memfd), sealed against any change, which `send` passes to the
// parent with the bitmap's record; nothing is written to disk, so a worker
// that dies leaves nothing behind. The URL each bitmap gets names a file
// in the process's folder that is never made: the pages refer to it and
// the parent finds the bytes by it.
//
// Wrap it in a BitmapRecorder so a repeated bitmap is sent once. The
// memory files stay open (for holds()) until the store goes. One drawing,
// one thread.
class SharedBitmapStore : public BitmapStore
{
public:
    // Hands the sealed memory file of a bitmap to the parent; the
    // descriptor stays the store's.
    using Sender = std::function<void(const QUrl &url, int descriptor, std::size_t length)>;

    explicit SharedBitmapStore(Sender send);
    ~SharedBitmapStore() override;
    SharedBitmapStore(const SharedBitmapStore &) = delete;
    SharedBitmapStore &operator=(const SharedBitmapStore &) = delete;

    QString saveBitmap(const unsigned char *bytes, std::size_t length) override;
    QString lastFailure() const override { return m_lastFailure; }
    bool holds(const QString &url, const unsigned char *bytes, std::size_t length) const override;

    // A sealed memory file holding the bytes, or -1 with errno.
    static int sealedMemoryFile(const unsigned char *bytes, std::size_t length);

private:
    Sender m_send;
    // URL text -> the memory file of the bitmap saved under it.
    QHash<QString, int> m_files;
    QString m_lastFailure;
};

} // namespace tessaly
