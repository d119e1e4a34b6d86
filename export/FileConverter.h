#pragma once

#include "worker/ConversionResult.h"
#include "export/ConversionOptions.h"
#include "export/OutputFile.h"
#include "export/PageList.h"

#include <QString>
#include <QStringList>

namespace tessaly {

class ConversionWorker;
class OutputRun;

// Converts one CorelDRAW file into its output files on disk: the one way
// through "convert, export, clean up bitmaps" for tessaly-convert, the batch
// window and "tessaly --convert-to".
//
// The files are written by DrawingWriter: SVG as one standalone file per
// page with its bitmaps beside them as PNG, PNG as one picture per page,
// PDF as one vector page per drawing page at its own size, XHTML as the
// viewer's page. The output folder is created when missing. Whatever part
// fails, nothing written stays behind, and the conversion's temporary
// bitmaps are deleted before it returns.
//
// A drawing whose pages read blank while CorelDRAW's own pictures of them
// show a drawing is not passed off as converted: it fails as one the reader
// cannot read in full, and nothing is written.
//
// Reads the drawing in a child process, so one that crashes or hangs the
// reader fails like any unreadable drawing, and paints PNG and PDF pages in
// one under the same limits (the request's worker, or one of its own); the calling thread waits for it
// (ConversionWorker::cancelAll() stops it). Several threads may convert
// different files at once.
class FileConverter
{
public:
    struct Request
    {
        QString drawingPath;
        QString outputPath; // the name wanted
        ExportFormat format = ExportFormat::Svg;
        ExistingOutput existing = ExistingOutput::Refuse;
        RasterOptions raster; // for PNG
        PageList pages;       // which pages (--pages); every page unless given
        ConversionLimits limits;
        // The run this conversion is part of: its drawings and outputs are
        // never replaced. May be null.
        OutputRun *run = nullptr;
        // A long-lived worker of the calling thread to read the drawing in,
        // under its own limits (then `limits` is not used); null for a
        // worker of its own.
        ConversionWorker *worker = nullptr;
    };

    struct Result
    {
        bool converted = false;
        int pageCount = 0;        // the drawing's
        int writtenPageCount = 0; // those written (--pages)
        QString outputPath;       // the first file written; empty on failure
        QStringList outputPaths;  // every page file (one for PDF, XHTML)
        // Refused: the output name was taken (or is one of the run's files).
        bool outputRefused = false;
        QString error; // what went wrong, for a person; empty on success
        // The reader refused a CorelDRAW file, or read pages of it blank
        // that its stored pictures show drawn (StoredPicturePages): the
        // stored pictures are all there is of it (--stored-preview).
        bool unreadableDrawing = false;
        // What the reader learnt of the drawing (DrawingFacts), read or not.
        DrawingFacts facts;
    };

    // The format's file name suffix ("svg"), from ExportFormats.
    static QString suffix(ExportFormat format);

    // Where the output of a drawing goes: NAME.suffix in the output folder,
    // or beside the drawing when no folder is given.
    static QString outputPathFor(const QString &drawingPath, const QString &outputFolder, ExportFormat format);

    static Result convert(const Request &request);
};

} // namespace tessaly
