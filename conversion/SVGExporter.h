#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace tessaly {

// Writes a converted drawing out as an SVG file with its bitmaps beside it.
//
// The converted text refers to its bitmaps by absolute file URLs of the
// temporary files (see TMPManager). The saved text refers to them by bare
// file name instead, and copies of exactly those bitmaps are placed in the
// same folder under the same names, so the saved file stays valid when the
// folder is moved and the temporary files are gone. Only the bitmaps passed
// in are touched: a drawing never carries off bitmaps of other drawings.
//
// Used by the viewer's Save as SVG, the batch converter and tessaly-convert,
// with the file list of a BitmapRecorder that watched the conversion:
//
//   const SVGExporter::Result result =
//       SVGExporter::exportDrawing(conversion.svgData(), recorder.files(), svgPath);
//   for (const SVGExporter::Problem &problem : result.problems)
//       qWarning("error: %s", qUtf8Printable(problem.path + ": " + problem.reason));
//
// Stateless; safe to call from any thread.
class SVGExporter
{
public:
    struct Problem
    {
        QString path;   // the file that could not be written or copied
        QString reason; // why, as the system said it
    };

    struct Result
    {
        bool svgWritten = false;
        QList<Problem> problems;
        // Bitmaps that already lay in the SVG file's folder (a save into the
        // temporary folder itself), so no copy was made: they now belong to
        // the saved drawing, and whoever deletes the conversion's temporary
        // bitmaps must spare these.
        QList<QUrl> keptInPlace;
        bool succeeded() const { return svgWritten && problems.isEmpty(); }
    };

    // Copies the bitmaps into the SVG file's folder (replacing files of the
    // same name: they are this drawing's own, from an earlier save), then
    // writes the SVG file atomically. The folder must exist. A bitmap that
    // cannot be copied is reported and the others still go; the SVG file is
    // written even then, because its text does not depend on the copies.
    static Result exportDrawing(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles, const QString &svgPath);

    // The text with every occurrence of one of the bitmaps' URL texts
    // replaced by that bitmap's file name. One pass over the text.
    static QByteArray withRelativeBitmapReferences(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles);

    // The spelling of a bitmap's URL in converted text.
    static QByteArray urlText(const QUrl &bitmapFile);
};

} // namespace tessaly
