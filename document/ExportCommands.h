#pragma once

#include "export/ConversionOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tessaly {

class Document;

// The document window's export commands (ExportFormats: Save as SVG, Save
// as PDF, Export as PNG): the
// questions an export asks (resolution and background, where to, whether
// to replace files), then the document's drawing written there as
// tessaly-convert writes it (DrawingWriter): SVG and PNG one file per page
// (NAME-1.svg ... for several pages), PDF one vector page per page. Also
// the refusal of a document that shows pictures stored in the file.
//
// Belongs to one document window; main thread only.
class ExportCommands : public QObject
{
    Q_OBJECT
public:
    // currentPage: the page in view, from 1, that the save panel offers.
    ExportCommands(Document *document, QWidget *window, std::function<int()> currentPage, QObject *parent = nullptr);

    // Asks where to (and, for a format with raster options such as PNG, the
    // resolution and background first), then writes the drawing there in
    // the format, as its row of ExportFormats says.
    void exportAs(ExportFormat format);
    void saveAsSVG() { exportAs(ExportFormat::Svg); }
    void saveAsPDF() { exportAs(ExportFormat::Pdf); }
    void exportAsPNG() { exportAs(ExportFormat::Png); }

    // True, after telling the user why, when the document shows stored
    // pictures: they are not the drawing, so nothing is exported or printed.
    bool refuseExportOfStoredPictures();

signals:
    // An export finished: written is false when it failed or was cancelled.
    void exportFinished(const QString &path, bool written);

private:
    bool canExport();
    void presentExportFailure(const QString &path, const QString &reason);
    void askForDestination(const QString &nameFilter, const QString &suffix, ExportFormat format,
                           const RasterOptions &raster);
    void writeExport(const QString &path, ExportFormat format, const RasterOptions &raster, const QString &pages);

    QPointer<Document> m_document;
    QWidget *m_window;
    std::function<int()> m_currentPage;
    // What Export as PNG offered last, for the next time.
    RasterOptions m_pngOptions;
};

} // namespace tessaly
