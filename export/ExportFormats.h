#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessaly {

class ExportFiles;

// The file formats a drawing is exported to; what each is, is its row in
// ExportFormats.
enum class ExportFormat { Pdf, Svg, Png, Xhtml };

// The one table of export formats: what every program that writes a drawing
// knows of a format (its name on command lines and in settings, its file
// name suffix, how it is described and offered, how its files are named)
// and the function that writes its files. Command lines, their help and
// usage lines, the batch window's choice, the viewer's File menu and the
// manual pages are made from it, so a format is one row and its writer.
//
// Stateless; any thread.
class ExportFormats
{
public:
    // Where a format is offered.
    enum Place {
        ConverterProgram = 1, // tessaly-convert --to
        Batch = 2,            // the batch window and "tessaly --convert-to"
        Viewer = 4,           // the document window's File menu
    };

    // Writes one export's files through `files`; false once a file failed
    // (the reason is given to files.fail or by the file written).
    using Writer = bool (*)(ExportFiles &files);

    struct Format
    {
        ExportFormat format;
        const char *name;   // "svg": on command lines and in settings, any letter case
        const char *suffix; // of the file names, without the dot
        const char *title;  // "SVG": the batch window's choice
        // What an export writes, one sentence for --help (DIR, FILE and N as
        // the help explains them); the manual's entry, in scdoc, says more.
        const char *summary;
        const char *manual;
        // The viewer's File menu: the action's object name and text, and
        // the Save dialog's filter; no action: not in the menu.
        const char *menuAction;
        const char *menuText;
        const char *fileFilter;
        bool filePerPage;   // NAME-1.ext ... NAME-N.ext; else NAME.ext holds the pages
        bool bitmapsBeside; // the bitmaps as NAME-image-N.png, referred to by name
        bool rasterOptions; // --dpi and --background apply; the viewer asks for them
        bool painted;       // pages painted in a worker before any file is written
        bool everyPage;     // always holds every page: --pages does not apply
        int places;         // Place flags
        Writer write;
    };

    static const QList<Format> &all();
    static const Format &of(ExportFormat format);
    // The format's name, also its usual suffix: "svg".
    static QString name(ExportFormat format);
    // What `place` writes unless told otherwise: svg for tessaly-convert and
    // the viewer, pdf for the batch.
    static ExportFormat defaultAt(Place place);
    // The formats offered at `place`, its default first, then in the
    // table's order.
    static QList<ExportFormat> offeredAt(Place place);
    // A format's name in any letter case, among `allowed`; nothing for any
    // other name.
    static std::optional<ExportFormat> fromName(const QString &name, const QList<ExportFormat> &allowed);
    // "SVG, PDF, PNG or XHTML".
    static QString titles(const QList<ExportFormat> &formats);
    // The formats as --help lists them: one entry each, the names in a
    // column, each summary wrapped beside it within `width` characters,
    // "(the default)" after the default's, when there is one.
    static QString helpList(const QList<ExportFormat> &formats, std::optional<ExportFormat> defaultFormat,
                            int width = 76);
    // The formats as a manual page's list in scdoc: "*svg* (the default)",
    // then each manual entry indented by a tab.
    static QString manualList(const QList<ExportFormat> &formats, std::optional<ExportFormat> defaultFormat);
    // A manual page's text with its markers replaced, PLACE being
    // "converter" (tessaly-convert) or "batch" (tessaly --convert-to):
    // @FORMAT_NAMES:PLACE@ by "*svg*|*pdf*|...", @FORMAT_DEFAULT:PLACE@ by
    // "*svg*", @FORMAT_TITLES:PLACE@ by titles(), @FORMAT_LIST:PLACE@ by manualList (the default marked for the
    // converter, whose --to may be left out). The build makes the installed
    // pages so, and so they list the formats of this table.
    static QString filledManual(QString text);
};

} // namespace tessaly
