#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QString>

// Small drawings made with our own writer, one feature each, for the tests
// that read CorelDRAW files back (libcdr directly or through the conversion).
// Their values are spelled out here so the tests can derive what a reader
// must report from them.
namespace tessaly::cdrgen::fixtures {

inline constexpr Rgb Red{0xd0, 0x21, 0x3a};
inline constexpr Rgb Green{0x1e, 0x9e, 0x4a};
inline constexpr Rgb Blue{0x1f, 0x5f, 0xd1};
inline constexpr Rgb Gold{0xe8, 0xb0, 0x20};

Drawing pagesOfSizes();   // three pages of different sizes, one rectangle each
Drawing solidRectangle(); // one red rectangle with a blue outline
Drawing roundedRectangle();
Drawing rotatedRectangle(); // a 40 x 10 mm rectangle turned by 90 degrees
Drawing ellipse();
Drawing openAndClosedCurves(); // an open polyline with a cubic, then a closed triangle
Drawing linearGradient();
Drawing radialGradient();
Drawing threeStopGradient();
Drawing styledOutline(); // round caps, bevel joins, 1.5 mm green
Drawing dashedArrowLine();
Drawing halfTransparentFill();
Drawing groupOfTwo();
Drawing paintOrder(); // red, then green, then blue, overlapping
Drawing twoLayers();  // bottom layer green, top layer red
Drawing textRuns();   // three runs: fonts, sizes, colours, a line break, accents
// A frame of paragraph text with a paragraph of each alignment, one with a
// line break, one of two runs.
Drawing paragraphFrame();
Drawing bitmap(); // a 5 x 3 picture with distinct pixels
Drawing bitmapFill();

// Writes the drawing into dir as name.cdr; returns the path, or an empty
// string when the writer refused it.
QString writeInto(const QString &dir, const QString &name, const Drawing &drawing);

} // namespace tessaly::cdrgen::fixtures
