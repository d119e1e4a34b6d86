#pragma once

#include "export/ExportFormats.h"
#include "export/PageList.h"

#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace tessaly {

// What lies under a PNG page where the drawing draws nothing.
enum class RasterBackground { White, Transparent };

// How pages become pixels.
struct RasterOptions
{
    static constexpr double DefaultDpi = 150.0;
    static constexpr double MinimumDpi = 1.0;
    static constexpr double MaximumDpi = 2400.0;

    double dpi = DefaultDpi;
    RasterBackground background = RasterBackground::White;
};

// The settings every way of converting drawings shares (tessaly-convert,
// "tessaly --convert-to", the batch window, the viewer's exports), and the
// one definition of their command-line flags: -o/--outdir, --force, --dpi,
// --background and --pages, plus the format option under each program's own name
// ("--to", "--convert-to"). Both programs' parsers get the flags from here,
// so their spelling, defaults and checks cannot drift apart.
class ConversionOptions
{
public:
    ExportFormat format = ExportFormat::Svg;
    QString outputFolder;         // empty: beside each drawing
    bool replaceExisting = false; // --force
    RasterOptions raster;
    PageList pages; // --pages; every page unless given

    static std::optional<RasterBackground> backgroundFromName(const QString &name);
    // "svg|pdf|png".
    static QString formatList(const QList<ExportFormat> &formats);

    // The flags in a usage line, as addOptions defines them:
    // "--convert-to pdf|svg|png [-o|--outdir DIR] [--force] [--dpi N] ...".
    static QString synopsis(const QString &formatOption, const QList<ExportFormat> &formats);

    // Adds the format option (named formatOption, its value FORMAT), -o and
    // --outdir, --force, --dpi, --background and --pages to the parser.
    static void addOptions(QCommandLineParser &parser, const QString &formatOption, const QList<ExportFormat> &formats,
                           ExportFormat defaultFormat);
    // Reads what addOptions added from a parsed command line; nothing, with
    // the reason for a person in *errorText, when a value is wrong.
    static std::optional<ConversionOptions> fromParser(const QCommandLineParser &parser, const QString &formatOption,
                                                       const QList<ExportFormat> &formats, ExportFormat defaultFormat,
                                                       QString *errorText);
};

} // namespace tessaly
