#pragma once

#include "tools/cdrgen/CdrDrawing.h"

namespace tessaly::test {

// Drawings that show what users see at once when it goes wrong, beside the
// built-in samples in the fidelity table.
class FidelityDrawings
{
public:
    // Runs in Arial, Calibri, Times New Roman, Courier New and Cambria, with
    // the spaces between words at the ends of runs, and a Cyrillic line.
    static cdrgen::Drawing mixedFonts();
    // A laser-cutting plate: hairline and near-hairline outlines only.
    static cdrgen::Drawing hairlinePlate();
};

} // namespace tessaly::test
