#include "tools/thumbnailer/ThumbnailerCommandLine.h"

#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <QUrl>

namespace tessaly {

namespace {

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
    if (!argument.contains(QLatin1String("://")) && !argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return argument;
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty()) {
        *error = QStringLiteral("Not a local file: %1").arg(argument);
        return QString();
    }
    return url.toLocalFile();
}

} // namespace

ThumbnailerCommandLine ThumbnailerCommandLine::parse(const QStringList &arguments)
{
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return invalid(usage());
    bool isNumber = false;
    const int longerSide = arguments.at(1).toInt(&isNumber);
    if (!isNumber || !ThumbnailGeometry::isValidLongerSide(longerSide))
        return invalid(QStringLiteral("SIZE must be a whole number from %1 to %2, not \"%3\".")
                           .arg(ThumbnailGeometry::MinimumLongerSide)
                           .arg(ThumbnailGeometry::MaximumLongerSide)
                           .arg(arguments.at(1)));
    QString error;
    const QString inputPath = localPathOf(arguments.at(2), &error);
    if (!error.isEmpty())
        return invalid(error);
    const QString &outputPath = arguments.at(3);
    if (inputPath.isEmpty() || outputPath.isEmpty())
        return invalid(usage());

    ThumbnailerCommandLine commandLine;
    commandLine.longerSide = longerSide;
    commandLine.inputPath = inputPath;
    commandLine.outputPath = outputPath;
    return commandLine;
}

QString ThumbnailerCommandLine::usage()
{
    return QStringLiteral("Usage: tessaly-thumbnailer -s SIZE INPUT OUTPUT.png\n"
                          "Writes a PNG of the first page of the CorelDRAW drawing INPUT (a path or a file URL),\n"
                          "its longer side SIZE pixels, on a white background.");
}

} // namespace tessaly
