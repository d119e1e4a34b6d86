#include "export/PdfWriter.h"

#include "export/OutputFile.h"
#include "export/RenderingLibrary.h"

namespace tessaly {

bool PdfWriter::write(const QList<QByteArray> &svgDocuments, const QString &imageFolder, OutputFile &output,
                      QString *errorText)
{
    if (svgDocuments.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return false;
    }
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering) {
        *errorText = QStringLiteral("Cannot write %1: %2").arg(output.path(), error);
        return false;
    }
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
    if (svgDocuments.isEmpty()) {
        *errorText = QStringLiteral("The drawing has no pages");
        return false;
    }
    QString error;
    const RenderingLibrary *rendering = RenderingLibrary::instance(&error);
    if (!rendering) {
        *errorText = QStringLiteral("Cannot write %1: %2").arg(outputName, error);
        return false;
    }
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
