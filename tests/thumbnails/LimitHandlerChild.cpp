// A thumbnailer stopped by a limit at the worst moment: its scratch folder
// made and its limits in force as the program does it, one bitmap saved
// through the bitmap store and one file half written beside it, and then
// the signal the limit sends (given by number). The limit's handler must
// remove both before it exits; the test looks at the temporary folder.
#include "conversion/TMPManager.h"
#include "tools/thumbnailer/ThumbnailerLimits.h"
#include "tools/thumbnailer/ThumbnailerScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int signalNumber = std::atoi(argv[1]);
    if (!tessaly::ThumbnailerScratchFolder::create())
        return 3;
    tessaly::ThumbnailerLimits::apply(QStringLiteral("drawing.cdr"), 2048, 30, 60);
    const unsigned char bitmap[] = {'B', 'M', 0, 0, 0, 0};
    if (tessaly::TMPManager::instance()->saveBitmap(bitmap, sizeof bitmap).isNull())
        return 4;
    QFile half(QDir(QDir::tempPath()).filePath(QStringLiteral("half-written.bmp.tmp")));
    if (!half.open(QIODevice::WriteOnly) || half.write("BM") != 2 || !half.flush())
        return 5;
    std::raise(signalNumber);
    return 6; // the handler did not end the process
}
