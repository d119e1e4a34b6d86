#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "conversion/TMPManager.h"
#include "export/InterruptionWatcher.h"
#include "export/OutputFile.h"
#include "tools/thumbnailer/ThumbnailRenderer.h"
#include "tools/thumbnailer/ThumbnailerCommandLine.h"
#include "tools/thumbnailer/ThumbnailerLimits.h"
#include "tools/thumbnailer/ThumbnailerScratchFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>

using namespace tessaly;

namespace {

enum ExitCode { Success = 0, NoThumbnail = ThumbnailerLimits::ExitStatus, BadArguments = 2 };

void printError(const QString &text)
{
    std::fprintf(stderr, "tessaly-thumbnailer: %s\n", qUtf8Printable(text));
}

// The file appears complete or not at all: file managers read it as soon as
// we exit and cache whatever they find. The name is the file manager's to
// choose, so an older thumbnail there is replaced (a link too, never its
// target).
bool writePng(const QImage &image, const QString &path, QString *error)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        *error = QStringLiteral("cannot encode the PNG");
        return false;
    }
    return OutputFile::writeFile(path, png, ExistingOutput::Replace, nullptr, error);
}

// The reading happens on this very thread, inside libcdr, and cannot be
// cancelled: an interrupted thumbnailer deletes the bitmaps the drawing
// has written so far and a half-written picture, and exits at once.
[[noreturn]] void stopAfter(int signalNumber)
{
    TMPManager::instance()->removeSavedFilesAndStop();
    ThumbnailerScratchFolder::remove();
    OutputFile::removeUnfinishedFiles();
    std::_Exit(InterruptionWatcher::exitStatusFor(signalNumber));
}

} // namespace

int main(int argc, char *argv[])
{
    // Only QtCore is needed to run: pictures are painted by librsvg and
    // encoded by QImage, neither of which needs a display.
    QCoreApplication app(argc, argv);
    const InterruptionWatcher interruption(stopAfter);
    // Not app.arguments(): that loses the bytes of names that are not UTF-8.
    const ThumbnailerCommandLine commandLine =
        ThumbnailerCommandLine::parse(LocalFileName::arguments(argc, argv).mid(1));
    if (!commandLine.isValid()) {
        printError(commandLine.error);
        return BadArguments;
    }
    // What killed programs of ours left (a thumbnailer's folder among them)
    // goes first; then whatever the reading writes goes below a folder of
    // our own, which every way out removes, the limits' signal handlers
    // included.
    ProcessFolder::removeAbandoned();
    ThumbnailerScratchFolder::create();
    const auto removeScratchFolder = qScopeGuard([] { ThumbnailerScratchFolder::remove(); });
    ThumbnailerLimits::apply(commandLine.inputPath, commandLine.memoryLimitMegabytes, commandLine.timeLimitSeconds,
                             commandLine.wallClockLimitSeconds);
    const Thumbnail thumbnail = ThumbnailRenderer(commandLine.longerSide).render(commandLine.inputPath);
    if (!thumbnail.isValid()) {
        printError(
            QStringLiteral("%1: %2").arg(commandLine.inputPath, ThumbnailerLimits::failureText(thumbnail.error)));
        return NoThumbnail;
    }
    ThumbnailerLimits::readingDone();
    QString error;
    if (!writePng(thumbnail.image, commandLine.outputPath, &error)) {
        printError(error);
        return NoThumbnail;
    }
    return Success;
}
