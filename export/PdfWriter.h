#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaly {

class OutputFile;

// Writes SVG documents (pages cut out by PageSvg) as one PDF file: one page
// per document, each as large as the document's own width and height (read
// at 72 dots per inch, so a size in points stays in points), drawn as
// vectors by librsvg onto cairo's PDF surface (RenderingLibrary::writePdf).
// imageFolder is the folder the pages' file: images lie in; images
// elsewhere are not loaded.
//
// Stateless; any thread.
class PdfWriter
{
public:
    // Writes into `output` and commits it; on failure nothing is published
    // and *errorText says why, naming the file where one is at fault.
    static bool write(const QList<QByteArray> &svgDocuments, const QString &imageFolder, OutputFile &output,
                      QString *errorText);

    // The same into PDF bytes, for the painting worker (PagePainting);
    // outputName is the file they are meant for, named in the errors.
    static bool render(const QList<QByteArray> &svgDocuments, const QString &imageFolder, const QString &outputName,
                       QByteArray *pdf, QString *errorText);

    // The same into pdfPath, replacing a file of that name (not a link's
    // target) as a save from a file dialog does.
    static bool write(const QList<QByteArray> &svgDocuments, const QString &pdfPath, const QString &imageFolder,
                      QString *errorText);
};

} // namespace tessaly
