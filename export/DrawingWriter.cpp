#include "export/DrawingWriter.h"

#include "export/BitmapPng.h"
#include "export/ExportFiles.h"
#include "export/OutputNames.h"
#include "export/OutputTransaction.h"
#include "export/PagePainting.h"
#include "export/PageSvg.h"
#include "export/SVGExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tessaly {

namespace {

// Beyond this many taken names something else is wrong with the folder.
constexpr int MostNumberedNames = 10000;

// What every attempt at a name writes, worked out once.
struct PreparedDrawing
{
    QList<QUrl> bitmaps;          // each once, in the order first named
    QList<int> bitmapNumbers;     // the drawing's number of each (NAME-image-N)
    QList<QByteArray> bitmapPngs; // for svg and xhtml
    QList<QByteArray> pages;      // standalone pages, bitmaps by temporary URL
    QList<int> pageNumbers;       // the drawing's number of each page
    int drawingPageCount = 0;     // pages in the whole drawing
    QList<QByteArray> painted;    // png: a picture a page; pdf: the file
    QString imageFolder;          // where the temporary bitmaps lie
};

QList<QUrl> uniqueBitmaps(const QList<QUrl> &files)
{
    QList<QUrl> unique;
    QSet<QUrl> seen;
    for (const QUrl &file : files) {
        if (!seen.contains(file)) {
            seen.insert(file);
            unique.append(file);
        }
    }
    return unique;
}

// The pages refer to their bitmaps by file URL; all of them lie in one folder.
QString imageFolderOf(const QList<QUrl> &bitmapFiles)
{
    return bitmapFiles.isEmpty() ? QDir::tempPath() : QFileInfo(bitmapFiles.first().toLocalFile()).absolutePath();
}

bool paints(ExportFormat format)
{
    return ExportFormats::of(format).painted;
}

// Pages that paint: every page painted at once, before any file exists.
bool paint(const DrawingWriter::Target &target, PreparedDrawing *prepared, QString *error)
{
    PagePainting::Job job;
    job.format = target.format;
    job.raster = target.raster;
    job.imageFolder = prepared->imageFolder;
    job.pages = prepared->pages;
    const int count = int(prepared->pages.size());
    if (!OutputNames::hasFilePerPage(target.format)) {
        job.outputNames.append(target.path);
    } else {
        for (int page = 0; page < count; ++page)
            job.outputNames.append(
                OutputNames::pageFile(target.path, prepared->pageNumbers.at(page), prepared->drawingPageCount));
    }
    PagePainting::Result painted = PagePainting::paint(job, target.painter, target.limits);
    if (!painted.painted) {
        *error = prepared->drawingPageCount > 1 && painted.failedPage >= 0
            ? QStringLiteral("Page %1: %2").arg(prepared->pageNumbers.value(painted.failedPage)).arg(painted.error)
            : painted.error;
        return false;
    }
    prepared->painted = std::move(painted.files);
    return true;
}

// The pages asked for, cut out, and the bitmaps they use (every bitmap for
// the whole drawing, or XHTML, which holds every page).
bool selectPages(const ConvertedDrawing &drawing, const DrawingWriter::Target &target, PreparedDrawing *prepared,
                 QString *error)
{
    const QList<QUrl> bitmaps = uniqueBitmaps(drawing.bitmapFiles);
    prepared->imageFolder = imageFolderOf(bitmaps);
    prepared->drawingPageCount = int(drawing.pageRanges.size());
    const bool holdsEveryPage = ExportFormats::of(target.format).everyPage;
    const bool wholeDrawing = target.pages.isEveryPage() || holdsEveryPage;
    QList<CDR2SVG::PageRange> ranges;
    if (wholeDrawing) {
        ranges = drawing.pageRanges;
        for (int page = 1; page <= prepared->drawingPageCount; ++page)
            prepared->pageNumbers.append(page);
    } else {
        const std::optional<QList<int>> pages = target.pages.pagesOf(prepared->drawingPageCount, error);
        if (!pages) {
            error->replace(0, 1, error->left(1).toUpper());
            return false;
        }
        prepared->pageNumbers = *pages;
        for (int page : *pages)
            ranges.append(drawing.pageRanges.at(page - 1));
    }
    if (!holdsEveryPage)
        prepared->pages = PageSvg::pages(drawing.xhtml, ranges);
    for (qsizetype i = 0; i < bitmaps.size(); ++i) {
        const QByteArray url = SVGExporter::urlText(bitmaps.at(i));
        const bool used = wholeDrawing
            || std::any_of(prepared->pages.cbegin(), prepared->pages.cend(),
                           [&url](const QByteArray &page) { return page.contains(url); });
        if (used) {
            prepared->bitmaps.append(bitmaps.at(i));
            prepared->bitmapNumbers.append(int(i + 1));
        }
    }
    return true;
}

bool prepare(const ConvertedDrawing &drawing, const DrawingWriter::Target &target, PreparedDrawing *prepared,
             QString *error)
{
    const ExportFormat format = target.format;
    if (!selectPages(drawing, target, prepared, error))
        return false;
    if (OutputNames::hasBitmapFiles(format)) {
        for (const QUrl &bitmap : std::as_const(prepared->bitmaps)) {
            QByteArray png;
            const auto shared = drawing.sharedBitmaps.constFind(bitmap);
            if (shared != drawing.sharedBitmaps.cend()
                    ? !BitmapPng::fromBytes((*shared)->bytes(), bitmap.toLocalFile(), &png, error)
                    : !BitmapPng::fromFile(bitmap.toLocalFile(), &png, error))
                return false;
            prepared->bitmapPngs.append(png);
        }
    }
    if (ExportFormats::of(format).everyPage)
        return true;
    if (prepared->pages.isEmpty()) {
        *error = QStringLiteral("The drawing has no pages");
        return false;
    }
    for (qsizetype i = 0; i < prepared->pages.size(); ++i) {
        if (prepared->pages.at(i).isEmpty()) {
            *error = QStringLiteral("Page %1 of the converted drawing is incomplete").arg(prepared->pageNumbers.at(i));
            return false;
        }
    }
    return true;
}

// url text -> the relative reference to the bitmap's file beside `path`:
// its name's bytes on disk, percent-encoded, so any file name (spaces,
// quotes, bytes that are not UTF-8) is a valid relative URL in an attribute.
QHash<QByteArray, QByteArray> bitmapReferences(const PreparedDrawing &prepared, const QString &path)
{
    QHash<QByteArray, QByteArray> references;
    for (qsizetype i = 0; i < prepared.bitmaps.size(); ++i) {
        const QString fileName = QFileInfo(OutputNames::bitmapFile(path, prepared.bitmapNumbers.at(i))).fileName();
        references.insert(SVGExporter::urlText(prepared.bitmaps.at(i)),
                          QFile::encodeName(fileName).toPercentEncoding());
    }
    return references;
}

// One attempt at writing the export under names derived from one base: the
// files its format's writer asks for.
class Attempt : public ExportFiles
{
public:
    Attempt(const PreparedDrawing &prepared, const ConvertedDrawing &drawing, const DrawingWriter::Target &target,
            OutputTransaction &transaction, DrawingWriter::Result &result)
        : m_prepared(prepared)
        , m_drawing(drawing)
        , m_target(target)
        , m_transaction(transaction)
        , m_result(result)
    {
    }

