#pragma once

#include "worker/ConversionPool.h"
#include "worker/ConversionWorker.h"
#include "export/FileConverter.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class RunManifest;

// Converts a whole list of drawings, as tessaly-convert does: several at a
// time (ConversionPool, one long-lived worker per job), each into its output
// file by FileConverter, reported one drawing at a time in the order given.
//
// - Drawings whose output file (for one file per page: the first page's)
//   is there before the run starts are skipped
//   when skipExisting is set (a rerun converts only what is missing); a
//   file that is one of the drawings themselves does not count.
// - Two drawings with one output name are converted one after the other,
//   in the order given, so the first one gets the name as it would in a
//   run of one job.
// - With several jobs the heaviest drawings (DrawingWeight) start first
//   (and skipped drawings before them), so the run does not end waiting
//   for a long drawing that started last; the lines stay in the order
//   given.
// - Each finished drawing goes into the manifest when there is one, in the
//   order they finish.
// - After ConversionWorker::cancelAll() no drawing starts; the ones under
//   way fail and leave nothing (FileConverter), and reporting stops at the
//   first drawing that did not finish.
class ArchiveConversion
{
public:
    struct Options
    {
        QString outputFolder; // empty: beside each drawing
        ExportFormat format = ExportFormat::Svg;
        RasterOptions raster; // for PNG
        PageList pages;       // every page unless given
        ExistingOutput existing = ExistingOutput::Refuse;
        bool skipExisting = false;
        int jobs = 1;
        ConversionWorker::Settings worker;
        RunManifest *manifest = nullptr; // may be null
    };

    enum class Status { Converted, Failed, Skipped };

    struct DrawingResult
    {
        QString drawing; // as given
        Status status = Status::Failed;
        FileConverter::Result result; // for a skipped drawing, outputPath is the file that exists
        qint64 milliseconds = 0;
    };

    struct Summary
    {
        int converted = 0;
        int failed = 0;
        int skipped = 0;
        bool cancelled = false;
        QString manifestError; // the first line that could not be written
    };

    explicit ArchiveConversion(Options options);

    // Forks the run's first workers now (ConversionPool::forkWorkers), for
    // a program that is about to start threads of its own.
    void forkWorkers(int drawings) { m_pool.forkWorkers(drawings); }

    // Converts every drawing; report() is called on the calling thread for
    // each drawing in the order given.
    Summary run(const QStringList &drawings, const std::function<void(const DrawingResult &)> &report);

    // Worker processes started so far.
    int workerStarts() const { return m_pool.workerStarts(); }

    // The indices of the last run's drawings in the order they started
    // (ConversionPool::lastStarts).
    QList<int> lastStarts() const { return m_pool.lastStarts(); }

    // "3 converted, 1 failed" (", 2 skipped" when any were).
    static QString summaryText(const Summary &summary);

private:
    Options m_options;
    ConversionPool m_pool;
};

} // namespace tessaly
