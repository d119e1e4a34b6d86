/*
 * Carries one batch drawing from request to result: the input file is checked, a FileConverter
 * request is filled in, and the outcome is reduced to a success flag, a path and an error text.
 * The wall clock limit is the only state shared between calls, and each job takes its own copy
 * just before converting.
 */
#include "shell/BatchJob.h"

#include "conversion/DrawingFileCheck.h"
#include "conversion/LocalFileName.h"
#include "export/FileConverter.h"

#include <QFileInfo>

#include <atomic>

namespace tessaly {

namespace {

// Written by the main thread before a batch starts, read by its workers.
std::atomic<int> batchWallClockMilliseconds{ConversionLimits().wallClockMilliseconds};

} // namespace

// A job that has already copied its limits keeps the earlier value; the next one to ask gets this
// one.
void setBatchConversionWallClockLimit(int milliseconds)
{
    batchWallClockMilliseconds = milliseconds;
}

ConversionLimits batchConversionLimits()
{
    ConversionLimits limits;
    limits.wallClockMilliseconds = batchWallClockMilliseconds;
    return limits;
}

BatchJobResult runBatchJob(const BatchJobRequest &request)
{
    BatchJobResult result;
    if (const auto problem = DrawingFileCheck::check(request.inputPath); problem != DrawingFileCheck::Problem::None) {
        result.errorText = DrawingFileCheck::description(problem);
        return result;
    }

    FileConverter::Request conversion;
    // Made absolute first, because the output path is derived from it.
    conversion.drawingPath = LocalFileName::absolutePath(request.inputPath);
    conversion.outputPath = FileConverter::outputPathFor(conversion.drawingPath, request.outputFolder, request.format);
    conversion.format = request.format;
    conversion.existing = request.existing;
    conversion.limits = batchConversionLimits();
    conversion.worker = request.worker;
    conversion.run = request.run;
    conversion.raster = request.raster;
    conversion.pages = request.pages;
    const FileConverter::Result converted = FileConverter::convert(conversion);
    result.ok = converted.converted;
    result.outputPath = converted.outputPath;
    result.errorText = converted.error;
    // The hint fits only Refuse, the mode in which --force was not given.
    if (converted.outputRefused && request.existing == ExistingOutput::Refuse)
        result.errorText += QStringLiteral("; use --force to replace it");
    return result;
}

} // namespace tessaly
