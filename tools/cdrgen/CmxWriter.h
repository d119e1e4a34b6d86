#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QByteArray>
#include <QString>

namespace tessaly::cdrgen {

// Serialises a Drawing as a Corel Presentation Exchange file (RIFF form
// "CMX1", 16-bit coordinates in thousandths of an inch, as CorelDRAW 5 and
// 6 wrote them): the header, one command list per page, the colour table
// and the indexes that lead a reader from the header to the pages. It holds
// what the tests of .cmx files need and no more: pages of rectangles with
// solid fills or none. Stateless; safe to call from any thread.
class CmxWriter
{
public:
    // Empty text when the drawing can be written, else why not.
    static QString validate(const Drawing &drawing);

    // The file's bytes; empty with *error set when validate() objects.
    static QByteArray toBytes(const Drawing &drawing, QString *error);

    // Writes atomically: an existing file is only replaced by a complete one.
    static bool writeFile(const Drawing &drawing, const QString &path, QString *error);
};

} // namespace tessaly::cdrgen
