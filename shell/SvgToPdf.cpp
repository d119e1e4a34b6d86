/*
 * Cuts the svg element out of an XHTML page and draws such elements as the pages of one PDF.
 * standaloneSvgFromPage finds the root svg, its matching end tag and the namespaces it must now
 * declare itself. writePdfFromSvgPages loads all pages through librsvg before it opens the output,
 * then lets cairo write them through appendToFile into a QSaveFile. The order at the end matters:
 * the surface is finished and destroyed before the file is flushed and committed.
 */
#include "shell/SvgToPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

// glib's headers use "signals" as a field name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <cairo-pdf.h>
#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

#include <memory>
#include <vector>

namespace tessaly {

namespace {

// Where the root svg element starts in a page. start stays -1 when there is none; nameEnd is where
// further attributes can be inserted.
struct RootElement
{
    qsizetype start = -1; // index of '<'
    qsizetype nameEnd = -1; // index just past the element name
    QByteArray prefix; // "svg:" or empty
};

RootElement findRootElement(const QByteArray &text)
{
    // The character after the name is part of the match, so a longer name such as "<svgfoo" is not
    // taken for the root.
    static const QRegularExpression opening(QStringLiteral("<(svg:)?svg[\\s/>]"));
    // Latin-1 keeps byte offsets equal to character offsets.
    const QRegularExpressionMatch match = opening.match(QString::fromLatin1(text));
    RootElement root;
    if (!match.hasMatch())
        return root;
    root.start = match.capturedStart();
    root.prefix = match.captured(1).toLatin1();
    // One for '<' and three for "svg": with "<svg:svg " at index 10 the prefix has 4 bytes and
    // nameEnd is 10 + 1 + 4 + 3 = 18, the space.
    root.nameEnd = root.start + 1 + root.prefix.size() + 3;
    return root;
}

bool startsAt(const QByteArray &text, qsizetype index, const QByteArray &part)
{
    // The size is compared first, so a '<' near the end of the text does not lead to a match
    // beyond it.
    return text.size() - index >= part.size() && qstrncmp(text.constData() + index, part.constData(), part.size()) == 0;
}

// Where the root svg element that opens at rootStart closes, or -1. Markup
// cannot hide a '<' anywhere but in comments and CDATA sections (a script's
// text, say), so those are skipped and nested svg elements are counted.
qsizetype closingTagOfRoot(const QByteArray &text, qsizetype rootStart, const QByteArray &prefix)
{
    const QByteArray opening = "<" + prefix + "svg";
    const QByteArray closing = "</" + prefix + "svg>";
    // The root itself counts as 1. In <svg><svg/><svg></svg></svg> the depth goes 1, stays 1 at
    // the self-closing element, then 2, 1 and 0, and the last end tag is the one returned.
    int depth = 0;
    for (qsizetype at = text.indexOf('<', rootStart); at >= 0; at = text.indexOf('<', at)) {
        if (startsAt(text, at, "<!--")) {
            at = text.indexOf("-->", at);
            if (at < 0)
                return -1;
        } else if (startsAt(text, at, "<![CDATA[")) {
            at = text.indexOf("]]>", at);
            if (at < 0)
                return -1;
        } else if (startsAt(text, at, closing)) {
            if (--depth == 0)
                return at;
        } else if (startsAt(text, at, opening) && at + opening.size() < text.size()
                   && QByteArray(" \t\r\n/>").contains(text.at(at + opening.size()))) {
            const qsizetype tagEnd = text.indexOf('>', at);
            if (tagEnd < 0)
                return -1;
            if (text.at(tagEnd - 1) != '/')
                ++depth;
            at = tagEnd;
        }
        // Steps off the current position; for a tag that matched no case it is still the '<',
        // which indexOf would find again without end.
        ++at;
    }
    return -1;
}

QByteArray startTagOf(const QByteArray &element)
{
    const qsizetype end = element.indexOf('>');
    return end < 0 ? element : element.left(end + 1);
}

// The page's elements may use the svg: and xlink: prefixes that only the
// XHTML root declared; a standalone document must declare them itself.
QByteArray missingNamespaces(const QByteArray &element, const QByteArray &rootPrefix)
{
    // Uses of a prefix are looked for in the whole element, declarations in its start tag alone:
    // one on a nested element would not cover its siblings.
    const QByteArray startTag = startTagOf(element);
    QByteArray declarations;
    if (rootPrefix.isEmpty() && !startTag.contains("xmlns="))
        declarations += " xmlns=\"http://www.w3.org/2000/svg\"";
    const bool usesSvgPrefix = !rootPrefix.isEmpty() || element.contains("<svg:") || element.contains("</svg:");
    if (usesSvgPrefix && !startTag.contains("xmlns:svg="))
        declarations += " xmlns:svg=\"http://www.w3.org/2000/svg\"";
    if (element.contains("xlink:") && !startTag.contains("xmlns:xlink="))
        declarations += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    // Each declaration begins with a space because the text is inserted directly behind the
    // element name.
    return declarations;
}

// Gives back one reference; the object lives on while librsvg or gio still holds another.
struct GObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using RsvgHandlePtr = GObjectPtr<RsvgHandle>;

struct CairoSurfaceDeleter
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

struct CairoDeleter
{
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// Takes over the error and frees it, so the caller must not use the pointer afterwards. A null
// error gives an empty text.
QString takeGError(GError *error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

// One parsed page with its size in pixels at 72 dpi, which makes the numbers PDF points as well.
struct LoadedPage
{
    RsvgHandlePtr handle;
    double width = 0;
    double height = 0;
};

bool loadPage(const QByteArray &svg, const QString &baseFilePath, LoadedPage *page, QString *errorText)
{
    const QByteArray baseFileName = QFile::encodeName(baseFilePath);
    GObjectPtr<GFile> baseFile(g_file_new_for_path(baseFileName.constData()));
    // The stream reads the bytes in place; svg outlives it.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(svg.constData(), svg.size(), nullptr));
    GError *error = nullptr;
    RsvgHandlePtr handle(rsvg_handle_new_with_flags(RSVG_HANDLE_FLAGS_NONE));
    // The base file serves to resolve relative image names and need not exist. It has to be set
    // before the data is read.
    rsvg_handle_set_base_gfile(handle.get(), baseFile.get());
    // At 72 dpi a pixel equals a point, the unit of the PDF surface: a width of 210mm becomes 210
    // / 25.4 * 72, about 595.28.
    rsvg_handle_set_dpi(handle.get(), 72.0);
    if (!rsvg_handle_read_stream_sync(handle.get(), stream.get(), nullptr, &error)) {
        *errorText = QStringLiteral("Cannot read a page: %1").arg(takeGError(error));
        return false;
    }
    // The size can be missing even in a page that parsed well, for example when its width is given
    // in percent.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &page->width, &page->height)
        || page->width <= 0 || page->height <= 0) {
        *errorText = QStringLiteral("A page has no size");
        return false;
    }
    page->handle = std::move(handle);
    return true;
}

// Cairo calls this with each piece of the PDF; closure is the QSaveFile. A short write counts as
// an error, which cairo keeps in the surface's status until writePdfFromSvgPages checks it.
cairo_status_t appendToFile(void *closure, const unsigned char *data, unsigned int length)
{
    auto *file = static_cast<QSaveFile *>(closure);
    return file->write(reinterpret_cast<const char *>(data), length) == qint64(length)
        ? CAIRO_STATUS_SUCCESS
        : CAIRO_STATUS_WRITE_ERROR;
}

bool renderPage(cairo_surface_t *surface, const LoadedPage &page, QString *errorText)
{
    // Sets the size of the current page and must come before anything is drawn on it, so pages of
    // different sizes can share one surface.
    cairo_pdf_surface_set_size(surface, page.width, page.height);
    CairoPtr cr(cairo_create(surface));
    const RsvgRectangle viewport{0, 0, page.width, page.height};
    GError *error = nullptr;
    if (!rsvg_handle_render_document(page.handle.get(), cr.get(), &viewport, &error)) {
        *errorText = QStringLiteral("Cannot draw a page: %1").arg(takeGError(error));
        return false;
    }
    // Ends this page; without it the next drawing would land on top of this one.
    cairo_show_page(cr.get());
    // A cairo context keeps its first error, so one check after the last call covers the earlier
    // ones.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        *errorText = QString::fromUtf8(cairo_status_to_string(cairo_status(cr.get())));
        return false;
    }
    return true;
}

} // namespace

// Returns an empty array when the page has no svg root or the root is not closed.
QByteArray standaloneSvgFromPage(const QByteArray &pageText)
{
    const RootElement root = findRootElement(pageText);
    if (root.start < 0)
        return {};
    const qsizetype closeAt = closingTagOfRoot(pageText, root.start, root.prefix);
    if (closeAt < 0)
        return {};
    const qsizetype closingLength = root.prefix.size() + 6; // "</" prefix "svg>"
    QByteArray element = pageText.mid(root.start, closeAt + closingLength - root.start);
    // nameEnd counts from the start of the page, the insert position from the start of the
    // element: a root at 120 with nameEnd 124 gives 4, just behind "<svg".
    element.insert(root.nameEnd - root.start, missingNamespaces(element, root.prefix));
    return element;
}

bool writePdfFromSvgPages(const QList<QByteArray> &svgDocuments, const QString &pdfPath,
                          const QString &imageFolder, QString *errorText)
{
    if (svgDocuments.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return false;
    }
    // librsvg loads file: images only from the base file's folder and below.
    const QString baseFilePath = QDir(imageFolder).absoluteFilePath(QStringLiteral("page.svg"));

    // All pages are loaded before the output is opened, so a page that cannot be read ends the
    // call before any file is touched.
    std::vector<LoadedPage> pages;
    for (const QByteArray &svg : svgDocuments) {
        LoadedPage page;
        if (!loadPage(svg, baseFilePath, &page, errorText))
            return false;
        pages.push_back(std::move(page));
    }

    // QSaveFile writes to a temporary file and puts it at pdfPath on commit(). The early returns
    // below skip the commit, which discards the temporary file and leaves an existing PDF as it
    // was.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        *errorText = file.errorString();
        return false;
    }
    {
        // The surface writes through the pointer to file, so it lives in an inner block and is
        // gone before the flush and the commit. The first page's size is just a starting value;
        // renderPage sets it anew for each page.
        CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(
            appendToFile, &file, pages.front().width, pages.front().height));
        for (const LoadedPage &page : pages) {
            if (!renderPage(surface.get(), page, errorText))
                return false;
        }
        // Finishing writes the rest of the PDF through appendToFile, so the status tells about the
        // whole output only after this call.
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            *errorText = QStringLiteral("Cannot write %1: %2")
                             .arg(QFileInfo(pdfPath).fileName(),
                                  QString::fromUtf8(cairo_status_to_string(cairo_surface_status(surface.get()))));
            return false;
        }
    }
    // commit() alone succeeds even when the buffered end of the file could
    // not be written (a full disk), so the flush is checked first.
    if (!file.flush() || !file.commit()) {
        *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace tessaly
