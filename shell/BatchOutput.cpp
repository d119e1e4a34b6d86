/*
 * Answers the batch's questions about formats by asking ExportFormats and FileConverter, and holds
 * the rules for queueing dropped paths and wording the summary; it keeps no state between calls.
 */
#include "shell/BatchOutput.h"

#include <QCoreApplication>
#include <QSet>

namespace tessaly {

QString batchOutputSuffix(BatchOutputFormat format)
{
    return FileConverter::suffix(format);
}

QList<BatchOutputFormat> batchOutputFormats()
{
    return ExportFormats::offeredAt(ExportFormats::Batch);
}

std::optional<BatchOutputFormat> batchOutputFormatFromName(const QString &name)
{
    return ExportFormats::fromName(name, batchOutputFormats());
}

QString batchOutputTitle(BatchOutputFormat format)
{
    const ExportFormats::Format &row = ExportFormats::of(format);
    const QString title = QString::fromUtf8(row.title);
    // The batch has no resolution of its own to ask for: the default's.
    return row.rasterOptions ? QStringLiteral("%1 (%2 dpi)").arg(title).arg(RasterOptions::DefaultDpi) : title;
}

QStringList pathsToQueue(const QStringList &dropped, const QStringList &waiting)
{
    // Starts with the waiting paths and grows with each accepted one, so one lookup catches both
    // kinds of repeat: waiting [a] and dropped [a, b, b] give [b]. Paths are compared as plain
    // text.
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

QString batchSummaryText(int done, int failed, int remaining)
{
    QStringList parts;
    // "0 done" appears only while nothing has failed and work remains: 0, 0, 3 gives "0 done, 3 to
    // go", but 0, 1, 2 gives "1 failed, 2 to go".
    if (done > 0 || (failed == 0 && remaining > 0))
        parts.append(QCoreApplication::translate("BatchOutput", "%1 done").arg(done));
    if (failed > 0)
        parts.append(QCoreApplication::translate("BatchOutput", "%1 failed").arg(failed));
    if (remaining > 0)
        parts.append(QCoreApplication::translate("BatchOutput", "%1 to go").arg(remaining));
    return parts.join(QStringLiteral(", "));
}

} // namespace tessaly
