#include "export/PdfWriter.h"

#include "export/CairoPointers.h"
#include "export/OutputFile.h"
#include "export/RsvgDocument.h"

#include <QFileInfo>

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace tessaly {

namespace {

struct LoadedPage
{
    RsvgDocument document;
    QSizeF size;
};

bool loadPage(const QByteArray &svg, const QString &imageFolder, LoadedPage *page, QString *errorText)
{
    QString error;
    if (!page->document.load(svg, imageFolder, &error)) {
        *errorText = QStringLiteral("Cannot read a page: %1").arg(error);
        return false;
    }
    const std::optional<QSizeF> size = page->document.size();
    if (!size) {
        *errorText = QStringLiteral("A page has no size");
        return false;
    }
    page->size = *size;
    return true;
}

cairo_status_t appendToFile(void *closure, const unsigned char *data, unsigned int length)
{
    auto *file = static_cast<OutputFile *>(closure);
    return file->write(reinterpret_cast<const char *>(data), length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A failed write has the system's reason and the file's name; cairo only
// knows that writing failed.
QString failureText(const OutputFile &output, const QString &cairoText)
{
    return output.errorString().isEmpty() ? cairoText : output.errorString();
}

bool renderPage(cairo_surface_t *surface, const LoadedPage &page, const OutputFile &output, QString *errorText)
{
    cairo_pdf_surface_set_size(surface, page.size.width(), page.size.height());
    CairoPtr cr(cairo_create(surface));
    QString error;
    if (!page.document.renderDocument(cr.get(), QRectF(QPointF(0, 0), page.size), &error)) {
        *errorText = failureText(output, QStringLiteral("Cannot draw a page: %1").arg(error));
        return false;
    }
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        *errorText = failureText(output, QString::fromUtf8(cairo_status_to_string(cairo_status(cr.get()))));
        return false;
    }
    return true;
}

} // namespace

bool PdfWriter::write(const QList<QByteArray> &svgDocuments, const QString &imageFolder, OutputFile &output,
                      QString *errorText)
{
    if (svgDocuments.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return false;
    }
    std::vector<LoadedPage> pages(size_t(svgDocuments.size()));
    for (qsizetype i = 0; i < svgDocuments.size(); ++i) {
        if (!loadPage(svgDocuments.at(i), imageFolder, &pages[size_t(i)], errorText))
            return false;
    }

    if (!output.open()) {
        *errorText = output.errorString();
        return false;
    }
    {
        CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(appendToFile, &output, pages.front().size.width(),
                                                                    pages.front().size.height()));
        for (const LoadedPage &page : pages) {
            if (!renderPage(surface.get(), page, output, errorText))
                return false;
        }
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            *errorText =
                failureText(output,
                            QStringLiteral("Cannot write %1: %2")
                                .arg(output.path(),
                                     QString::fromUtf8(cairo_status_to_string(cairo_surface_status(surface.get())))));
            return false;
        }
    }
    if (!output.commit()) {
        *errorText = output.errorString();
        return false;
    }
    return true;
}

bool PdfWriter::write(const QList<QByteArray> &svgDocuments, const QString &pdfPath, const QString &imageFolder,
                      QString *errorText)
{
    OutputFile output(pdfPath, ExistingOutput::Replace);
    return write(svgDocuments, imageFolder, output, errorText);
}

} // namespace tessaly
