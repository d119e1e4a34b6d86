#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QByteArray>
#include <QString>

namespace tessaly::cdrgen {

// Serialises a Drawing as an uncompressed CorelDRAW 12 file (RIFF form
// "CDRC"). Stateless; safe to call from any thread.
class CdrWriter
{
public:
    // Groups may nest this deep. The writer walks groups recursively, and
    // drawings deep enough to test every reader's limits stay far below it.
    static constexpr int MaxGroupDepth = 10000;

    // Empty text when the drawing can be written, else why not.
    static QString validate(const Drawing &drawing);

    // The file's bytes; empty with *error set when validate() objects.
    static QByteArray toBytes(const Drawing &drawing, QString *error);

    // Writes atomically: an existing file is only replaced by a complete one.
    static bool writeFile(const Drawing &drawing, const QString &path, QString *error);
};

} // namespace tessaly::cdrgen
