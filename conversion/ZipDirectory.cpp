/*
 * Finds the directory of a ZIP archive from its end record, indexes the entries by name and
 * extracts single ones on request. read must succeed before the lookups are of use: it locates the
 * end record, checks its figures and walks the central headers into m_entries. readEntry then goes
 * from the indexed entry to its local header, and from there to the data, which it copies or
 * inflates. All device access passes through readAt, which moves the device's position and yields
 * either the full length asked for or nothing.
 */
#include "conversion/ZipDirectory.h"

#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace tessaly {

namespace {

constexpr quint32 EndOfCentralDirectorySignature = 0x06054b50;
constexpr quint32 CentralHeaderSignature = 0x02014b50;
constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr qint64 EndOfCentralDirectorySize = 22;
constexpr qint64 MaximumCommentSize = 0xffff;
constexpr qint64 CentralHeaderSize = 46;
constexpr qint64 LocalHeaderSize = 30;
constexpr quint16 StoredMethod = 0;
constexpr quint16 DeflatedMethod = 8;
constexpr quint16 EncryptedFlag = 0x0001;
constexpr quint16 Utf8NameFlag = 0x0800;

// There is no bounds check here or in u32At: the caller must already know that the field lies
// inside the bytes.
quint16 u16At(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32At(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The buffer is allocated at expectedSize before any data is looked at, so readEntry compares that
// size with its maximum first.
std::optional<QByteArray> inflateRaw(const QByteArray &compressed, quint32 expectedSize)
{
    QByteArray output(qsizetype(expectedSize), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw deflate data, which is how ZIP stores it, without a zlib
    // header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    // Input and output are both complete buffers, so one call with Z_FINISH must reach the end of
    // the stream.
    const int status = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    // A stream that wants more room than the directory promised is damaged
    // (or lying); so is one that ends short of it.
    if (status != Z_STREAM_END || produced != expectedSize)
        return std::nullopt;
    return output;
}

} // namespace

ZipDirectory::ZipDirectory(QIODevice *device)
    : m_device(device)
{
}

bool ZipDirectory::read()
{
    m_entries.clear();
    // The end record is found by seeking from the back, which a sequential device cannot do.
    if (!m_device || !m_device->isOpen() || m_device->isSequential())
        return false;
    const std::optional<qint64> endRecordOffset = findEndOfCentralDirectory();
    if (!endRecordOffset)
        return false;
    const std::optional<QByteArray> endRecord = readAt(*endRecordOffset, EndOfCentralDirectorySize);
    if (!endRecord)
        return false;
    const quint16 diskNumber = u16At(*endRecord, 4);
    const quint16 directoryDisk = u16At(*endRecord, 6);
    const quint16 entriesOnDisk = u16At(*endRecord, 8);
    const quint16 entryCount = u16At(*endRecord, 10);
    const quint32 directorySize = u32At(*endRecord, 12);
    const quint32 directoryOffset = u32At(*endRecord, 16);
    // An entry count of 0xffff, which ZIP64 uses as a marker, is above the limit of 4096 and so is
    // refused here too.
    if (diskNumber != 0 || directoryDisk != 0 || entriesOnDisk != entryCount || entryCount > MaximumEntryCount)
        return false;
    // The sum is made in 64 bits because two 32-bit values can wrap: 0xfffffff0 + 0x20 would
    // become 0x10 and pass. The directory must end at or before the end record.
    if (qint64(directoryOffset) + qint64(directorySize) > *endRecordOffset)
        return false;
    return readCentralDirectory(directoryOffset, directorySize, entryCount);
}

QStringList ZipDirectory::entryNames() const
{
    QStringList names = m_entries.keys();
    // The hash gives its keys in no fixed order; sorting makes the list repeatable.
    names.sort();
    return names;
}

qint64 ZipDirectory::uncompressedSize(const QString &name) const
{
    const auto entry = m_entries.constFind(name);
    return entry == m_entries.constEnd() ? -1 : qint64(entry->uncompressedSize);
}

std::optional<QByteArray> ZipDirectory::readEntry(const QString &name, qint64 maximumSize) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return std::nullopt;
    const Entry &entry = *found;
    // This check comes before any reading or allocation, since the declared size decides how much
    // memory the entry takes.
    if (qint64(entry.uncompressedSize) > maximumSize)
        return std::nullopt;
    const std::optional<qint64> dataOffset = dataOffsetOf(entry);
    if (!dataOffset)
        return std::nullopt;
    if (entry.method == StoredMethod) {
        // Stored data is the content itself, so two different sizes mean a damaged directory.
        if (entry.compressedSize != entry.uncompressedSize)
            return std::nullopt;
        return readAt(*dataOffset, entry.compressedSize);
    }
    if (entry.method == DeflatedMethod) {
        // Deflate never expands input by more than a few bytes per block, so a
        // huge compressed size for a small entry is damage, not data.
        if (qint64(entry.compressedSize) > maximumSize + 1024)
            return std::nullopt;
        const std::optional<QByteArray> compressed = readAt(*dataOffset, entry.compressedSize);
        if (!compressed)
            return std::nullopt;
        return inflateRaw(*compressed, entry.uncompressedSize);
    }
    return std::nullopt;
}

std::optional<QByteArray> ZipDirectory::readAt(qint64 offset, qint64 length) const
{
    // Comparing length with the space left avoids a sum that could overflow. In a file of 100
    // bytes, offset 90 with length 20 fails because 20 > 10; an offset equal to the size passes
    // only with length 0.
    if (offset < 0 || length < 0 || offset > m_device->size() || length > m_device->size() - offset)
        return std::nullopt;
    if (!m_device->seek(offset))
        return std::nullopt;
    QByteArray bytes = m_device->read(length);
    // A device may return fewer bytes than asked; callers index into the result without checking
    // its size again.
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

std::optional<qint64> ZipDirectory::findEndOfCentralDirectory() const
{
    // The record is the last thing in the file, followed only by its comment
    // of at most 64 KiB, so search backwards through that tail.
    const qint64 fileSize = m_device->size();
    if (fileSize < EndOfCentralDirectorySize)
        return std::nullopt;
    // At most 22 + 65535 = 65557 bytes are read, or the whole file when it is shorter.
    const qint64 tailLength = std::min(fileSize, EndOfCentralDirectorySize + MaximumCommentSize);
    const qint64 tailOffset = fileSize - tailLength;
    const std::optional<QByteArray> tail = readAt(tailOffset, tailLength);
    if (!tail)
        return std::nullopt;
    // The search starts at the last place where a whole 22-byte record fits, so the fixed fields
    // read below stay inside the tail.
    for (qint64 at = tailLength - EndOfCentralDirectorySize; at >= 0; --at) {
        if (u32At(*tail, at) != EndOfCentralDirectorySignature)
            continue;
        const quint16 commentLength = u16At(*tail, at + 20);
        // The comment must end exactly at the end of the file, which rules out a signature that
        // merely occurs in other bytes. With a 1000-byte file and a 10-byte comment, at is 968 and
        // 968 + 22 + 10 = 1000.
        if (at + EndOfCentralDirectorySize + commentLength == tailLength)
            return tailOffset + at;
    }
    return std::nullopt;
}

bool ZipDirectory::readCentralDirectory(qint64 offset, qint64 size, int entryCount)
{
    const std::optional<QByteArray> directory = readAt(offset, size);
    if (!directory)
        return false;
    qint64 at = 0;
    for (int i = 0; i < entryCount; ++i) {
        // The fixed 46 bytes must fit before any field is read, the signature included.
        if (at + CentralHeaderSize > directory->size() || u32At(*directory, at) != CentralHeaderSignature)
            return false;
        const quint16 flags = u16At(*directory, at + 8);
        const quint16 nameLength = u16At(*directory, at + 28);
        const quint16 extraLength = u16At(*directory, at + 30);
        const quint16 commentLength = u16At(*directory, at + 32);
        // The three variable parts follow the fixed header, so a 20-byte name with 4 extra bytes
        // and no comment makes a record of 70 bytes.
        const qint64 recordSize = CentralHeaderSize + nameLength + extraLength + commentLength;
        if (at + recordSize > directory->size())
            return false;
        const QByteArray rawName = directory->mid(at + CentralHeaderSize, nameLength);
        Entry entry;
        entry.method = u16At(*directory, at + 10);
        entry.compressedSize = u32At(*directory, at + 20);
        entry.uncompressedSize = u32At(*directory, at + 24);
        entry.localHeaderOffset = u32At(*directory, at + 42);
        // Encrypted entries cannot be read; leaving them out makes them missing.
        if (!(flags & EncryptedFlag)) {
            // Without the UTF-8 flag the name is read as Latin-1, which gives every byte a
            // character. Lookups must use the name as decoded here.
            const QString name = (flags & Utf8NameFlag) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
            // When a name occurs twice, the later record replaces the earlier one.
            m_entries.insert(name, entry);
        }
        // Skipped entries advance the position too, or the next header would be looked for in the
        // wrong place.
        at += recordSize;
    }
    return true;
}

std::optional<qint64> ZipDirectory::dataOffsetOf(const Entry &entry) const
{
    const std::optional<QByteArray> header = readAt(entry.localHeaderOffset, LocalHeaderSize);
    if (!header || u32At(*header, 0) != LocalHeaderSignature)
        return std::nullopt;
    const quint16 nameLength = u16At(*header, 26);
    const quint16 extraLength = u16At(*header, 28);
    // The lengths come from the local header because its extra field may differ from the central
    // one. An offset of 100 with an 8-byte name and 4 extra bytes puts the data at 142; readAt
    // checks that position when the data is read.
    return qint64(entry.localHeaderOffset) + LocalHeaderSize + nameLength + extraLength;
}

} // namespace tessaly
