/*
 * Keeps one static table with a row for each export format and derives from it what programs show
 * or accept. Lookups go through `of`, which finds a row by its enumeration value; `offeredAt`
 * filters the rows by place flag and puts the place's default first. The text builders take such a
 * list and turn it into a title phrase, a help column or manual entries, and `filledManual`
 * combines them to replace the markers of a manual page. Nothing changes the table once it is
 * built, so the functions share no other state.
 */
#include "export/ExportFormats.h"

#include "export/FormatWriters.h"

#include <QStringList>

#include <algorithm>

namespace tessaly {

namespace {

// The list is built on the first call, which C++ makes safe across threads, and lives until the
// program ends, so references to its rows stay valid. Row order matters: `offeredAt` keeps it
// after the default.
const QList<ExportFormats::Format> &table()
{
    // Rows are filled by position, so they must follow the member order of Format. The five
    // booleans are easy to swap unnoticed: filePerPage, bitmapsBeside, rasterOptions, painted,
    // everyPage. QT_TRANSLATE_NOOP only marks a text for translation and leaves the literal as it
    // is; whoever shows it must look it up under the same context.
    static const QList<ExportFormats::Format> formats{
        {ExportFormat::Svg, "svg", "svg", "SVG",
         "one standalone SVG file per page: DIR/FILE.svg for one page, DIR/FILE-1.svg ... DIR/FILE-N.svg for N "
         "pages, sized in points; the bitmaps go beside them as FILE-image-1.png, ...",
         "One standalone SVG file per page: _DIR_/_FILE_.svg for a drawing of\n"
         "one page, _DIR_/_FILE_-1.svg ... _DIR_/_FILE_-_N_.svg for _N_ pages.\n"
         "Each has an *svg* root element with its namespaces, *width* and\n"
         "*height* in points (*pt*) and a *viewBox*. The drawing's bitmaps go\n"
         "beside them as _FILE_-image-1.png, _FILE_-image-2.png, ... and are\n"
         "referred to by those relative names, so the folder can be moved as a\n"
         "whole.",
         "actionSaveAsSVG", QT_TRANSLATE_NOOP("MainMenu", "Save as &SVG..."),
         QT_TRANSLATE_NOOP("Document", "SVG drawings (*.svg)"), true, true, false, false, false,
         ExportFormats::ConverterProgram | ExportFormats::Batch | ExportFormats::Viewer, &FormatWriters::svg},
        {ExportFormat::Pdf, "pdf", "pdf", "PDF", "DIR/FILE.pdf, one vector page per drawing page at its own size",
         "_DIR_/_FILE_.pdf: one vector page per page of the drawing, each at\n"
         "its own size.",
         "actionSaveAsPDF", QT_TRANSLATE_NOOP("MainMenu", "Save as &PDF..."),
         QT_TRANSLATE_NOOP("Document", "PDF documents (*.pdf)"), false, false, false, true, false,
         ExportFormats::ConverterProgram | ExportFormats::Batch | ExportFormats::Viewer, &FormatWriters::pdf},
        {ExportFormat::Png, "png", "png", "PNG",
         "one picture per page, named as for svg, the page's size at --dpi (150 unless given; each side rounded to "
         "the nearest pixel) on a white or transparent --background",
         "One picture per page, named as for *svg* (_FILE_.png, or _FILE_-1.png and\n"
         "so on). Each side is the page's size in points × _N_ / 72 (*--dpi*),\n"
         "rounded to the nearest whole pixel, halves up. Outlines thinner than\n"
         "a pixel are drawn one pixel wide.",
         "actionExportAsPNG", QT_TRANSLATE_NOOP("MainMenu", "Export as P&NG..."),
         QT_TRANSLATE_NOOP("Document", "PNG pictures (*.png)"), true, false, true, true, false,
         ExportFormats::ConverterProgram | ExportFormats::Batch | ExportFormats::Viewer, &FormatWriters::png},
        {ExportFormat::Xhtml, "xhtml", "xhtml", "XHTML",
         "DIR/FILE.xhtml, every page inline as the viewer shows it, with the bitmaps beside it as for svg",
         "_DIR_/_FILE_.xhtml: every page inline, one below the other, as the\n"
         "viewer shows them, with the bitmaps beside it as for *svg*.",
         nullptr, nullptr, nullptr, false, true, false, false, true, ExportFormats::ConverterProgram,
         &FormatWriters::xhtml},
    };
    return formats;
}

// `text` broken into lines of at most `width` characters, at spaces.
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. At width 10, "one vector page" gives "one vector" (3
        // + 1 + 6 = 10 still fits) and then "page". A word longer than the width stays whole on
        // its own line, as the test for an empty line keeps a blank line from being put before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

const QList<ExportFormats::Format> &ExportFormats::all()
{
    return table();
}

const ExportFormats::Format &ExportFormats::of(ExportFormat format)
{
    // A linear search is enough for so few rows. The reference returned points into the static
    // table, so callers may keep it.
    for (const Format &row : table()) {
        if (row.format == format)
            return row;
    }
    // Every value of the enumeration has its row; the table test checks it.
    qFatal("export format %d has no row in ExportFormats", int(format));
}

QString ExportFormats::name(ExportFormat format)
{
    return QString::fromLatin1(of(format).name);
}

ExportFormat ExportFormats::defaultAt(Place place)
{
    // Compares for equality, not by bit, so pass a single place: a combination of flags would get
    // SVG even with Batch among them.
    return place == Batch ? ExportFormat::Pdf : ExportFormat::Svg;
}

QList<ExportFormat> ExportFormats::offeredAt(Place place)
{
    const ExportFormat first = defaultAt(place);
    QList<ExportFormat> formats;
    // The default is added only if its own row is offered here, so a default without the place's
    // flag is left out. Batch gives pdf, svg, png; ConverterProgram gives svg, pdf, png, xhtml.
    if (of(first).places & place)
        formats.append(first);
    for (const Format &row : table()) {
        // The default is skipped here because it already stands first; without this it would be
        // listed twice.
        if ((row.places & place) && row.format != first)
            formats.append(row.format);
    }
    return formats;
}

std::optional<ExportFormat> ExportFormats::fromName(const QString &name, const QList<ExportFormat> &allowed)
{
    // Only the allowed formats are searched, so "xhtml" finds nothing in the list for Batch
    // although the table has such a row.
    for (const ExportFormat format : allowed) {
        if (name.compare(QLatin1String(of(format).name), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString ExportFormats::titles(const QList<ExportFormat> &formats)
{
    QStringList titles;
    for (const ExportFormat format : formats)
        titles.append(QString::fromUtf8(of(format).title));
    // takeLast must not be called on an empty list, hence the test. It also shortens the list, so
    // the next line finds it empty for one title as well as for none: one gives "PDF", three give
    // "PDF, SVG or PNG", none an empty string.
    const QString last = titles.isEmpty() ? QString() : titles.takeLast();
    return titles.isEmpty() ? last : titles.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString ExportFormats::helpList(const QList<ExportFormat> &formats, std::optional<ExportFormat> defaultFormat,
                                int width)
{
    qsizetype nameWidth = 0;
    for (const ExportFormat format : formats)
        nameWidth = std::max(nameWidth, qsizetype(qstrlen(of(format).name)));
    // Two spaces before the name and two after the longest one make the 4. With xhtml in the list
    // the indent is 5 + 4 = 9, which leaves 67 of 76 characters for the summary.
    const QString indent(int(nameWidth) + 4, QLatin1Char(' '));
    QStringList lines;
    for (const ExportFormat format : formats) {
        QString summary = QString::fromUtf8(of(format).summary);
        // An empty optional equals no format, so without a default nothing is marked. The mark is
        // added before wrapping so that it counts towards the width.
        if (format == defaultFormat)
            summary += QStringLiteral(" (the default)");
        const QStringList text = wrapped(summary, width - int(indent.size()));
        // Padding the name to nameWidth + 2 after two spaces ends at the same column as the indent
        // of the following lines. `value(0)` gives an empty string if the summary has no words.
        lines.append(QStringLiteral("  ") + name(format).leftJustified(int(nameWidth) + 2) + text.value(0));
        for (qsizetype i = 1; i < text.size(); ++i)
            lines.append(indent + text.at(i));
    }
    return lines.join(QLatin1Char('\n'));
}

QString ExportFormats::manualList(const QList<ExportFormat> &formats, std::optional<ExportFormat> defaultFormat)
{
    QStringList entries;
    for (const ExportFormat format : formats) {
        QString entry = QStringLiteral("*%1*").arg(name(format));
        if (format == defaultFormat)
            entry += QStringLiteral(" (the default)");
        // Each line of the entry needs its own tab, since in scdoc the indent is what keeps it
        // under the format's name.
        for (const QString &line : QString::fromUtf8(of(format).manual).split(QLatin1Char('\n')))
            entry += QStringLiteral("\n\t") + line;
        entries.append(entry);
    }
    return entries.join(QStringLiteral("\n\n"));
}

QString ExportFormats::filledManual(QString text)
{
    const struct
    {
        const char *marker;
        Place place;
        bool markDefault;
    } places[] = {{"converter", ConverterProgram, true}, {"batch", Batch, false}};
    // Both places are filled in the same text, so one page may hold markers of either; a marker
    // with another place name is left as it stands.
    for (const auto &entry : places) {
        const QList<ExportFormat> formats = offeredAt(entry.place);
        QStringList names;
        for (const ExportFormat format : formats)
            names.append(QStringLiteral("*%1*").arg(name(format)));
        const QString place = QLatin1String(entry.marker);
        const std::optional<ExportFormat> marked =
            entry.markDefault ? std::optional<ExportFormat>(defaultAt(entry.place)) : std::nullopt;
        text.replace(QStringLiteral("@FORMAT_NAMES:%1@").arg(place), names.join(QLatin1Char('|')));
        // The first name is the default because `offeredAt` puts it there. This marker is
        // therefore filled for batch too ("*pdf*"), although its list marks no default.
        text.replace(QStringLiteral("@FORMAT_DEFAULT:%1@").arg(place), names.value(0));
        text.replace(QStringLiteral("@FORMAT_TITLES:%1@").arg(place), titles(formats));
        text.replace(QStringLiteral("@FORMAT_LIST:%1@").arg(place), manualList(formats, marked));
    }
    return text;
}

} // namespace tessaly
