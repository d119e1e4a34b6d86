#include "export/PdfWriter.h"

#include "export/OutputFile.h"
#include "export/RenderingLibrary.h"

namespace tessaly {

namespace {

// The renderer for a PDF of these pages, or null with the reason: no pages,
// or no renderer to be had.
const RenderingLibrary *renderingFor(const QList<QByteArray> &svgDocuments, const QString &outputName,
                                     QString *errorText)
{
    if (svgDocuments.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return nullptr;
    }
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering)
        *errorText = QStringLiteral("Cannot write %1: %2").arg(outputName, error);
    return rendering;
}

} // namespace

bool PdfWriter::write(const QList<QByteArray> &svgDocuments, const QString &imageFolder, OutputFile &output,
                      QString *errorText)
{
    const RenderingLibrary *rendering = renderingFor(svgDocuments, output.path(), errorText);
    if (!rendering)
        return false;
    QString error;
    // The file is opened with the first byte, after every page has been
    // read: a page that cannot be read leaves no file behind. A failed
    // write has the system's reason and the file's name; the renderer only
    // knows that writing failed.
    const bool written = rendering->writePdf(
        svgDocuments, imageFolder, output.path(),
        [&output](const char *data, qint64 length) { return output.openAndWrite(data, length); }, &error);
    return output.finishWriting(written, error, errorText);
}

bool PdfWriter::render(const QList<QByteArray> &svgDocuments, const QString &imageFolder, const QString &outputName,
                       QByteArray *pdf, QString *errorText)
{
    pdf->clear();
    const RenderingLibrary *rendering = renderingFor(svgDocuments, outputName, errorText);
    if (!rendering)
        return false;
    return rendering->writePdf(
        svgDocuments, imageFolder, outputName,
        [pdf](const char *data, qint64 length) {
            pdf->append(data, qsizetype(length));
            return true;
        },
        errorText);
}

bool PdfWriter::write(const QList<QByteArray> &svgDocuments, const QString &pdfPath, const QString &imageFolder,
                      QString *errorText)
{
    OutputFile output(pdfPath, ExistingOutput::Replace);
    return write(svgDocuments, imageFolder, output, errorText);
}

} // namespace tessaly
