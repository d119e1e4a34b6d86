#pragma once

#include "tools/cdrgen/ByteWriter.h"

#include <QByteArray>

#include <vector>

namespace tessaly::cdrgen {

// Writes a RIFF tree: lists are opened and closed like brackets and their
// lengths are filled in when they close, so callers never count bytes.
class RiffWriter
{
public:
    // fourcc "RIFF" for the outermost list, "LIST" for every other one.
    void beginList(const char *fourcc, const char *listType);
    void endList();
    // A record with an odd length gets the pad byte RIFF readers expect.
    void record(const char *fourcc, const QByteArray &body);

    // Every opened list must have been closed.
    QByteArray finish() const;

private:
    void fourcc(const char *code);

    ByteWriter m_out;
    std::vector<qsizetype> m_openLengthOffsets;
};

} // namespace tessaly::cdrgen
