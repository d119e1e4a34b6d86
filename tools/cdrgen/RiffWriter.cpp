/*
 * Appends lists and records to one growing buffer and keeps a stack of length offsets, so nested
 * lists are closed innermost first.
 */
#include "tools/cdrgen/RiffWriter.h"

#include <cassert>
#include <cstring>

namespace tessaly::cdrgen {

void RiffWriter::fourcc(const char *code)
{
    assert(std::strlen(code) == 4);
    m_out.bytes(QByteArray(code, 4));
}

void RiffWriter::beginList(const char *listFourcc, const char *listType)
{
    fourcc(listFourcc);
    m_openLengthOffsets.push_back(m_out.size());
    m_out.u32(0);
    fourcc(listType);
}

void RiffWriter::endList()
{
    assert(!m_openLengthOffsets.empty());
    const qsizetype lengthOffset = m_openLengthOffsets.back();
    m_openLengthOffsets.pop_back();
    // The length counts everything after its own four bytes, list type included: an empty list at
    // offset 0 has its length at 4, ends at 12 and stores 4.
    m_out.patchU32(lengthOffset, std::uint32_t(m_out.size() - lengthOffset - 4));
}

void RiffWriter::record(const char *code, const QByteArray &body)
{
    fourcc(code);
    // The stored length leaves out the pad byte: a 3-byte body stores 3 but takes up 4.
    m_out.u32(std::uint32_t(body.size()));
    m_out.bytes(body);
    if (body.size() % 2 != 0)
        m_out.u8(0);
}

QByteArray RiffWriter::finish() const
{
    assert(m_openLengthOffsets.empty());
    return m_out.data();
}

} // namespace tessaly::cdrgen
