#pragma once

#include <QString>

namespace tessaly::bench {

// Reads drawings with the page writer and counts their text frames by kind
// (their text's own box, the box of a turned text, a frame that may wrap)
// and by what wrapping at their own width in the faces fontconfig picks
// would do to them, with and without the writer's tolerance. A frame that
// is its own box must never wrap: these counts say how often the rule and
// the tolerance decide.
class FrameCensus
{
public:
    struct Counts
    {
        int drawings = 0;
        int unreadable = 0;
        int frames = 0;
        int ownBoxes = 0;
        int ownBoxesWrappingAtWidth = 0; // with the tolerance
        int ownBoxesWrappingWithoutTolerance = 0;
        int turnedBoxes = 0;
        int mayWrap = 0;
        int wrapping = 0;
        int decidedByTolerance = 0; // frames that may wrap whose lines the tolerance changed
    };

    // Every .cdr drawing in the folder (not its subfolders).
    static Counts ofFolder(const QString &folder);
    // One drawing; false when the reader refuses it.
    static bool addDrawing(const QString &path, Counts &counts);
};

} // namespace tessaly::bench
