#include "conversion/LocalFileName.h"
#include "tools/thumbnailer/ThumbnailRenderer.h"
#include "tools/thumbnailer/ThumbnailerCommandLine.h"
#include "tools/thumbnailer/ThumbnailerLimits.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

using namespace tessaly;

namespace {

enum ExitCode { Success = 0, NoThumbnail = ThumbnailerLimits::ExitStatus, BadArguments = 2 };

void printError(const QString &text)
{
    std::fprintf(stderr, "tessaly-thumbnailer: %s\n", qUtf8Printable(text));
}

// The file appears complete or not at all: file managers read it as soon as
// we exit and cache whatever they find.
bool writePng(const QImage &image, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        *error = QStringLiteral("cannot encode the PNG");
        return false;
    }
    // commit() alone succeeds even when the buffered end of the file could
    // not be written (a full disk), so the flush is checked first.
    if (!file.flush() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only QtCore is needed to run: pictures are painted by librsvg and
    // encoded by QImage, neither of which needs a display.
    QCoreApplication app(argc, argv);
    // Not app.arguments(): that loses the bytes of names that are not UTF-8.
    const ThumbnailerCommandLine commandLine = ThumbnailerCommandLine::parse(LocalFileName::arguments(argc, argv).mid(1));
    if (!commandLine.isValid()) {
        printError(commandLine.error);
        return BadArguments;
    }
    ThumbnailerLimits::apply(commandLine.inputPath, commandLine.memoryLimitMegabytes, commandLine.timeLimitSeconds);
    const Thumbnail thumbnail = ThumbnailRenderer(commandLine.longerSide).render(commandLine.inputPath);
    if (!thumbnail.isValid()) {
        printError(QStringLiteral("%1: %2").arg(commandLine.inputPath, ThumbnailerLimits::failureText(thumbnail.error)));
        return NoThumbnail;
    }
    ThumbnailerLimits::readingDone();
    QString error;
    if (!writePng(thumbnail.image, commandLine.outputPath, &error)) {
        printError(QStringLiteral("%1: %2").arg(commandLine.outputPath, error));
        return NoThumbnail;
    }
    return Success;
}