    // Writes every file under names derived from base.
    bool writeAll(const QString &base, ExistingOutput existing)
    {
        m_base = base;
        m_existing = existing;
        m_result.paths.clear();
        return ExportFormats::of(m_target.format).write(*this);
    }

    int pageCount() const override { return int(m_prepared.pages.size()); }
    const QByteArray &page(int index) const override { return m_prepared.pages.at(index); }
    std::optional<QSizeF> pagePointSize(int index) const override { return PageSvg::pointSize(page(index)); }
    QString pageLabel(int index) const override
    {
        return QStringLiteral("Page %1").arg(m_prepared.pageNumbers.at(index));
    }
    const QByteArray &painted(int index) const override { return m_prepared.painted.at(index); }
    const QByteArray &xhtml() const override { return m_drawing.xhtml; }
    QByteArray withBitmapReferences(const QByteArray &text) const override
    {
        return SVGExporter::withBitmapReferences(text, bitmapReferences(m_prepared, m_base));
    }

    bool writeBitmaps() override
    {
        // A bitmap never takes a numbered name of its own: its name follows the pages'.
        const ExistingOutput existing =
            m_existing == ExistingOutput::Replace ? ExistingOutput::Replace : ExistingOutput::Refuse;
        for (qsizetype i = 0; i < m_prepared.bitmapPngs.size(); ++i) {
            OutputFile bitmap(OutputNames::bitmapFile(m_base, m_prepared.bitmapNumbers.at(i)), existing,
                              &m_transaction);
            if (!(bitmap.open() && bitmap.write(m_prepared.bitmapPngs.at(i)) && bitmap.commit()))
                return failed(bitmap, bitmap.errorString());
        }
        return true;
    }

