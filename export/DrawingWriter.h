#pragma once

#include "conversion/CDR2SVG.h"
#include "worker/ConversionResult.h"
#include "export/ConversionOptions.h"
#include "export/OutputFile.h"
#include "export/PageList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessaly {

class ConversionWorker;
class OutputTransaction;

// A drawing as the conversion left it: the XHTML text with every page, where
// each page lies in it, and the temporary bitmap files the pages refer to
// by absolute file URL.
struct ConvertedDrawing
{
    QByteArray xhtml;
    QList<CDR2SVG::PageRange> pageRanges;
    QList<QUrl> bitmapFiles;
    // Those of the bitmaps that were handed over in memory (their URLs name
    // no file); the others are read from their files.
    QHash<QUrl, std::shared_ptr<const SharedBitmap>> sharedBitmaps = {};
};

// Writes a converted drawing in one of the export formats, under the names
// OutputNames gives, every file through OutputFile and recorded in one
// OutputTransaction: the one routine behind tessaly-convert, "tessaly
// --convert-to", the batch window and the viewer's Save and Export. What
// each format writes is its writer's part (its row in ExportFormats,
// FormatWriters): here are the pages chosen, the bitmaps made PNG, the
// painting and the names.
//
// Existing names are handled as the target says for every file of the
// export: Refuse fails when any of them is taken, Replace replaces them all
// (never a file of the transaction's run), NextFreeName numbers the name the
// files derive from ("NAME (2)-1.svg", "NAME (2)-image-1.png") until all of
// them are free. Bitmaps go first and the pages last; when any file fails,
// the transaction removes what was written when it ends.
//
// PNG and PDF pages are painted before any file is written, in a worker
// process under the drawing's limits (PagePainting): the target's painter,
// or one of the export's own.
//
// Stateless; any thread.
class DrawingWriter
{
public:
    struct Target
    {
        ExportFormat format = ExportFormat::Svg;
        QString path; // NAME.ext: the name the files derive from
        ExistingOutput existing = ExistingOutput::Refuse;
        RasterOptions raster; // for png
        // Where png and pdf pages are painted: a long-lived worker of the
        // calling thread, or null for a worker of the export's own, under
        // `limits`.
        ConversionWorker *painter = nullptr;
        ConversionLimits limits;
        // The pages to write (not for xhtml, which holds every page); page
        // files keep the drawing's page numbers (NAME-3.svg), bitmaps only
        // those the pages use, under their numbers in the whole drawing.
        PageList pages;
    };

    struct Result
    {
        bool written = false;
        // The page files (one for pdf and xhtml) in page order, as written.
        QStringList paths;
        // A name was taken (Refuse) or protected by the run (Replace).
        bool nameRefused = false;
        QString error; // for a person, naming the file; empty on success
    };

    static Result write(const ConvertedDrawing &drawing, const Target &target, OutputTransaction &transaction);

    // Every file write() would write under target.path (the pages, or the
    // one file, then the bitmaps); empty, with the reason in *error, when
    // the pages asked for are not in the drawing.
    static QStringList plannedFiles(const ConvertedDrawing &drawing, const Target &target, QString *error = nullptr);
    // Those of the files that exist now (a link counts, wherever it leads).
    static QStringList existingFiles(const QStringList &files);
};

} // namespace tessaly
