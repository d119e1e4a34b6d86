/*
 * Takes one drawing from its path to a finished SVG file. It settles the output file and folder
 * first, then has the drawing converted in a child process, exports the text with its bitmaps, and
 * finally deletes the temporary bitmaps. Each early failure returns at once with an error text, so
 * the costly conversion starts only when the output may be written.
 */
#include "conversion/SVGFileConverter.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/IsolatedConversion.h"
#include "conversion/SVGExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace tessaly {

namespace {

QString describe(const QList<SVGExporter::Problem> &problems)
{
    QStringList lines;
    for (const SVGExporter::Problem &problem : problems)
        lines.append(problem.path + QStringLiteral(": ") + problem.reason);
    return lines.join(QStringLiteral("; "));
}

// Deletes the conversion's temporary bitmaps, except those the saved SVG
// file now uses where they are (a save into the temporary folder itself).
void removeTemporaryBitmaps(const QList<QUrl> &bitmaps, const QList<QUrl> &keptInPlace)
{
    const QSet<QUrl> kept(keptInPlace.begin(), keptInPlace.end());
    QList<QUrl> temporary;
    for (const QUrl &bitmap : bitmaps)
        if (!kept.contains(bitmap))
            temporary.append(bitmap);
    BitmapRecorder::removeFiles(temporary);
}

} // namespace

QString SVGFileConverter::outputPathFor(const QString &drawingPath, const QString &outputFolder)
{
    const QFileInfo drawing(drawingPath);
    const QString folder = outputFolder.isEmpty() ? drawing.path() : outputFolder;
    // Only the last suffix is replaced: a.b.cdr becomes a.b.svg. For a bare plan.cdr the folder is
    // ".", and cleanPath() turns ./plan.svg into plan.svg.
    return QDir::cleanPath(QDir(folder).filePath(drawing.completeBaseName() + QStringLiteral(".svg")));
}

SVGFileConverter::Result SVGFileConverter::convert(const QString &drawingPath, const QString &svgPath,
                                                   bool replaceExisting, const IsolatedConversion::Limits &limits)
{
    Result result;
    const QFileInfo svgFile(svgPath);
    if (svgFile.exists() && !replaceExisting) {
        result.outputExisted = true;
        result.error = QStringLiteral("%1 already exists").arg(svgPath);
        return result;
    }
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(svgFile.absolutePath())) {
        result.error = QStringLiteral("cannot create the folder %1").arg(svgFile.absolutePath());
        return result;
    }

    IsolatedConversion conversion(drawingPath, limits, IsolatedConversion::defaultWorkerProgram());
    const IsolatedConversion::Result converted = conversion.run();
    if (!converted.converted()) {
        result.error = converted.error.description;
        // Nothing to clean up here, since run() has already deleted the bitmaps of a failed
        // conversion.
        return result;
    }

    const SVGExporter::Result exported = SVGExporter::exportDrawing(converted.xhtml, converted.bitmapFiles, svgPath);
    // Must follow the export, which copies from these files and finds out which ones to keep. It
    // runs even when the export had problems.
    removeTemporaryBitmaps(converted.bitmapFiles, exported.keptInPlace);
    // One bitmap that could not be copied makes this false although the SVG file may have been
    // written; the page count is set either way.
    result.converted = exported.succeeded();
    result.pageCount = conversion.pageCount();
    result.error = describe(exported.problems);
    return result;
}

} // namespace tessaly
