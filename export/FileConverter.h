#pragma once

#include "conversion/IsolatedConversion.h"
#include "export/OutputFile.h"

#include <QString>

namespace tessaly {

class ConversionWorker;
class OutputRun;

// The file formats a drawing is exported to.
enum class ExportFormat { Pdf, Svg };

// Converts one CorelDRAW file into one output file on disk: the one way
// through "convert, export, clean up bitmaps" for tessaly-convert, the batch
// window and "tessaly --convert-to".
//
// SVG is written the way Save as SVG writes it: the XHTML text with bitmap
// references made relative, and the drawing's own bitmaps copied beside it
// under the same names. PDF gets one vector page per drawing page, each at
// its own size. The output folder is created when missing. Whatever part
// fails, nothing written stays behind, and the conversion's temporary
// bitmaps are deleted before it returns.
//
// Reads the drawing in a child process, so one that crashes or hangs the
// reader fails like any unreadable drawing; the calling thread waits for it
// (IsolatedConversion::cancelAll() stops it). Several threads may convert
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
        IsolatedConversion::Limits limits;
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
        int pageCount = 0;
        QString outputPath; // the file written; empty on failure
        // Refused: the output name was taken (or is one of the run's files).
        bool outputRefused = false;
        QString error; // what went wrong, for a person; empty on success
    };

    // "svg" or "pdf", also the file name suffix.
    static QString suffix(ExportFormat format);

    // Where the output of a drawing goes: NAME.suffix in the output folder,
    // or beside the drawing when no folder is given.
    static QString outputPathFor(const QString &drawingPath, const QString &outputFolder, ExportFormat format);

    static Result convert(const Request &request);
};

} // namespace tessaly
