/*
 * Checks that ZipDirectory gives back the names and bytes a ZIP archive was built from, and no
 * entry from a damaged one. Both parameterised suites start from the same three-entry archive and
 * go through readFrom, which asks for an entry only once the directory has been read. The damage
 * rows patch a copy at byte offsets fixed by the ZIP format, so they depend on the names and order
 * of the entries built here.
 */
#include "conversion/ZipDirectory.h"

#include "tests/thumbnails/ZipBuilder.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using tessaly::ZipDirectory;
using tessaly::testing::ZipBuilder;

namespace {

// Text that compresses well and is long enough for several deflate blocks.
QByteArray sampleBytes()
{
    // The numbers jump about but repeat after 1013 steps, and a newline replaces the space at each
    // multiple of 13, so the text begins 0, newline, 828, space, 643.
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(QByteArray::number(i * 7919 % 1013)).append(i % 13 ? ' ' : '\n');
    return bytes;
}

QByteArray sampleArchive()
{
    // The order matters to the damage rows: localHeaderOverwritten expects the header of mimetype
    // at offset 0.
    ZipBuilder zip;
    zip.add(QStringLiteral("mimetype"), "application/vnd.corel-draw", ZipBuilder::Method::Stored);
    zip.add(QStringLiteral("content/riffData.cdr"), sampleBytes(), ZipBuilder::Method::Deflated);
    zip.add(QStringLiteral("previews/page1.png"), sampleBytes().left(777), ZipBuilder::Method::Stored);
    return zip.build();
}

struct ReadOutcome
{
    bool directoryRead = false;
    std::optional<QByteArray> entry;
};

// An unreadable directory leaves entry empty, so only directoryRead tells that case from a missing
// entry.
ReadOutcome readFrom(const QByteArray &archive, const QString &name, qint64 limit)
{
    QBuffer buffer;
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    ZipDirectory zip(&buffer);
    ReadOutcome outcome;
    outcome.directoryRead = zip.read();
    if (outcome.directoryRead)
        outcome.entry = zip.readEntry(name, limit);
    return outcome;
}

struct EntryRow
{
    const char *name;
    QString entryName;
    qint64 limit;
    std::optional<QByteArray> expected;
};

void PrintTo(const EntryRow &row, std::ostream *out)
{
    *out << row.name;
}

class ZipEntries : public ::testing::TestWithParam<EntryRow>
{};

TEST_P(ZipEntries, GivesBackWhatWasStoredWithinTheLimit)
{
    const EntryRow &row = GetParam();
    const ReadOutcome outcome = readFrom(sampleArchive(), row.entryName, row.limit);
    ASSERT_TRUE(outcome.directoryRead);
    ASSERT_EQ(outcome.entry.has_value(), row.expected.has_value());
    if (row.expected) {
        EXPECT_EQ(*outcome.entry, *row.expected);
    }
}

// The last row sets the limit one byte below the entry's size, while the deflated row reads the
// same entry with 1 MiB allowed, so only the limit can explain the refusal.
INSTANTIATE_TEST_SUITE_P(
    Entries, ZipEntries,
    ::testing::Values(
        EntryRow{"stored", QStringLiteral("mimetype"), 1024, QByteArray("application/vnd.corel-draw")},
        EntryRow{"deflated", QStringLiteral("content/riffData.cdr"), 1 << 20, sampleBytes()},
        EntryRow{"storedAfterDeflated", QStringLiteral("previews/page1.png"), 1 << 20, sampleBytes().left(777)},
        EntryRow{"missing", QStringLiteral("previews/page2.png"), 1 << 20, std::nullopt},
        EntryRow{"largerThanLimit", QStringLiteral("content/riffData.cdr"), sampleBytes().size() - 1, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZipDirectoryListing, NamesEveryEntry)
{
    QBuffer buffer;
    buffer.setData(sampleArchive());
    buffer.open(QIODevice::ReadOnly);
    ZipDirectory zip(&buffer);
    ASSERT_TRUE(zip.read());
    // The expected names are in alphabetical order, not the order in which sampleArchive adds
    // them.
    EXPECT_EQ(zip.entryNames(),
              QStringList({QStringLiteral("content/riffData.cdr"), QStringLiteral("mimetype"),
                           QStringLiteral("previews/page1.png")}));
}

// Damage done to a good archive; whatever the damage, reading must fail
// cleanly (the sanitizer build catches any read out of bounds).
struct DamageRow
{
    const char *name;
    std::function<QByteArray(QByteArray)> damage;
    QString entryName;
};

void PrintTo(const DamageRow &row, std::ostream *out)
{
    *out << row.name;
}

// The end record takes 22 bytes when the archive carries no comment, so it starts that far before
// the end.
qsizetype endRecordOffset(const QByteArray &archive)
{
    return archive.size() - 22;
}

// The array comes in by value, so the caller's copy stays intact; at + 4 must not pass its end.
QByteArray withU32(QByteArray archive, qsizetype at, quint32 value)
{
    qToLittleEndian(value, archive.data() + at);
    return archive;
}

class ZipDamage : public ::testing::TestWithParam<DamageRow>
{};

TEST_P(ZipDamage, GivesNothingRatherThanGarbage)
{
    const DamageRow &row = GetParam();
    const ReadOutcome outcome = readFrom(row.damage(sampleArchive()), row.entryName, 1 << 20);
    EXPECT_FALSE(outcome.directoryRead && outcome.entry.has_value());
}

// Within the end record, the directory's size sits at offset 12 and its start at offset 16.
// cutInTheDirectory drops the 22-byte end record and the 18 bytes before it.
INSTANTIATE_TEST_SUITE_P(
    Damage, ZipDamage,
    ::testing::Values(
        DamageRow{"empty", [](QByteArray) { return QByteArray(); }, QStringLiteral("mimetype")},
        DamageRow{"notAZip", [](QByteArray) { return QByteArray(4096, 'x'); }, QStringLiteral("mimetype")},
        DamageRow{"endRecordOnly", [](QByteArray a) { return a.right(22); }, QStringLiteral("mimetype")},
        DamageRow{"cutInTheDirectory", [](QByteArray a) { return a.left(a.size() - 40); }, QStringLiteral("mimetype")},
        DamageRow{"directoryOffsetPastTheEnd",
                  [](QByteArray a) { return withU32(a, endRecordOffset(a) + 16, 0x7fffffff); },
                  QStringLiteral("mimetype")},
        DamageRow{"directorySizePastTheEnd",
                  [](QByteArray a) { return withU32(a, endRecordOffset(a) + 12, 0x7fffffff); },
                  QStringLiteral("mimetype")},
        DamageRow{"entryCountTooHigh",
                  [](QByteArray a) {
                      // The archive holds three entries; both count fields, for this disk and in
                      // total, are raised to 4 so that they still agree with each other.
                      qToLittleEndian<quint16>(4, a.data() + endRecordOffset(a) + 8);
                      qToLittleEndian<quint16>(4, a.data() + endRecordOffset(a) + 10);
                      return a;
                  },
                  QStringLiteral("mimetype")},
        DamageRow{"localHeaderOverwritten", [](QByteArray a) { return withU32(a, 0, 0xdeadbeef); },
                  QStringLiteral("mimetype")},
        DamageRow{"deflatedDataCorrupted",
                  [](QByteArray a) {
                      // The first match is the name in the local header; its 20 characters are
                      // skipped to reach the data. A first byte of 0xff announces deflate's
                      // reserved block type 3, which is invalid.
                      const qsizetype data = a.indexOf("content/riffData.cdr") + 20;
                      for (qsizetype i = data; i < data + 64; ++i)
                          a[i] = char(0xff);
                      return a;
                  },
                  QStringLiteral("content/riffData.cdr")},
        DamageRow{"deflatedSizeUnderstated",
                  [](QByteArray a) {
                      // The uncompressed size in the central directory entry of the
                      // second file: the inflated data no longer fits it.
                      const qsizetype central = a.lastIndexOf("content/riffData.cdr") - 46;
                      return withU32(a, central + 24, 100);
                  },
                  QStringLiteral("content/riffData.cdr")},
        DamageRow{"storedSizeOverstated",
                  [](QByteArray a) {
                      const qsizetype central = a.lastIndexOf("previews/page1.png") - 46;
                      // Compressed and uncompressed size stay equal, as a stored entry needs, and
                      // 600000 is under the 1 MiB limit, so the limit is not what refuses it.
                      a = withU32(a, central + 20, 600000);
                      return withU32(a, central + 24, 600000);
                  },
                  QStringLiteral("previews/page1.png")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
