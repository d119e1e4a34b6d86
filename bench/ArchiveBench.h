#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::bench {

struct ArchiveBenchOptions
{
    QString convertProgram;        // tessaly-convert
    QString bareParseProgram;      // tessaly-bench-bare-parse
    QString sampleDrawing;         // a small built-in sample, for the one-shot case
    QStringList archive;           // public drawings, for the archive cases
    QString repeatedBitmaps;       // a drawing of a dozen bitmaps, some used two or three times
    bool countInstructions = true; // callgrind for the archive's cost, else processor time
    int oneShotRepeats = 15;
};

// tessaly-convert as a whole program against libcdr's parse alone in a
// bare process: (a) one small drawing, processor time of the program and
// its worker against the bare process, target <= 1.5 (with instructions
// beside it, for information, when counting); (b) the archive in one
// "--jobs 1" call, instructions of every process against the bare parse of
// the same drawings, target <= 1.15; (c) the archive to PDF, wall time
// with "--jobs 2" and "--jobs 4" against "--jobs 1", targets <= 0.55 and
// <= 0.30 (on at least 4 cores: pin them with taskset for a fair figure);
// (d) the drawing of repeated bitmaps to SVG, processor time of the
// program and its worker against the bare process, target <= 1.4. Prints
// one row each; returns whether every target held (false also when
// measuring failed).
bool runArchiveBenchmarks(const ArchiveBenchOptions &options);

} // namespace tessaly::bench
