#pragma once

#include "export/OutputFile.h"
#include "shell/BatchOutput.h"
#include "worker/ConversionLimits.h"

#include <QString>

namespace tessaly {

class ConversionWorker;
class OutputRun;

// One drawing of a batch: what to convert and where the result goes.
struct BatchJobRequest
{
    QString inputPath;
    BatchOutputFormat format = BatchOutputFormat::Pdf;
    QString outputFolder; // empty: beside the drawing (created when missing)
    // The batch window never replaces a file; "--convert-to" refuses one
    // unless --force is given.
    ExistingOutput existing = ExistingOutput::NextFreeName;
    OutputRun *run = nullptr; // the batch's drawings and outputs, never replaced
    RasterOptions raster;     // for PNG
    PageList pages;           // every page unless given ("--convert-to --pages")
    // The batch's worker, kept from drawing to drawing by the thread that
    // runs the jobs, under batchConversionLimits(); null: one of the
    // drawing's own.
    ConversionWorker *worker = nullptr;
};

// What came of it: the file written, or why nothing was.
struct BatchJobResult
{
    bool ok = false;
    QString outputPath;
    QString errorText;
};

// Converts one drawing and writes it as PDF (one vector page per drawing
// page, each at its own size), SVG (one standalone file per page, its
// bitmaps beside them) or PNG (one picture per page) through FileConverter
// and DrawingWriter: an existing
// file is handled as the request says, a failure leaves nothing behind and
// the temporary bitmaps of the conversion are deleted before it returns.
// The drawing is read in a child process, so one that crashes or hangs the
// reader is just an error of its own. Runs on a worker thread; touches no
// widget.
BatchJobResult runBatchJob(const BatchJobRequest &request);

// How long the child process may take over one drawing from now on.
void setBatchConversionWallClockLimit(int milliseconds);
// The limits a batch's drawings are read and painted under now.
ConversionLimits batchConversionLimits();

} // namespace tessaly
