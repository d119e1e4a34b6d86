// ZeroRowsBlock spells rows of one lead byte and zeros as a deflate block
// of its own: zlib must inflate it back to exactly those rows for every row
// length (copies of 258 zeros, a shorter copy, or zeros too few to copy),
// and the checksum must be the one zlib computes from the bytes.

#include "export/ZeroRowsBlock.h"

#include <QtTest>

#include <zlib.h>

#include <vector>

using tessaly::ZeroRowsBlock;

namespace {

// Inflates a raw deflate stream made of `block` and a final empty block.
bool inflateBlock(const std::vector<unsigned char> &block, std::vector<unsigned char> *rows, std::size_t expected)
{
    std::vector<unsigned char> stream = block;
    // A final fixed-Huffman block holding only its end: 3 header bits and
    // the 7-bit code 0, on a byte boundary after the block.
    stream.push_back(0x03);
    stream.push_back(0x00);
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK)
        return false;
    rows->assign(expected + 16, 0xaa);
    inflater.next_in = stream.data();
    inflater.avail_in = uInt(stream.size());
    inflater.next_out = rows->data();
    inflater.avail_out = uInt(rows->size());
    const int status = inflate(&inflater, Z_FINISH);
    rows->resize(rows->size() - inflater.avail_out);
    inflateEnd(&inflater);
    return status == Z_STREAM_END;
}

} // namespace

class ZeroRowsBlockTest : public QObject
{
    Q_OBJECT
private slots:
    void inflatesToTheRows_data();
    void inflatesToTheRows();
    void everyLengthOfTheLastCopy();
    void noRowsNoBlock();
};

void ZeroRowsBlockTest::inflatesToTheRows_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("zeros");
    QTest::addColumn<int>("rows");

    QTest::newRow("only the lead") << 2 << 0 << 3;
    QTest::newRow("one zero") << 2 << 1 << 5;
    QTest::newRow("two zeros left after the first, too few to copy") << 2 << 3 << 4;
    QTest::newRow("the shortest copy") << 2 << 4 << 4;
    QTest::newRow("one longest copy exactly") << 2 << 259 << 3;
    QTest::newRow("longest copy and one zero") << 2 << 260 << 3;
    QTest::newRow("longest copy and a short copy") << 2 << 262 << 3;
    QTest::newRow("a copy of 257 (code 284)") << 2 << 258 << 2;
    QTest::newRow("a page row at 150 dpi") << 2 << 1240 * 3 << 700;
    QTest::newRow("with alpha") << 2 << 1241 * 4 << 9;
    QTest::newRow("a lead of zero") << 0 << 100 << 6;
    QTest::newRow("a single row") << 2 << 3000 << 1;
    QTest::newRow("a very wide row") << 2 << 40000 << 2;
}

void ZeroRowsBlockTest::inflatesToTheRows()
{
    QFETCH(int, lead);
    QFETCH(int, zeros);
    QFETCH(int, rows);

    std::vector<unsigned char> expected;
    for (int row = 0; row < rows; ++row) {
        expected.push_back(static_cast<unsigned char>(lead));
        expected.insert(expected.end(), std::size_t(zeros), 0);
    }
    const std::vector<unsigned char> block = ZeroRowsBlock::encode(static_cast<unsigned char>(lead), zeros, rows);
    // A few bits a row: far smaller than the rows.
    QVERIFY(block.size() < 64 + std::size_t(rows) * (std::size_t(zeros) / 258 + 4));

    std::vector<unsigned char> inflated;
    QVERIFY(inflateBlock(block, &inflated, expected.size()));
    QVERIFY(inflated == expected);

    const uLong start = adler32(0, nullptr, 0);
    const unsigned char before[] = {7, 0, 250};
    const uLong prefix = adler32(start, before, sizeof before);
    QCOMPARE(ZeroRowsBlock::adler32(prefix, static_cast<unsigned char>(lead), zeros, rows),
             adler32(prefix, expected.data(), uInt(expected.size())));
}

// Every row length up to two full copies, so that every length code and
// every value of its extra bits spells the last copy once.
void ZeroRowsBlockTest::everyLengthOfTheLastCopy()
{
    constexpr int Rows = 2;
    for (int zeros = 0; zeros <= 2 * 258 + 1; ++zeros) {
        std::vector<unsigned char> expected;
        for (int row = 0; row < Rows; ++row) {
            expected.push_back(2);
            expected.insert(expected.end(), std::size_t(zeros), 0);
        }
        std::vector<unsigned char> inflated;
        if (!inflateBlock(ZeroRowsBlock::encode(2, zeros, Rows), &inflated, expected.size()) || inflated != expected)
            QFAIL(qPrintable(QStringLiteral("rows of %1 zeros do not come back").arg(zeros)));
    }
}

void ZeroRowsBlockTest::noRowsNoBlock()
{
    QVERIFY(ZeroRowsBlock::encode(2, 100, 0).empty());
    QCOMPARE(ZeroRowsBlock::adler32(12345, 2, 100, 0), 12345ul);
}

QTEST_GUILESS_MAIN(ZeroRowsBlockTest)
#include "ZeroRowsBlockTest.moc"
