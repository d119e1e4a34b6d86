#pragma once

#include "export/ArchiveConversion.h"

#include <QString>
#include <QStringList>

namespace tessaly {

// The command line of tessaly-convert: "tessaly-convert [--to FORMAT] [-o
// DIR] [--force|--skip-existing] [--dpi N] [--background white|transparent]
// [--pages LIST] [-j N] [--manifest FILE] [--stored-preview] FILE.cdr...",
// or "--info FILE.cdr...", --help, --version; and the lines the program
// prints for each drawing. The conversion flags are ConversionOptions',
// shared with "tessaly --convert-to"; the formats are ExportFormats'.
//
// Pure but for lineFor (see there); any thread.
class ConverterCommandLine
{
public:
    static constexpr int ExitAllConverted = 0;
    static constexpr int ExitSomeFailed = 1;
    static constexpr int ExitUsage = 2;

    enum class Action {
        Convert,
        Info,    // --info: print what each drawing holds, convert nothing
        Help,    // print helpText()
        Version, // print versionText()
        Usage,   // the command line is wrong: print usageError(), exit ExitUsage
    };

    Action action = Action::Usage;
    QStringList drawings;
    // What ArchiveConversion is to do, but for the manifest, which the
    // program opens (manifestPath) and sets.
    ArchiveConversion::Options options;
    QString manifestPath;         // empty: no --manifest
    bool writeStoredPreviews = false; // --stored-preview
    QString helpText;
    QString error; // for Usage: the reason, without the program's name

    // arguments with the program name first; idealJobs is the --jobs default.
    static ConverterCommandLine parse(const QStringList &arguments, int idealJobs);

    // "tessaly-convert: REASON (see --help)".
    QString usageError() const;
    // "tessaly-convert 1.2.3".
    static QString versionText();

    // What is printed for one finished drawing: "a.cdr -> out/a.svg (1 page)"
    // on standard output, "a.cdr: skipped, out/a.svg exists" too, or the
    // failure and its reason on standard error. For a drawing the reader
    // refused that stores pictures of its pages, the line says how to get
    // them, or, with --stored-preview, writes them first and says where.
    struct Line
    {
        QString text; // ends with a line break
        bool isError = false;
    };
    Line lineFor(const ArchiveConversion::DrawingResult &drawing) const;

    // The parts of lineFor's lines, for the tests.
    // "out/a.svg", or "out/a-1.svg … out/a-3.svg" for several files.
    static QString filesText(const QStringList &paths);
    // "3 pages", or "2 of 3 pages" when --pages chose some.
    static QString pagesText(int pageCount, int writtenPageCount);
    // "; --stored-preview writes it as a-preview-1.png" (them, " …" for several).
    static QString storedPictureHint(const QString &drawing, int pictures);
    // "; its stored pictures were written: A, B", or why they were not.
    static QString storedPicturesWrittenNote(const QStringList &written, const QString &error);
};

} // namespace tessaly
