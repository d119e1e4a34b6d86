#include "export/ZeroRowsBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tessaly {

namespace {

// Deflate's alphabets (RFC 1951, 3.2.5 and 3.2.7).
constexpr int EndOfBlock = 256;
constexpr int LiteralLengthCodes = 286;
constexpr int LongestCopy = 258;
constexpr int ShortestCopy = 3;
constexpr int FirstLengthCode = 257;
constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which the code-length code's lengths are stored.
constexpr std::array<int, 19> CodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// The code-length symbols this writer uses, every one 3 bits long, which
// makes a complete code: lengths 0 to 5 as themselves, 17 and 18 for runs
// of zeros.
constexpr std::array<int, 8> CodeLengthSymbols = {0, 1, 2, 3, 4, 5, 17, 18};
constexpr int CodeLengthBits = 3;
// Stored through symbol 1, the 18th in CodeLengthOrder.
constexpr int StoredCodeLengthCount = 18;
constexpr unsigned long AdlerModulus = 65521;

// Bits in deflate's order: values from their lowest bit, bytes filled from
// their lowest bit.
class BitWriter
{
public:
    void put(std::uint32_t value, int count)
    {
        m_bits |= std::uint64_t(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<unsigned char>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // A Huffman code goes out from its highest bit.
    void putCode(std::uint32_t code, int length)
    {
        std::uint32_t reversed = 0;
        for (int bit = 0; bit < length; ++bit)
            reversed |= ((code >> bit) & 1u) << (length - 1 - bit);
        put(reversed, length);
    }
    bool aligned() const { return m_count == 0; }
    void align()
    {
        if (m_count > 0)
            put(0, 8 - m_count);
    }
    std::vector<unsigned char> take() { return std::move(m_bytes); }

private:
    std::vector<unsigned char> m_bytes;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// A Huffman code as deflate defines it: the lengths, and the canonical
// codes they give.
struct HuffmanCode
{
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;

    explicit HuffmanCode(std::vector<int> symbolLengths)
        : lengths(std::move(symbolLengths))
        , codes(lengths.size(), 0)
    {
        constexpr int LongestCode = 15;
        std::array<int, LongestCode + 1> perLength{};
        for (const int length : lengths)
            ++perLength[length];
        perLength[0] = 0;
        std::array<std::uint32_t, LongestCode + 1> next{};
        std::uint32_t code = 0;
        for (int length = 1; length <= LongestCode; ++length) {
            code = (code + std::uint32_t(perLength[length - 1])) << 1;
            next[length] = code;
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] > 0)
                codes[symbol] = next[lengths[symbol]]++;
    }
    void write(BitWriter &out, int symbol) const { out.putCode(codes[symbol], lengths[symbol]); }
};

// How one row is spelled: the symbols and the copies of the byte before.
struct RowSpelling
{
    unsigned char lead = 0;
    bool firstZero = false;     // one zero as a literal after the lead
    std::size_t fullCopies = 0; // copies of 258 zeros
    int lastCopy = 0;           // a shorter copy, ShortestCopy or more, or 0
    int trailingZeros = 0;      // zeros too few for a copy, as literals

    RowSpelling(unsigned char leadByte, std::size_t zeros)
        : lead(leadByte)
        , firstZero(zeros > 0)
    {
        const std::size_t copied = zeros > 0 ? zeros - 1 : 0;
        fullCopies = copied / LongestCopy;
        const int rest = int(copied % LongestCopy);
        if (rest >= ShortestCopy)
            lastCopy = rest;
        else
            trailingZeros = rest;
    }
    bool copies() const { return fullCopies > 0 || lastCopy > 0; }
};

int lengthIndex(int length)
{
    return int(std::upper_bound(LengthBase.begin(), LengthBase.end() - 1, length) - LengthBase.begin()) - 1;
}

// The literal/length code: the symbols a row uses, the most frequent the
// shortest. Lengths 1, 2, ... and the last two equal make a complete code.
HuffmanCode literalLengthCode(const RowSpelling &row)
{
    std::array<std::size_t, LiteralLengthCodes> frequency{};
    frequency[row.lead] += 2; // at least as often as the end of the block
    frequency[0] += (row.firstZero ? 1 : 0) + std::size_t(row.trailingZeros);
    if (row.fullCopies > 0)
        frequency[FirstLengthCode + LengthBase.size() - 1] += row.fullCopies;
    if (row.lastCopy > 0)
        frequency[FirstLengthCode + lengthIndex(row.lastCopy)] += 1;
    frequency[EndOfBlock] += 1;

    std::vector<int> used;
    for (int symbol = 0; symbol < LiteralLengthCodes; ++symbol)
        if (frequency[symbol] > 0)
            used.push_back(symbol);
    std::stable_sort(used.begin(), used.end(), [&frequency](int a, int b) { return frequency[a] > frequency[b]; });
    std::vector<int> lengths(LiteralLengthCodes, 0);
    for (std::size_t rank = 0; rank < used.size(); ++rank)
        lengths[used[rank]] = int(std::min(rank + 1, used.size() - 1));
    return HuffmanCode(std::move(lengths));
}

// The code lengths of both codes, zeros in runs, each symbol 3 bits long.
void writeCodeLengths(BitWriter &out, const std::vector<int> &lengths)
{
    const HuffmanCode codeLengthCode([] {
        std::vector<int> lengths(19, 0);
        for (const int symbol : CodeLengthSymbols)
            lengths[symbol] = CodeLengthBits;
        return lengths;
    }());
    for (std::size_t at = 0; at < lengths.size();) {
        if (lengths[at] != 0) {
            codeLengthCode.write(out, lengths[at++]);
            continue;
        }
        std::size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == 0 && run < 138)
            ++run;
        if (run >= 11) {
            codeLengthCode.write(out, 18);
            out.put(std::uint32_t(run - 11), 7);
        } else if (run >= 3) {
            codeLengthCode.write(out, 17);
            out.put(std::uint32_t(run - 3), 3);
        } else {
            run = 1;
            codeLengthCode.write(out, 0);
        }
        at += run;
    }
}

void writeHeader(BitWriter &out, const HuffmanCode &literals)
{
    out.put(0, 1); // not the last block
    out.put(2, 2); // dynamic Huffman codes
    out.put(LiteralLengthCodes - 257, 5);
    out.put(0, 5); // one distance code
    out.put(StoredCodeLengthCount - 4, 4);
    for (int index = 0; index < StoredCodeLengthCount; ++index) {
        const int symbol = CodeLengthOrder[index];
        const bool used =
            std::find(CodeLengthSymbols.begin(), CodeLengthSymbols.end(), symbol) != CodeLengthSymbols.end();
        out.put(used ? CodeLengthBits : 0, 3);
    }
    std::vector<int> lengths = literals.lengths;
    // Distance 1 is distance code 0; a single distance code is one bit.
    lengths.push_back(1);
    writeCodeLengths(out, lengths);
}

void writeRow(BitWriter &out, const RowSpelling &row, const HuffmanCode &literals)
{
    constexpr int DistanceOneBits = 1;
    literals.write(out, row.lead);
    if (row.firstZero)
        literals.write(out, 0);
    const int longest = FirstLengthCode + int(LengthBase.size()) - 1;
    for (std::size_t copy = 0; copy < row.fullCopies; ++copy) {
        literals.write(out, longest);
        out.put(0, DistanceOneBits);
    }
    if (row.lastCopy > 0) {
        const int index = lengthIndex(row.lastCopy);
        literals.write(out, FirstLengthCode + index);
        out.put(std::uint32_t(row.lastCopy - LengthBase[index]), LengthExtraBits[index]);
        out.put(0, DistanceOneBits);
    }
    for (int zero = 0; zero < row.trailingZeros; ++zero)
        literals.write(out, 0);
}

} // namespace

std::vector<unsigned char> ZeroRowsBlock::encode(unsigned char lead, std::size_t zeros, std::size_t rows)
{
    if (rows == 0)
        return {};
    const RowSpelling row(lead, zeros);
    const HuffmanCode literals = literalLengthCode(row);
    BitWriter out;
    writeHeader(out, literals);
    // The first row's first zero has no byte before it to copy but the
    // lead, so every row spells its own first zero; after it, copies of
    // the byte before stay within the row.
    for (std::size_t index = 0; index < rows; ++index)
        writeRow(out, row, literals);
    literals.write(out, EndOfBlock);
    if (!out.aligned()) {
        // An empty stored block: three header bits, padding, LEN and NLEN.
        out.put(0, 3);
        out.align();
        out.put(0x0000, 16);
        out.put(0xffff, 16);
    }
    return out.take();
}

unsigned long ZeroRowsBlock::adler32(unsigned long adler, unsigned char lead, std::size_t zeros, std::size_t rows)
{
    unsigned long sum = adler & 0xffff;
    unsigned long weighted = (adler >> 16) & 0xffff;
    const unsigned long zerosModulo = zeros % AdlerModulus;
    for (std::size_t index = 0; index < rows; ++index) {
        sum = (sum + lead) % AdlerModulus;
        weighted = (weighted + sum) % AdlerModulus;
        // Each zero adds the running sum once more.
        weighted = (weighted + zerosModulo * sum) % AdlerModulus;
    }
    return weighted << 16 | sum;
}

} // namespace tessaly
