#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QList>

namespace tessaly::test {

// A drawing of two pages holding a dozen different pictures, some of them
// placed two or three times (on one page and across both), as a logo or a
// tile is: the fixture and benchmark of bitmaps written once per drawing.
// uses[i] is how often picture i is placed; each is width x height pixels
// of its own pattern. The pictures are placed in the order of the list,
// then the repeats, so the first use of every picture comes in list order.
struct RepeatedBitmaps
{
    static QList<int> dozenUses(); // 12 pictures, 20 uses: 2 1 3 1 2 1 1 3 2 1 1 2

    QList<int> uses = dozenUses();
    int width = 96;
    int height = 64;
};

cdrgen::Drawing repeatedBitmapsDrawing(const RepeatedBitmaps &layout = {});

} // namespace tessaly::test
