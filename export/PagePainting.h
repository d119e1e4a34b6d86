#pragma once

#include "worker/ConversionResult.h"
#include "worker/WorkerProtocol.h"
#include "export/ConversionOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class ConversionWorker;

// Paints a drawing's pages as PNG pictures or one PDF in a worker process
// (ConversionWorker::paint), never in the program that asked: librsvg and
// cairo then run under the limits the drawing was read under (the wall
// clock, counted for the painting on its own, and the worker's address
// space), a page that needs more fails with the same words as a drawing
// that does, and whatever one drawing leaves in the renderer's caches ends
// with the worker that painted it, which is replaced after any failure.
// The painted bytes come back to the caller, which writes the files
// (DrawingWriter, through OutputFile) as before.
//
//   PagePainting::Job job{ExportFormat::Png, raster, imageFolder, pages, names};
//   const PagePainting::Result painted = PagePainting::paint(job, worker, limits);
//
// The worker's side is answer(), which tessaly-convert-worker and
// tessaly-convert's forked workers install as their painter.
class PagePainting
{
public:
    struct Job
    {
        ExportFormat format = ExportFormat::Png; // Png or Pdf
        RasterOptions raster;                    // for Png
        QString imageFolder;                     // where the pages' bitmaps lie
        QList<QByteArray> pages;                 // standalone SVG pages (PageSvg)
        // The files the pictures are meant for (one a page, or the PDF):
        // only for the renderer's messages.
        QStringList outputNames;
    };

    struct Result
    {
        bool painted = false;
        // One PNG a page, or the one PDF.
        QList<QByteArray> files;
        // Why not, for a person; the page at fault (from 0) or -1.
        QString error;
        int failedPage = -1;
    };

    // Paints in `worker`, or, when it is null, in a worker of its own under
    // `limits` that ends with the painting. Blocking.
    static Result paint(const Job &job, ConversionWorker *worker, const ConversionLimits &limits);

    // In the worker: the job painted here (WorkerService::Painter).
    static WorkerProtocol::Painted answer(const QByteArray &job);

    static QByteArray encode(const Job &job);
    static bool decode(const QByteArray &bytes, Job *job);
};

} // namespace tessaly
