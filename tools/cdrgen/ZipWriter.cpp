/*
 * Lays out a zip archive in memory in two passes over the entries. The first writes a local
 * header, the name and the held bytes of each entry, noting where it starts; the second writes the
 * central directory, which points back at those starts, and an end record then locates the
 * directory. The held bytes are kept between the passes, so both headers give the same sizes
 * without compressing twice.
 */
#include "tools/cdrgen/ZipWriter.h"

#include "tools/cdrgen/ByteWriter.h"

#include <array>

namespace tessaly::cdrgen {

namespace {

constexpr quint32 LocalHeader = 0x04034b50;
constexpr quint32 CentralHeader = 0x02014b50;
constexpr quint32 EndOfDirectory = 0x06054b50;

constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;

// The entry's bytes as the archive holds them: a raw deflate stream is
// zlib's without its two-byte header and four-byte checksum (and Qt's
// four-byte length before them).
QByteArray heldBytes(const ZipWriter::Entry &entry)
{
    if (!entry.deflated)
        return entry.bytes;
    const QByteArray zlib = qCompress(entry.bytes, 9);
    constexpr qsizetype QtLength = 4;
    constexpr qsizetype ZlibHeader = 2;
    constexpr qsizetype Adler32 = 4;
    // Of a 100-byte result from qCompress, 90 are kept: 6 bytes are skipped in front and 4 dropped
    // at the end.
    return zlib.mid(QtLength + ZlibHeader, zlib.size() - QtLength - ZlibHeader - Adler32);
}

// Both headers of an entry start alike after their signatures.
void entryFields(ByteWriter &out, const QByteArray &name, const ZipWriter::Entry &entry, const QByteArray &held)
{
    out.u16(0); // flags
    out.u16(entry.deflated ? Deflated : Stored);
    out.u16(0);    // time
    out.u16(0x21); // date: 1980-01-01
    // The checksum and the second size describe the original bytes, the first size the held ones;
    // for a stored entry the two sizes are equal.
    out.u32(ZipWriter::crc32(entry.bytes));
    out.u32(quint32(held.size()));
    out.u32(quint32(entry.bytes.size()));
    out.u16(quint16(name.size()));
    out.u16(0); // no extra field
}

} // namespace

quint32 ZipWriter::crc32(const QByteArray &bytes)
{
    // Each table entry holds the effect of eight single-bit steps, so the loop below can take a
    // byte at a time.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 index = 0; index < 256; ++index) {
            quint32 value = index;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? 0xedb88320u ^ (value >> 1) : value >> 1;
            entries[index] = value;
        }
        return entries;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

QByteArray ZipWriter::toBytes(const QList<Entry> &entries)
{
    ByteWriter out;
    QList<quint32> offsets;
    QList<QByteArray> held;
    for (const Entry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        held.append(heldBytes(entry));
        // Taken before the signature goes out, since the directory must point at the header
        // itself; the first entry gets 0.
        offsets.append(quint32(out.size()));
        out.u32(LocalHeader);
        out.u16(20); // version needed
        entryFields(out, name, entry, held.last());
        out.bytes(name);
        out.bytes(held.last());
    }
    const auto directory = quint32(out.size());
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QByteArray name = entries[index].name.toUtf8();
        out.u32(CentralHeader);
        out.u16(20); // made by
        out.u16(20); // version needed
        entryFields(out, name, entries[index], held[index]);
        out.u16(0); // comment
        out.u16(0); // disk
        out.u16(0); // internal attributes
        out.u32(0); // external attributes
        out.u32(offsets[index]);
        out.bytes(name);
    }
    // Measured before the end record is begun, so that its signature is not counted.
    const auto directorySize = quint32(out.size() - directory);
    out.u32(EndOfDirectory);
    out.u16(0);
    out.u16(0);
    out.u16(quint16(entries.size()));
    out.u16(quint16(entries.size()));
    out.u32(directorySize);
    out.u32(directory);
    out.u16(0);
    return out.data();
}

QByteArray ZipWriter::drawing(const QByteArray &records, const QList<QByteArray> &pagePictures)
{
    // The mimetype comes first and stored, so its text can be read near the start of the file
    // without unpacking.
    QList<Entry> entries{{QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.corel-draw")},
                         {QStringLiteral("content/riffData.cdr"), records}};
    for (qsizetype page = 0; page < pagePictures.size(); ++page)
        entries.append({QStringLiteral("previews/page%1.png").arg(page + 1), pagePictures[page]});
    return toBytes(entries);
}

} // namespace tessaly::cdrgen
