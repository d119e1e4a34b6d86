/*
 * Builds the path offered for an export from the remembered folder and the drawing's name, and
 * records the folder of a written export for the next suggestion.
 */
#include "document/ExportLocation.h"

#include "conversion/DrawingFileCheck.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QFileInfo>

namespace tessaly {

QString ExportLocation::suggestedPath(const QString &drawingPath, const QString &suffix)
{
    const QFileInfo drawing(drawingPath);
    QString folder = Preferences::lastExportFolder();
    // Checked through our own file check, which reads names that are not UTF-8.
    if (folder.isEmpty() || DrawingFileCheck::check(folder) != DrawingFileCheck::Problem::Folder)
        folder = drawing.path();
    // Only the last extension is replaced: plan.v2.cdr with the suffix pdf gives plan.v2.pdf.
    return QDir(folder).filePath(drawing.completeBaseName() + QLatin1Char('.') + suffix);
}

void ExportLocation::rememberWritten(const QString &writtenPath)
{
    if (!writtenPath.isEmpty())
        Preferences::setLastExportFolder(QFileInfo(writtenPath).path());
}

} // namespace tessaly
