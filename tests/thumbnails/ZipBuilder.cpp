/*
 * Builds small binary files in memory for tests: zip archives, and a RIFF container that can carry
 * a bitmap preview. ZipBuilder gathers entries through add, and build lays them out in one pass,
 * filling the archive and its directory in separate buffers that are joined at the end. Sizes and
 * offsets are written in 32 bits and entry counts in 16, so it suits small content only.
 */
#include "tests/thumbnails/ZipBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace tessaly::testing {

namespace {

void appendU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray rawDeflate(const QByteArray &bytes)
{
    z_stream stream{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, which is
    // the form a zip entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is the most the output can need, so one deflate call with Z_FINISH completes. The
    // array is then cut to total_out.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

void ZipBuilder::add(const QString &name, const QByteArray &bytes, Method method)
{
    m_entries.append(Entry{name, bytes, method});
}

QByteArray ZipBuilder::build() const
{
    QByteArray archive;
    QByteArray directory;
    for (const Entry &entry : m_entries) {
        const QByteArray name = entry.name.toUtf8();
        const bool deflated = entry.method == Method::Deflated;
        const QByteArray data = deflated ? rawDeflate(entry.bytes) : entry.bytes;
        // Taken over the uncompressed bytes, whichever method is used.
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.bytes.constData()), uInt(entry.bytes.size())));
        // Must be read before the local header is appended. After a first entry with a 5-byte name
        // and 10 bytes of data, the next offset is 30 + 5 + 10 = 45.
        const quint32 localOffset = quint32(archive.size());

        appendU32(archive, 0x04034b50);
        appendU16(archive, 20);
        // Marks the name as UTF-8, in line with toUtf8 above. The directory record must repeat it.
        appendU16(archive, 0x0800);
        appendU16(archive, deflated ? 8 : 0);
        appendU32(archive, 0); // time and date
        appendU32(archive, crc);
        appendU32(archive, quint32(data.size()));
        appendU32(archive, quint32(entry.bytes.size()));
        appendU16(archive, quint16(name.size()));
        appendU16(archive, 0);
        archive.append(name);
        archive.append(data);

        appendU32(directory, 0x02014b50);
        appendU16(directory, 20);
        appendU16(directory, 20);
        appendU16(directory, 0x0800);
        appendU16(directory, deflated ? 8 : 0);
        appendU32(directory, 0);
        appendU32(directory, crc);
        appendU32(directory, quint32(data.size()));
        appendU32(directory, quint32(entry.bytes.size()));
        appendU16(directory, quint16(name.size()));
        appendU16(directory, 0); // extra
        appendU16(directory, 0); // comment
        appendU16(directory, 0); // disk
        appendU16(directory, 0); // internal attributes
        appendU32(directory, 0); // external attributes
        appendU32(directory, localOffset);
        directory.append(name);
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(directory);
    appendU32(archive, 0x06054b50);
    appendU16(archive, 0);
    appendU16(archive, 0);
    appendU16(archive, quint16(m_entries.size()));
    appendU16(archive, quint16(m_entries.size()));
    appendU32(archive, quint32(directory.size()));
    appendU32(archive, directoryOffset);
    appendU16(archive, 0);
    return archive;
}

QByteArray riffWithPreview(const QByteArray &dib)
{
    QByteArray chunks;
    chunks.append("CDRC");
    chunks.append("vrsn");
    appendU32(chunks, 2);
    appendU16(chunks, 1200);
    if (!dib.isEmpty()) {
        chunks.append("DISP");
        // The extra 4 count the number written ahead of the bitmap.
        appendU32(chunks, quint32(dib.size() + 4));
        appendU32(chunks, 8);
        chunks.append(dib);
        // RIFF chunks start at even offsets. The padding byte is left out of the chunk's own size
        // but counted in the outer one.
        if (dib.size() % 2)
            chunks.append('\0');
    }
    QByteArray riff("RIFF");
    appendU32(riff, quint32(chunks.size()));
    riff.append(chunks);
    return riff;
}

QByteArray deviceIndependentBitmapOf(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    // Drops the 14-byte file header that a BMP file has and a bare bitmap lacks.
    return buffer.data().mid(14);
}

} // namespace tessaly::testing
