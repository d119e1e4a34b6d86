#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace tessaly {

// Reads the central directory of a ZIP archive and single entries out of it,
// stored or deflated. Enough for the preview pictures inside CorelDRAW X4+
// packages; no ZIP64, no encryption, no multi-disk archives. Every offset and
// size comes from the file and is checked against the file before use: the
// input is whatever a file manager hands us.
//
// Not thread-safe: one reader per device, used on one thread.
class ZipDirectory
{
public:
    // Limits that keep a hostile archive from costing more than a preview is worth.
    static constexpr int MaximumEntryCount = 4096;

    // The device must be open for reading and random access (a QFile, a QBuffer)
    // and must outlive the reader.
    explicit ZipDirectory(QIODevice *device);

    // False when the device holds no readable ZIP central directory.
    bool read();

    QStringList entryNames() const;
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The entry's size once inflated, as the directory gives it (not checked
    // against its data); -1 when there is no such entry.
    qint64 uncompressedSize(const QString &name) const;

    // The entry's bytes, or nothing when it is missing, damaged, compressed
    // by a method other than store or deflate, or larger than maximumSize.
    std::optional<QByteArray> readEntry(const QString &name, qint64 maximumSize) const;

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 uncompressedSize = 0;
        quint32 localHeaderOffset = 0;
    };

    std::optional<QByteArray> readAt(qint64 offset, qint64 length) const;
    std::optional<qint64> findEndOfCentralDirectory() const;
    bool readCentralDirectory(qint64 offset, qint64 size, int entryCount);
    std::optional<qint64> dataOffsetOf(const Entry &entry) const;

    QIODevice *m_device;
    QHash<QString, Entry> m_entries;
};

} // namespace tessaly
