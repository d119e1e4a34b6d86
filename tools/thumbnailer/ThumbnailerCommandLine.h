#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The command line of the thumbnailer, as file managers run it:
// "tessaly-thumbnailer -s SIZE INPUT OUTPUT". INPUT is a path or a file URL
// (some file managers pass %u); OUTPUT is a path. Paths and URLs may name
// files whose names are not UTF-8 (LocalFileName). Options before -s lower
// or raise the limits the drawing is read under:
// --memory-limit=MB (address space), --time-limit=SECONDS (processor time)
// and --wall-clock-limit=SECONDS (real time, which also ends a read that
// blocks and so uses no processor time).
//
// Pure; any thread.
class ThumbnailerCommandLine
{
public:
    // A normal drawing, the corpus's largest included, needs a fraction of
    // these; a hostile one meets them within seconds.
    static constexpr int DefaultMemoryLimitMegabytes = 2048;
    static constexpr int DefaultTimeLimitSeconds = 30;
    // Twice the processor time: a loaded machine may give the reader half.
    static constexpr int DefaultWallClockLimitSeconds = 60;

    int longerSide = 0;
    QString inputPath;
    QString outputPath;
    int memoryLimitMegabytes = DefaultMemoryLimitMegabytes;
    int timeLimitSeconds = DefaultTimeLimitSeconds;
    int wallClockLimitSeconds = DefaultWallClockLimitSeconds;
    QString error; // set when the arguments cannot be used

    bool isValid() const { return error.isEmpty(); }

    // arguments without the program name.
    static ThumbnailerCommandLine parse(const QStringList &arguments);

    static QString usage();
};

} // namespace tessaly
