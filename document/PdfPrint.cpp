/*
 * Prints chosen pages by way of a PDF. print either writes it to the file the job names, or writes
 * it into a temporary folder and has submit pass it to lp. Each step answers false with the cause
 * in *error, and a later step runs only after the earlier one succeeded.
 */
#include "document/PdfPrint.h"

#include "export/OutputTransaction.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tessaly {

namespace {

// lp only copies the file into the spooler; a minute is plenty.
constexpr int SpoolerTimeoutMs = 60000;

bool submit(const QStringList &arguments, QString *error)
{
    const QString program = PdfPrint::spoolerProgram();
    if (program.isEmpty()) {
        *error = QStringLiteral("CUPS's lp program is not installed (Debian package cups-client)");
        return false;
    }
    QProcess lp;
    lp.start(program, arguments);
    // Blocks the calling thread until lp ends, and is also false when lp could not be started.
    if (!lp.waitForFinished(SpoolerTimeoutMs)) {
        lp.kill();
        // Waits for the killed process to end before the QProcess object goes away.
        lp.waitForFinished();
        *error = QStringLiteral("lp did not finish: %1").arg(lp.errorString());
        return false;
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        *error = said.isEmpty() ? QStringLiteral("lp failed with status %1").arg(lp.exitCode()) : said;
        return false;
    }
    return true;
}

} // namespace

QString PdfPrint::spoolerProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("lp"));
}

bool PdfPrint::writePages(const ConvertedDrawing &drawing, const QList<int> &pages, const QString &path, QString *error)
{
    ConvertedDrawing chosen;
    // The text goes along whole; only the list of page ranges is narrowed to the pages asked for.
    chosen.xhtml = drawing.xhtml;
    chosen.bitmapFiles = drawing.bitmapFiles;
    for (int page : pages) {
        if (page < 1 || page > drawing.pageRanges.size()) {
            *error = QStringLiteral("The drawing has no page %1").arg(page);
            return false;
        }
        // Pages count from 1 and the list from 0, so page 3 is entry 2. The order asked for is
        // kept, and a page named twice is written twice.
        chosen.pageRanges.append(drawing.pageRanges.at(page - 1));
    }
    if (chosen.pageRanges.isEmpty()) {
        *error = QStringLiteral("No page to print");
        return false;
    }
    DrawingWriter::Target target;
    target.format = ExportFormat::Pdf;
    target.path = path;
    // The print dialog asked before a file of that name was replaced.
    target.existing = ExistingOutput::Replace;
    OutputTransaction transaction;
    const DrawingWriter::Result result = DrawingWriter::write(chosen, target, transaction);
    if (!result.written) {
        *error = result.error;
        return false; // the transaction removes what was written
    }
    // Reached only after a complete write; from here the file stays.
    transaction.keep();
    return true;
}

bool PdfPrint::print(const ConvertedDrawing &drawing, const PrintJob &job, QString *error)
{
    if (!job.outputFileName.isEmpty())
        return writePages(drawing, job.sheetPages(), job.outputFileName, error);
    // The folder is deleted when this function returns, so submit has to wait for lp to finish
    // reading the PDF.
    const QTemporaryDir spool(QDir::temp().filePath(QStringLiteral("tessaly-print-XXXXXX")));
    if (!spool.isValid()) {
        *error = QStringLiteral("%1: %2").arg(QDir::tempPath(), spool.errorString());
        return false;
    }
    const QString pdf = spool.filePath(QStringLiteral("print.pdf"));
    return writePages(drawing, job.pages, pdf, error) && submit(job.lpArguments(pdf), error);
}

} // namespace tessaly
