/*
 * Builds record bodies by appending: wider numbers are split into smaller ones, low half first,
 * down to single bytes, whatever the host's byte order.
 */
#include "tools/cdrgen/ByteWriter.h"

#include <cstring>

namespace tessaly::cdrgen {

void ByteWriter::u8(std::uint8_t value)
{
    m_data.append(char(value));
}

void ByteWriter::u16(std::uint16_t value)
{
    u8(std::uint8_t(value & 0xff));
    u8(std::uint8_t(value >> 8));
}

void ByteWriter::u32(std::uint32_t value)
{
    u16(std::uint16_t(value & 0xffff));
    u16(std::uint16_t(value >> 16));
}

void ByteWriter::s32(std::int32_t value)
{
    u32(std::uint32_t(value));
}

void ByteWriter::f64(double value)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    u32(std::uint32_t(bits & 0xffffffffu));
    u32(std::uint32_t(bits >> 32));
}

void ByteWriter::bytes(const QByteArray &data)
{
    m_data.append(data);
}

// A zero or negative count appends nothing; padTo relies on that.
void ByteWriter::zeros(int count)
{
    if (count > 0)
        m_data.append(count, '\0');
}

// Overwrites bytes that already exist, so offset + 4 must not exceed size().
void ByteWriter::patchU32(qsizetype offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_data[offset + i] = char((value >> (8 * i)) & 0xff);
}

} // namespace tessaly::cdrgen
