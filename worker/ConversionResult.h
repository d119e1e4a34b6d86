#pragma once

#include "conversion/CDR2SVG.h"
#include "conversion/ConversionError.h"
#include "worker/ConversionLimits.h"
#include "conversion/DrawingFacts.h"
#include "conversion/SharedBitmap.h"
#include "worker/WorkerProtocol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>

namespace tessaly {

// What reading one drawing in a worker (ConversionWorker::convert) came to,
// for every program that reads: the outcome, the error, the XHTML text with
// its page ranges, the bitmap files the worker wrote into the temporary
// folder (which now belong to the caller: to export, then delete with
// BitmapRecorder::removeFiles) and the facts the reader learnt.
//
// The error says which limit stopped the worker: CDR2SVG::TookTooLongCode
// ("took too long to read: more than 120 s"), TooLargeCode (the worker
// reported that memory ran out) or ReaderStoppedCode (the worker died: a
// crash, or memory running out where nothing could report it). A drawing
// libcdr refuses stays "Unsupported file format!". A drawing that did not
// convert has no bitmap files left: they were deleted.
struct ConversionResult
{
    enum class Outcome {
        NotRun,
        Converted,     // the worker converted the drawing
        Refused,       // the worker reported that the drawing cannot be read
        OutOfMemory,   // the worker reported that the drawing needed more memory than allowed
        Crashed,       // the worker died, or stopped without a complete report
        TimedOut,      // the worker ran past the wall-clock limit and was killed
        WorkerMissing, // the worker could not be started
        Cancelled,     // cancel() or cancelAll() stopped it; the worker was killed
    };

    Outcome outcome = Outcome::NotRun;
    ConversionError error;
    QByteArray xhtml;
    QList<CDR2SVG::PageRange> pageRanges;
    // Bitmaps the converted pages refer to, in the temporary folder;
    // those in sharedBitmaps were never written (their URLs name no file).
    QList<QUrl> bitmapFiles;
    // The bytes of the bitmaps a worker handed over in memory
    // (ConversionWorker::convert with Bitmaps::Shared).
    QHash<QUrl, std::shared_ptr<const SharedBitmap>> sharedBitmaps;
    // What the reader learnt of the drawing, converted or refused.
    DrawingFacts facts;

    bool converted() const { return outcome == Outcome::Converted; }

    // A worker that stopped (crashed, timed out, cancelled, missing) under
    // `limits`, with the error that says so.
    static ConversionResult failure(Outcome outcome, const ConversionLimits &limits);
    // A worker's complete report (report.hasResult): the drawing converted,
    // refused or too large. The bitmaps of a drawing that did not convert
    // are deleted.
    static ConversionResult fromReport(WorkerProtocol::Report report, const ConversionLimits &limits);

private:
    static ConversionError errorFor(Outcome outcome, const ConversionLimits &limits);
};

} // namespace tessaly
