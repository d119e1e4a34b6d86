/*
 * Turns a worker's report, or the way it stopped, into the result a caller gets. A report goes
 * through fromReport(), which moves the drawing's contents out or deletes its bitmaps. A stop
 * without a report goes through failure(), which takes its error from errorFor().
 */
#include "worker/ConversionResult.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ProcessLimits.h"

#include <utility>

namespace tessaly {

ConversionResult ConversionResult::fromReport(WorkerProtocol::Report report, const ConversionLimits &limits)
{
    if (!report.result.converted) {
        // A refused drawing leaves no page that could refer to a bitmap.
        BitmapRecorder::removeFiles(report.bitmaps);
        // Memory running out arrives as an error like any refusal, told apart only by its code. It
        // becomes OutOfMemory, worded from the limits given here, and the report's facts are
        // dropped.
        if (report.result.error.code == CDR2SVG::TooLargeCode)
            return failure(Outcome::OutOfMemory, limits);
        ConversionResult refused;
        refused.outcome = Outcome::Refused;
        refused.error = report.result.error;
        refused.facts = DrawingFacts::fromJson(report.result.facts);
        return refused;
    }
    ConversionResult converted;
    converted.outcome = Outcome::Converted;
    // The report was passed by value, so its large members can be moved out instead of copied.
    converted.xhtml = std::move(report.result.xhtml);
    converted.pageRanges = std::move(report.result.pageRanges);
    converted.bitmapFiles = std::move(report.bitmaps);
    converted.sharedBitmaps = std::move(report.sharedBitmaps);
    converted.facts = DrawingFacts::fromJson(report.result.facts);
    return converted;
}

ConversionResult ConversionResult::failure(Outcome outcome, const ConversionLimits &limits)
{
    ConversionResult result;
    result.outcome = outcome;
    result.error = errorFor(outcome, limits);
    return result;
}

ConversionError ConversionResult::errorFor(Outcome outcome, const ConversionLimits &limits)
{
    ConversionError error;
    error.domain = QString::fromLatin1(CDR2SVG::ErrorDomain);
    // The same derived figure ConversionWorker starts its program with; only the crash text uses
    // it, while the too-large text gets memoryBytes itself.
    const qint64 memoryLimit = ProcessLimits::workerAddressSpace(limits.memoryBytes);
    switch (outcome) {
    case Outcome::TimedOut:
        error.code = CDR2SVG::TookTooLongCode;
        error.description = ProcessLimits::tookTooLongText(limits.wallClockMilliseconds);
        break;
    case Outcome::OutOfMemory:
        error.code = CDR2SVG::TooLargeCode;
        error.description = ProcessLimits::tooLargeText(limits.memoryBytes);
        break;
    case Outcome::Crashed:
        error.code = CDR2SVG::ReaderStoppedCode;
        error.description = ProcessLimits::readerStoppedText(memoryLimit);
        break;
    // An outcome added to the enum without a case here silently gets the unsupported-format error.
    default:
        // Nobody reads a cancelled conversion's error; a missing worker is
        // in the log, and to the user the drawing could not be read.
        error.code = CDR2SVG::UnsupportedFormatCode;
        error.description = QString::fromUtf8(CDR2SVG::UnsupportedFormatText);
        break;
    }
    return error;
}

} // namespace tessaly
