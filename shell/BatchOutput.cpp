#include "shell/BatchOutput.h"

#include "export/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tessaly {

QString batchOutputSuffix(BatchOutputFormat format)
{
    return FileConverter::suffix(format);
}

QList<BatchOutputFormat> batchOutputFormats()
{
    return {BatchOutputFormat::Pdf, BatchOutputFormat::Svg, BatchOutputFormat::Png};
}

std::optional<BatchOutputFormat> batchOutputFormatFromName(const QString &name)
{
    return ConversionOptions::formatFromName(name, batchOutputFormats());
}

QString uniqueOutputPath(const QString &inputPath, const QString &outputFolder, BatchOutputFormat format,
                         const FileExistsTest &exists)
{
    const QFileInfo input(inputPath);
    const QDir folder(outputFolder.isEmpty() ? input.absolutePath() : outputFolder);
    const QString first = folder.filePath(input.completeBaseName() + QLatin1Char('.') + batchOutputSuffix(format));
    QString candidate = first;
    for (int copy = 2; exists(candidate); ++copy)
        candidate = OutputFile::numberedName(first, copy);
    return candidate;
}

QStringList pathsToQueue(const QStringList &dropped, const QStringList &waiting)
{
    QSet<QString> seen(waiting.cbegin(), waiting.cend());
    QStringList fresh;
    for (const QString &path : dropped) {
        if (seen.contains(path))
            continue;
        seen.insert(path);
        fresh.append(path);
    }
    return fresh;
}

QString batchProgressText(int finished, int total)
{
    return QStringLiteral("%1 of %2 done").arg(finished).arg(total);
}

} // namespace tessaly
