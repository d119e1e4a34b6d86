#pragma once

#include <QString>
#include <QtGlobal>

namespace tessaly::bench {

// What one process measures, one drawing after another.
enum class CaseKind {
    Floor,  // libcdr's parse into a drawing interface that does nothing
    Ours,   // the whole conversion: parse, page writing, bitmap files, XHTML
    Export, // Save as SVG of an already converted drawing
    Png,    // the first page of an already converted drawing as a PNG at 150 dpi
};

struct CaseResult
{
    bool ok = false;
    qint64 cpuNanoseconds = 0;
    qint64 outputBytes = 0; // the XHTML text (Ours, Export), the picture (Png); 0 for Floor
};

bool caseKindFromName(const QString &name, CaseKind *kind);

// Runs one case on one drawing. Under callgrind only the measured work is
// counted: the counters are zeroed right before it and dumped right after it
// under the name `dumpName`. Temporary bitmaps are deleted after the dump.
CaseResult runCase(CaseKind kind, const QString &drawingPath, const char *dumpName);

// The process's peak resident memory so far, in kilobytes.
qint64 peakResidentKilobytes();

} // namespace tessaly::bench
