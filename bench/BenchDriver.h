#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::bench {

struct BenchOptions
{
    QString program;               // this program, run again as the measuring child
    QString viewerProgram;         // the viewer benchmark; empty to leave it out
    QString convertProgram;        // tessaly-convert, for the archive part
    QString bareParseProgram;      // tessaly-bench-bare-parse, the archive part's floor
    int archiveSize = 200;         // public drawings in the archive part
    QString samplesDirectory;      // generated samples (*.cdr); may not exist
    QString corpusDirectory;       // public drawings (*.cdr); may not exist
    bool countInstructions = true; // callgrind for the ratios, else processor time
    int largestCountedScale = 100; // stress drawings above use processor time
    // Which parts to measure: samples, corpus, paths, bitmap, export, png,
    // viewer, archive. Empty for all of them.
    QStringList parts;
};

// Generates the stress drawings, measures every case side by side with the
// floor and prints the tables. Returns 0 when every target holds, 1 when
// one does not, 2 when the measuring itself failed.
int runBenchmarks(const BenchOptions &options);

} // namespace tessaly::bench
