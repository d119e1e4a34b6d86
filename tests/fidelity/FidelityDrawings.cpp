/*
 * Builds two one-page drawings in code: text whose runs change colour or face within a line, and
 * thin outlines without fill. Each method adds its page first, then the shapes in millimetres, and
 * returns the finished drawing.
 */
#include "FidelityDrawings.h"

#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/PathBuilder.h"

#include <cmath>

namespace tessaly::test {

using cdrgen::DrawingBuilder;
using cdrgen::Rgb;
using cdrgen::TextRun;

cdrgen::Drawing FidelityDrawings::mixedFonts()
{
    DrawingBuilder b;
    b.addPage(200, 120);
    const Rgb ink{20, 30, 60};
    const Rgb red{180, 30, 30};
    b.text(10, 10, {TextRun{"Blue ", "Arial", 24, ink}, TextRun{"songbird", "Arial", 24, red}});
    b.text(10, 30,
           {TextRun{"Calibri runs ", "Calibri", 20, ink}, TextRun{"meet ", "Calibri", 20, red},
            TextRun{"here", "Calibri", 20, ink}});
    b.text(10, 50,
           {TextRun{"Times New Roman ", "Times New Roman", 20, ink}, TextRun{"and ", "Arial", 20, red},
            TextRun{"Cambria", "Cambria", 20, ink}});
    b.text(10, 70, {TextRun{"Courier New ", "Courier New", 18, ink}, TextRun{"0123456789", "Courier New", 18, red}});
    // The bytes have to be UTF-8, which DescriptionPainter expects in a run's text. A hex escape
    // takes in any hex digits that follow, so a plain letter a right behind one would change it.
    b.text(10, 90,
           {TextRun{"\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 ", "Arial", 20, ink},
            TextRun{"\xD0\xBC\xD0\xB0\xD0\xB9\xD0\xB1\xD1\x83\xD1\x82\xD0\xBD\xD1\x94", "Times New Roman", 20, red}});
    return b.takeDrawing();
}

cdrgen::Drawing FidelityDrawings::hairlinePlate()
{
    DrawingBuilder b;
    b.addPage(160, 100);
    b.setNoFill();
    const Rgb cut{0, 0, 0};
    const Rgb engrave{0, 0, 255};
    // Hairlines (width 0) for the cuts, a few hundredths of a millimetre
    // for the engraving, as cutters expect.
    b.setOutline(0.0, cut);
    b.rectangle(5, 5, 150, 90, 4);
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row < 3; ++row)
            b.ellipse(20 + column * 24, 25 + row * 25, 6, 6);
    }
    // DescriptionPainter draws 0, 0.025 and 0.01 mm alike, one pixel wide, as all are below about
    // 0.35 mm.
    b.setOutline(0.025, engrave);
    for (int i = 0; i < 12; ++i) {
        cdrgen::PathBuilder path;
        // Each mark spans 12 mm and starts where the last one ended, a zigzag from 10 to 154 on
        // the 160 mm page.
        path.moveTo(10 + i * 12, 12).lineTo(16 + i * 12, 18).lineTo(22 + i * 12, 12);
        b.curve(path);
    }
    b.setOutline(0.01, cut);
    cdrgen::PathBuilder slot;
    slot.moveTo(12, 88).cubicTo(40, 80, 120, 96, 148, 88).lineTo(148, 92).lineTo(12, 92).close();
    b.curve(slot);
    return b.takeDrawing();
}

} // namespace tessaly::test
