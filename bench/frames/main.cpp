// tessaly-bench-frames CORPUS: the census of the text frames of every .cdr
// drawing in CORPUS (FrameCensus), as bench/run --only frames prints it.
#include "bench/frames/FrameCensus.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tessaly-bench-frames CORPUS\n");
        return 2;
    }
    const auto counts = tessaly::bench::FrameCensus::ofFolder(arguments[1]);
    std::printf("drawings %d (unreadable %d), text frames %d\n", counts.drawings, counts.unreadable, counts.frames);
    std::printf("their text's own box %d: at their own width %d would wrap with the tolerance, %d without it\n",
                counts.ownBoxes, counts.ownBoxesWrappingAtWidth, counts.ownBoxesWrappingWithoutTolerance);
    std::printf("box of a turned text %d\n", counts.turnedBoxes);
    std::printf("may wrap %d: wrap %d, lines changed by the tolerance %d\n", counts.mayWrap, counts.wrapping,
                counts.decidedByTolerance);
    return 0;
}
