#pragma once

#include <QByteArray>

#include <cstdint>

namespace tessaly::cdrgen {

// Appends little-endian numbers and raw bytes to a growing buffer; the
// building block of every CorelDRAW record body.
class ByteWriter
{
public:
    void u8(std::uint8_t value);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void s32(std::int32_t value);
    void f64(double value);
    void bytes(const QByteArray &data);
    void zeros(int count);
    void patchU32(qsizetype offset, std::uint32_t value);

    qsizetype size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

} // namespace tessaly::cdrgen
