/*
 * Registers the conversion flags on a command-line parser and turns the parsed values into a
 * ConversionOptions. A program calls addOptions, lets the parser process its arguments, then calls
 * fromParser with the same formatOption, formats and default format; otherwise the help text and
 * the accepted values disagree. fromParser stops at the first wrong value and checks last whether
 * the raster flags fit the chosen format. The name constants below are shared by the usage line,
 * the registration and the reading.
 */
#include "export/ConversionOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace tessaly {

namespace {

// These strings are built during static initialisation, so initialisers of globals in other source
// files must not call functions that use them.
const QString outdirOption = QStringLiteral("outdir");
const QString forceOption = QStringLiteral("force");
const QString dpiOption = QStringLiteral("dpi");
const QString backgroundOption = QStringLiteral("background");
const QString pagesOption = QStringLiteral("pages");

// Up to six significant digits without trailing zeros: 150.0 becomes "150" and 72.5 stays "72.5".
QString dpiText(double dpi)
{
    return QString::number(dpi, 'g', 6);
}

} // namespace

// Upper and lower case are alike, but the whole word must match; an empty or shortened name gives
// nothing.
std::optional<RasterBackground> ConversionOptions::backgroundFromName(const QString &name)
{
    if (name.compare(QStringLiteral("white"), Qt::CaseInsensitive) == 0)
        return RasterBackground::White;
    if (name.compare(QStringLiteral("transparent"), Qt::CaseInsensitive) == 0)
        return RasterBackground::Transparent;
    return std::nullopt;
}

QString ConversionOptions::formatList(const QList<ExportFormat> &formats)
{
    QStringList names;
    for (const ExportFormat format : formats)
        names.append(ExportFormats::name(format));
    return names.join(QLatin1Char('|'));
}

QString ConversionOptions::synopsis(const QString &formatOption, const QList<ExportFormat> &formats)
{
    // All seven arguments are replaced in one pass, so a percent sign inside one of them is not
    // taken for a placeholder. With "to" and the formats svg and pdf the line begins "--to svg|pdf
    // [-o|--outdir DIR]".
    return QStringLiteral("--%1 %2 [-o|--%3 DIR] [--%4] [--%5 N] [--%6 white|transparent] [--%7 LIST]")
        .arg(formatOption, formatList(formats), outdirOption, forceOption, dpiOption, backgroundOption, pagesOption);
}

// Defaults appear only in the help texts and are not given to the parser; fromParser takes them
// from the members' initial values and its defaultFormat argument.
void ConversionOptions::addOptions(QCommandLineParser &parser, const QString &formatOption,
                                   const QList<ExportFormat> &formats, ExportFormat defaultFormat)
{
    parser.addOption(QCommandLineOption(
        formatOption,
        QStringLiteral("Write <FORMAT>: %1 (default %2).").arg(formatList(formats), ExportFormats::name(defaultFormat)),
        QStringLiteral("FORMAT")));
    // Three names for one option: fromParser asks for outdirOption and gets the value whichever
    // name was typed.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("o"), outdirOption, QStringLiteral("output")},
                                        QStringLiteral("Write the files into <DIR> (created when missing)."),
                                        QStringLiteral("DIR")));
    parser.addOption(
        QCommandLineOption(forceOption, QStringLiteral("Replace existing files (and links at their names).")));
    parser.addOption(QCommandLineOption(
        dpiOption,
        QStringLiteral("PNG resolution in dots per inch (default %1).").arg(dpiText(RasterOptions::DefaultDpi)),
        QStringLiteral("N")));
    parser.addOption(QCommandLineOption(backgroundOption,
                                        QStringLiteral("PNG background: white (default) or transparent."),
                                        QStringLiteral("white|transparent")));
    parser.addOption(QCommandLineOption(
        pagesOption,
        QStringLiteral("Write only the pages in <LIST>, such as 1,3-5 or 7- (files keep the page numbers)."),
        QStringLiteral("LIST")));
}

std::optional<ConversionOptions> ConversionOptions::fromParser(const QCommandLineParser &parser,
                                                               const QString &formatOption,
                                                               const QList<ExportFormat> &formats,
                                                               ExportFormat defaultFormat, QString *errorText)
{
    ConversionOptions options;
    options.format = defaultFormat;
    if (parser.isSet(formatOption)) {
        const QString name = parser.value(formatOption);
        // Looked up among the given formats only, so a program accepts just those it lists.
        const std::optional<ExportFormat> format = ExportFormats::fromName(name, formats);
        if (!format) {
            *errorText = QStringLiteral("Unknown output format \"%1\": use %2")
                             .arg(name, formatList(formats).replace(QLatin1Char('|'), QStringLiteral(", ")));
            return std::nullopt;
        }
        options.format = *format;
    }
    options.outputFolder = parser.value(outdirOption);
    options.replaceExisting = parser.isSet(forceOption);
    if (parser.isSet(dpiOption)) {
        bool isNumber = false;
        const double dpi = parser.value(dpiOption).toDouble(&isNumber);
        if (!isNumber || !(dpi >= RasterOptions::MinimumDpi && dpi <= RasterOptions::MaximumDpi)) {
            *errorText = QStringLiteral("--dpi %1: give a resolution from %2 to %3 dots per inch")
                             .arg(parser.value(dpiOption), dpiText(RasterOptions::MinimumDpi),
                                  dpiText(RasterOptions::MaximumDpi));
            return std::nullopt;
        }
        options.raster.dpi = dpi;
    }
    if (parser.isSet(backgroundOption)) {
        const std::optional<RasterBackground> background = backgroundFromName(parser.value(backgroundOption));
        if (!background) {
            *errorText =
                QStringLiteral("--background %1: use white or transparent").arg(parser.value(backgroundOption));
            return std::nullopt;
        }
        options.raster.background = *background;
    }
    if (parser.isSet(pagesOption)) {
        QString reason;
        // The drawing's page count is not known yet; DrawingWriter matches the list against it
        // later.
        const std::optional<PageList> pages = PageList::parse(parser.value(pagesOption), &reason);
        if (!pages) {
            *errorText = QStringLiteral("--pages %1: %2").arg(parser.value(pagesOption), reason);
            return std::nullopt;
        }
        options.pages = *pages;
    }
    // Tests whether the flags were given, not their values: "--dpi 150" with SVG output is refused
    // although 150 is the default. It has to follow the reading of the format.
    const bool rasterFlagGiven = parser.isSet(dpiOption) || parser.isSet(backgroundOption);
    if (rasterFlagGiven && !ExportFormats::of(options.format).rasterOptions) {
        *errorText = QStringLiteral("--dpi and --background apply to PNG output only");
        return std::nullopt;
    }
    return options;
}

} // namespace tessaly
