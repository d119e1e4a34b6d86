#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// The command line of the thumbnailer, as file managers run it:
// "tessaly-thumbnailer -s SIZE INPUT OUTPUT". INPUT is a path or a file URL
// (some file managers pass %u); OUTPUT is a path.
//
// Pure; any thread.
class ThumbnailerCommandLine
{
public:
    int longerSide = 0;
    QString inputPath;
    QString outputPath;
    QString error;          // set when the arguments cannot be used

    bool isValid() const { return error.isEmpty(); }

    // arguments without the program name.
    static ThumbnailerCommandLine parse(const QStringList &arguments);

    static QString usage();
};

} // namespace tessaly