    bool writePage(int index, const QByteArray &bytes, bool labelErrors) override
    {
        const QString path =
            OutputNames::pageFile(m_base, m_prepared.pageNumbers.at(index), m_prepared.drawingPageCount);
        // A drawing of one page needs no page named in its errors.
        const bool named = labelErrors && m_prepared.drawingPageCount > 1;
        const QString label = named ? pageLabel(index) + QStringLiteral(": ") : QString();
        return writeOne(path, bytes, label);
    }

    bool writeFile(const QByteArray &bytes) override { return writeOne(m_base, bytes, QString()); }

    bool fail(const QString &error) override
    {
        m_result.error = error;
        return false;
    }

private:
    bool writeOne(const QString &path, const QByteArray &bytes, const QString &errorPrefix)
    {
        OutputFile file(path, m_existing, &m_transaction);
        if (!(file.open() && file.write(bytes) && file.commit()))
            return failed(file, errorPrefix + file.errorString());
        m_result.paths.append(file.path());
        return true;
    }

    bool failed(const OutputFile &file, const QString &error)
    {
        m_result.nameRefused = file.nameRefused();
        m_result.error = error;
        return false;
    }

    const PreparedDrawing &m_prepared;
    const ConvertedDrawing &m_drawing;
    const DrawingWriter::Target &m_target;
    OutputTransaction &m_transaction;
    DrawingWriter::Result &m_result;
    QString m_base;
    ExistingOutput m_existing = ExistingOutput::Refuse;
};

QStringList filesUnder(const QString &base, ExportFormat format, const PreparedDrawing &prepared)
{
    return OutputNames::allFiles(base, format, prepared.pageNumbers, prepared.drawingPageCount, prepared.bitmapNumbers);
}

// The first file of the export that policy refuses now, with the reason.
bool anyRefused(const QStringList &files, ExistingOutput existing, const OutputTransaction &transaction,
                QString *reason)
{
    for (const QString &file : files) {
        if (OutputFile::isRefused(file, existing, &transaction, reason))
            return true;
    }
    return false;
}

} // namespace

DrawingWriter::Result DrawingWriter::write(const ConvertedDrawing &drawing, const Target &target,
                                           OutputTransaction &transaction)
{
    Result result;
    PreparedDrawing prepared;
    if (!prepare(drawing, target, &prepared, &result.error))
        return result;

    if (target.existing != ExistingOutput::NextFreeName) {
        // Refused names fail before anything is written.
        if (anyRefused(filesUnder(target.path, target.format, prepared), target.existing, transaction, &result.error)) {
            result.nameRefused = true;
            return result;
        }
        if (paints(target.format) && !paint(target, &prepared, &result.error))
            return result;
        result.written = Attempt(prepared, drawing, target, transaction, result).writeAll(target.path, target.existing);
        return result;
    }

    if (paints(target.format) && !paint(target, &prepared, &result.error))
        return result;
    // Every file takes the same number: the first under which all are free.
    // Another writer may take one of them meanwhile; then the next number.
    for (int number = 1; number <= MostNumberedNames; ++number) {
        const QString base = OutputFile::numberedName(target.path, number);
        QString ignored;
        if (anyRefused(filesUnder(base, target.format, prepared), ExistingOutput::Refuse, transaction, &ignored))
            continue;
        OutputTransaction attempt(transaction.run());
        result = Result();
        if (Attempt(prepared, drawing, target, attempt, result).writeAll(base, ExistingOutput::Refuse)) {
            transaction.takeOver(attempt);
            result.written = true;
            return result;
        }
        if (!result.nameRefused)
            return result;
    }
    result.nameRefused = true;
    result.error = QStringLiteral("cannot write %1: no free name for it").arg(target.path);
    return result;
}

QStringList DrawingWriter::plannedFiles(const ConvertedDrawing &drawing, const Target &target, QString *error)
{
    PreparedDrawing prepared;
    QString cause;
    if (!selectPages(drawing, target, &prepared, error ? error : &cause))
        return {};
    return filesUnder(target.path, target.format, prepared);
}

QStringList DrawingWriter::existingFiles(const QStringList &files)
{
    QStringList existing;
    for (const QString &file : files) {
        const QFileInfo info(file);
        // A link counts as taken even when it leads nowhere.
        if (info.exists() || info.isSymLink())
            existing.append(file);
    }
    return existing;
}

} // namespace tessaly
