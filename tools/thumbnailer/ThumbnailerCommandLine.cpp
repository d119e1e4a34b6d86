/*
 * Turns the program's arguments into either a complete set of settings or an object that carries
 * only an error text. Leading limit options are taken off a copy of the list one by one, and what
 * is left must be exactly -s, the size, the input and the output. The first problem found ends the
 * parse through invalid(), so a caller checks isValid() before it uses any other field.
 */
#include "tools/thumbnailer/ThumbnailerCommandLine.h"

#include "conversion/LocalFileName.h"
#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <QUrl>

namespace tessaly {

namespace {

// The other fields keep their defaults, so longerSide is 0 and both paths are empty.
ThumbnailerCommandLine invalid(const QString &error)
{
    ThumbnailerCommandLine commandLine;
    commandLine.error = error;
    return commandLine;
}

// A path stays a path; a file URL becomes its path. Other URLs name files
// this program cannot open itself, so they are refused rather than guessed at.
QString localPathOf(const QString &argument, QString *error)
{
    // "FILE:/a.cdr" counts as a URL, "a:b.cdr" stays a path. A plain path that contains "://" is
    // treated as a URL too.
    if (!argument.contains(QLatin1String("://")) && !argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return argument;
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty()) {
        *error = QStringLiteral("Not a local file: %1").arg(argument);
        // An empty path alone does not signal failure; the caller tests the error text.
        return QString();
    }
    // The escapes are the name's bytes, which need not be UTF-8.
    const QByteArray escapedPath = url.path(QUrl::FullyEncoded).toLatin1();
    // "%E9" becomes the single byte 0xE9 here, which decoding as UTF-8 would lose.
    return LocalFileName::decode(QByteArray::fromPercentEncoding(escapedPath));
}

// "--NAME=NUMBER" with a whole number from 1 to `maximum`; false when the
// argument is not this option.
bool readLimitOption(const QString &argument, QLatin1String name, int maximum, int *value, QString *error)
{
    const QString prefix = QStringLiteral("--%1=").arg(name);
    if (!argument.startsWith(prefix))
        return false;
    bool isNumber = false;
    const int number = argument.mid(prefix.size()).toInt(&isNumber);
    // An empty value, "1.5" and a number too large for int all fail toInt(). The user's text is
    // filled in last, so a "%1" inside it is not taken for a placeholder.
    if (!isNumber || number < 1 || number > maximum)
        *error = QStringLiteral("--%1 must be a whole number from 1 to %2, not \"%3\".")
                     .arg(name)
                     .arg(maximum)
                     .arg(argument.mid(prefix.size()));
    else
        *value = number;
    // True even for a bad number: the option was recognised, and the error text tells the caller
    // to stop.
    return true;
}

} // namespace

ThumbnailerCommandLine ThumbnailerCommandLine::parse(const QStringList &allArguments)
{
    constexpr int maximumMegabytes = 1024 * 1024;
    constexpr int maximumSeconds = 24 * 3600;
    int memoryLimitMegabytes = DefaultMemoryLimitMegabytes;
    int timeLimitSeconds = DefaultTimeLimitSeconds;
    int wallClockLimitSeconds = DefaultWallClockLimitSeconds;
    QStringList arguments = allArguments;
    QString error;
    // Options may come in any order, and a repeated one overrides the earlier value. The first
    // argument that is none of them, such as "--time-limit" without "=", ends the loop.
    while (!arguments.isEmpty()
           && (readLimitOption(arguments.first(), QLatin1String("memory-limit"), maximumMegabytes,
                               &memoryLimitMegabytes, &error)
               || readLimitOption(arguments.first(), QLatin1String("time-limit"), maximumSeconds, &timeLimitSeconds,
                                  &error)
               || readLimitOption(arguments.first(), QLatin1String("wall-clock-limit"), maximumSeconds,
                                  &wallClockLimitSeconds, &error))) {
        if (!error.isEmpty())
            return invalid(error);
        arguments.removeFirst();
    }
    // The count is tested first, so at(0) is never read from an empty list. An option placed after
    // -s makes the count wrong and gets the usage text.
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return invalid(usage());
    bool isNumber = false;
    const int longerSide = arguments.at(1).toInt(&isNumber);
    if (!isNumber || !ThumbnailGeometry::isValidLongerSide(longerSide))
        return invalid(QStringLiteral("SIZE must be a whole number from %1 to %2, not \"%3\".")
                           .arg(ThumbnailGeometry::MinimumLongerSide)
                           .arg(ThumbnailGeometry::MaximumLongerSide)
                           .arg(arguments.at(1)));
    // The error is still empty here, because the loop above returns as soon as one is set.
    const QString inputPath = localPathOf(arguments.at(2), &error);
    if (!error.isEmpty())
        return invalid(error);
    const QString &outputPath = arguments.at(3);
    // An empty input argument passes localPathOf() without an error and is caught here.
    if (inputPath.isEmpty() || outputPath.isEmpty())
        return invalid(usage());

    ThumbnailerCommandLine commandLine;
    commandLine.longerSide = longerSide;
    commandLine.inputPath = inputPath;
    commandLine.outputPath = outputPath;
    commandLine.memoryLimitMegabytes = memoryLimitMegabytes;
    commandLine.timeLimitSeconds = timeLimitSeconds;
    commandLine.wallClockLimitSeconds = wallClockLimitSeconds;
    return commandLine;
}

QString ThumbnailerCommandLine::usage()
{
    return QStringLiteral(
               "Usage: tessaly-thumbnailer [--memory-limit=MB] [--time-limit=SECONDS] [--wall-clock-limit=SECONDS]\n"
               "                           -s SIZE INPUT OUTPUT.png\n"
               "Writes a PNG of the first page of the CorelDRAW drawing INPUT (a path or a file URL),\n"
               "its longer side SIZE pixels, on a white background. A drawing that needs more than\n"
               "%1 MB of memory, %2 s of processor time or %3 s in all to read gets no thumbnail.")
        .arg(DefaultMemoryLimitMegabytes)
        .arg(DefaultTimeLimitSeconds)
        .arg(DefaultWallClockLimitSeconds);
}

} // namespace tessaly
