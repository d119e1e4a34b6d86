#pragma once

#include "export/OutputFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

namespace tessaly {

class OutputTransaction;

// Writes a converted drawing out as an SVG file with its bitmaps beside it.
//
// The converted text refers to its bitmaps by absolute file URLs of the
// temporary files (see TMPManager). The saved text refers to them by bare
// file name instead, and copies of exactly those bitmaps are placed in the
// same folder under the same names, so the saved file stays valid when the
// folder is moved and the temporary files are gone. Only the bitmaps passed
// in are touched: a drawing never carries off bitmaps of other drawings.
//
// Used by the viewer's Save as SVG and by FileConverter (tessaly-convert,
// batch and headless conversion), with the file list of a BitmapRecorder
// that watched the conversion:
//
//   const SVGExporter::Result result =
//       SVGExporter::exportDrawing(conversion.svgData(), recorder.files(), svgPath);
//   for (const SVGExporter::Problem &problem : result.problems)
//       qWarning("error: %s", qUtf8Printable(problem.reason));
//
// Stateless; safe to call from any thread.
class SVGExporter
{
public:
    struct Problem
    {
        QString path;   // the file that could not be written or copied
        QString reason; // what went wrong, naming the file, as the system said it
    };

    struct Result
    {
        bool svgWritten = false;
        QString svgPath; // the name the SVG file got
        QList<Problem> problems;
        // Bitmaps that already lay in the SVG file's folder (a save into the
        // temporary folder itself), so no copy was made: they now belong to
        // the saved drawing, and whoever deletes the conversion's temporary
        // bitmaps must spare these.
        QList<QUrl> keptInPlace;
        // The SVG file's name was taken (or protected) and not replaced.
        bool nameRefused = false;
        bool succeeded() const { return svgWritten && problems.isEmpty(); }
    };

    struct Options
    {
        // For the SVG file; the bitmaps, named after their temporary files,
        // are replaced only when the SVG file may be (they are this
        // drawing's own, from an earlier save).
        ExistingOutput existing = ExistingOutput::Replace;
        // Where the written files are recorded. Without one, a failed
        // export removes what it wrote itself.
        OutputTransaction *transaction = nullptr;
    };

    // Copies the bitmaps into the SVG file's folder, then writes the SVG
    // file, each file atomically and never through a link. The folder must
    // exist. When any file fails, the SVG file is not written and nothing
    // written stays (see Options::transaction).
    static Result exportDrawing(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles, const QString &svgPath,
                                const Options &options);
    static Result exportDrawing(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles, const QString &svgPath)
    {
        return exportDrawing(xhtml, bitmapFiles, svgPath, Options());
    }

    // The text with every occurrence of one of the bitmaps' URL texts
    // replaced by that bitmap's file name. One pass over the text.
    static QByteArray withRelativeBitmapReferences(const QByteArray &xhtml, const QList<QUrl> &bitmapFiles);

    // The text with every occurrence of a URL text (a key of nameOfURL)
    // replaced by its value. One pass over the text.
    static QByteArray withBitmapReferences(const QByteArray &text, const QHash<QByteArray, QByteArray> &nameOfURL);

    // The spelling of a bitmap's URL in converted text.
    static QByteArray urlText(const QUrl &bitmapFile);
};

} // namespace tessaly
