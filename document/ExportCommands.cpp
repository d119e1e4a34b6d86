/*
 * Takes an export from the command to the written files. exportAs() asks for raster options if the
 * format has them, askForDestination() asks for path and pages, and writeExport() plans the files,
 * confirms replacing and writes. The answers come through callbacks, so each checks that this
 * object still exists. Cancelling, failing and succeeding all end in exportFinished; a refusal at
 * the start emits nothing.
 */
#include "document/ExportCommands.h"

#include "document/Document.h"
#include "document/ExportLocation.h"
#include "document/PngExportDialog.h"
#include "export/DrawingWriter.h"
#include "export/ExportFormats.h"
#include "export/OutputNames.h"
#include "export/OutputTransaction.h"
#include "export/PageList.h"
#include "export/PageSvg.h"
#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"

#include <QCoreApplication>

namespace tessaly {

// currentPage may be empty; the save panel is then offered page 1.
ExportCommands::ExportCommands(Document *document, QWidget *window, std::function<int()> currentPage, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_window(window)
    , m_currentPage(std::move(currentPage))
{
}

// Not a silent query: for a document with stored pictures it shows the alert. The state is tested
// first, so a document that is not yet shown is turned down without one.
bool ExportCommands::canExport()
{
    return m_document && m_document->state() == Document::State::Shown && !refuseExportOfStoredPictures();
}

void ExportCommands::exportAs(ExportFormat format)
{
    if (!canExport())
        return;
    const ExportFormats::Format &row = ExportFormats::of(format);
    // Filter and suffix are taken as strings of their own, since the callback below captures them
    // by value.
    const QString nameFilter = QCoreApplication::translate("Document", row.fileFilter);
    const QString suffix = QString::fromLatin1(row.suffix);
    if (!row.rasterOptions) {
        askForDestination(nameFilter, suffix, format, RasterOptions());
        return;
    }
    QPointer<ExportCommands> self(this);
    // The size the picture is painted at, from the page's start tag: the
    // page is only ever read by librsvg in the painting worker.
    const QList<QByteArray> pages = PageSvg::pages(m_document->svgData(), m_document->pageRanges());
    // Stays empty when there are no pages or the first one states no size.
    const QSizeF firstPageSize = pages.isEmpty() ? QSizeF() : PageSvg::pointSize(pages.first()).value_or(QSizeF());
    PngExportDialog::ask(m_window, m_pngOptions, firstPageSize,
                         [self, nameFilter, suffix, format](const std::optional<RasterOptions> &options) {
                             if (!self)
                                 return;
                             if (!options) {
                                 emit self->exportFinished(QString(), false);
                                 return;
                             }
                             // Kept as soon as they are chosen, so they are offered again even if
                             // the save panel is then cancelled.
                             self->m_pngOptions = *options;
                             self->askForDestination(nameFilter, suffix, format, *options);
                         });
}

bool ExportCommands::refuseExportOfStoredPictures()
{
    // An empty notice means the real drawing is shown; a document already gone is not refused here
    // either.
    if (!m_document || m_document->storedPictureNotice().isEmpty())
        return false;
    AlertPresenter::shared()->runModal(tr("Only the picture stored in the file is shown: it cannot be exported."),
                                       m_document->storedPictureNotice(), {QStringLiteral("OK")}, m_window);
    return true;
}

void ExportCommands::askForDestination(const QString &nameFilter, const QString &suffix, ExportFormat format,
                                       const RasterOptions &raster)
{
    QPointer<ExportCommands> self(this);
    SavePanel::PagedRequest request;
    request.nameFilter = nameFilter;
    request.defaultSuffix = suffix;
    request.suggestedPath = ExportLocation::suggestedPath(m_document->fileURL().toLocalFile(), suffix);
    // Held in a local so that the preview callback below needs neither this object nor the
    // document.
    const int pageCount = int(m_document->pageRanges().size());
    request.pageCount = pageCount;
    request.currentPage = m_currentPage ? m_currentPage() : 1;
    // The panel tells what the name becomes: NAME-1.svg … NAME-3.svg.
    request.pageFilesFor = [format, pageCount](const QString &path, const QString &pagesText) {
        // The pages text may be half typed while the panel asks, so a parse error is dropped here
        // and simply gives no file names. writeExport() parses the final text again and reports
        // the error.
        QString ignored;
        // Empty text stands for a default PageList, the same that writeExport() leaves in the
        // target.
        const std::optional<PageList> list =
            pagesText.isEmpty() ? std::optional<PageList>(PageList()) : PageList::parse(pagesText, &ignored);
        const std::optional<QList<int>> pages = list ? list->pagesOf(pageCount, &ignored) : std::nullopt;
        return pages ? OutputNames::allFiles(path, format, *pages, pageCount, {}) : QStringList();
    };
    SavePanel::shared()->beginPagedSheet(m_window, request,
                                         [self, format, raster](const QString &path, const QString &pages) {
                                             // The document can close while the panel is open, and
                                             // writeExport() uses it unchecked.
                                             if (!self || !self->m_document)
                                                 return;
                                             // A null path means that the panel was cancelled.
                                             if (path.isNull()) {
                                                 emit self->exportFinished(path, false);
                                                 return;
                                             }
                                             self->writeExport(path, format, raster, pages);
                                         });
}

void ExportCommands::writeExport(const QString &path, ExportFormat format, const RasterOptions &raster,
                                 const QString &pages)
{
    DrawingWriter::Target target;
    target.format = format;
    target.path = path;
    // Replacing is allowed up front because the question below comes before write(); a refusal
    // there returns with nothing written.
    target.existing = ExistingOutput::Replace;
    target.raster = raster;
    QString error;
    if (!pages.isEmpty()) {
        const std::optional<PageList> list = PageList::parse(pages, &error);
        if (!list) {
            presentExportFailure(path, tr("Pages %1: %2").arg(pages, error));
            return;
        }
        target.pages = *list;
    }
    const ConvertedDrawing drawing = m_document->drawing();
    // The names are worked out before anything is written, so that existing files can be found and
    // asked about. An empty list is a failure, with its cause in error.
    const QStringList files = DrawingWriter::plannedFiles(drawing, target, &error);
    if (files.isEmpty()) {
        presentExportFailure(path, error);
        return;
    }
    // Nothing is replaced unasked: one question for every page and bitmap
    // that exists, the name chosen among them.
    const QStringList existing = DrawingWriter::existingFiles(files);
    if (!existing.isEmpty() && !SavePanel::shared()->confirmReplacing(m_window, existing)) {
        emit exportFinished(path, false);
        return;
    }
    // Declared before write() so that it covers every file written; only keep(), reached on
    // success, makes them stay.
    OutputTransaction transaction;
    const DrawingWriter::Result result = DrawingWriter::write(drawing, target, transaction);
    if (!result.written) {
        logError(QStringLiteral("error: %1: %2").arg(path, result.error));
        presentExportFailure(path, result.error);
        return; // the transaction removes what was written
    }
    transaction.keep();
    // Reports the first file written, which for several SVG pages is a name such as NAME-1.svg and
    // not the path chosen. value(0) gives an empty string if the list is empty.
    emit exportFinished(result.paths.value(0), true);
}

// The common end of every failure in writeExport(): it shows the alert first, then emits
// exportFinished, so callers must return without emitting it again.
void ExportCommands::presentExportFailure(const QString &path, const QString &reason)
{
    const QString informative = path.isEmpty() ? reason : tr("%1\n%2").arg(path, reason);
    AlertPresenter::shared()->runModal(tr("The drawing could not be saved."), informative, {QStringLiteral("OK")},
                                       m_window);
    emit exportFinished(path, false);
}

} // namespace tessaly
