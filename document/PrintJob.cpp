/*
 * Turns the settings of an accepted print dialog into a plain value and that value into what the
 * two ways of printing need. fromPrinter() reads the printer once and settles the page list,
 * including its order; after that nothing here looks at the printer again. lpArguments() builds
 * the command line for a PDF that already holds those pages, so it passes no page range.
 * sheetPages() instead writes the copies out as repeated page numbers.
 */
#include "document/PrintJob.h"

#include <QPrinter>

#include <algorithm>

namespace tessaly {

namespace {

QString sidesName(PrintJob::Sides sides)
{
    switch (sides) {
    case PrintJob::Sides::LongEdge:
        return QStringLiteral("two-sided-long-edge");
    case PrintJob::Sides::ShortEdge:
        return QStringLiteral("two-sided-short-edge");
    case PrintJob::Sides::OneSided:
        break;
    }
    return QStringLiteral("one-sided");
}

// Cuts each range to the drawing: of 5 pages, the range 4 to 9 gives 4 and 5, and 7 to 9 gives
// nothing because the loop starts past its end. Ranges are taken in the order toRangeList() gives
// them.
QList<int> pagesInRanges(const QPageRanges &ranges, int pageCount)
{
    QList<int> pages;
    for (const QPageRanges::Range &range : ranges.toRangeList()) {
        for (int page = std::max(1, range.from); page <= std::min(pageCount, range.to); ++page)
            pages.append(page);
    }
    return pages;
}

QList<int> everyPage(int pageCount)
{
    QList<int> pages;
    for (int page = 1; page <= pageCount; ++page)
        pages.append(page);
    return pages;
}

} // namespace

PrintJob::Sides PrintJob::sidesFor(QPrinter::DuplexMode duplex)
{
    switch (duplex) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: // two-sided, bound like a book
        return Sides::LongEdge;
    case QPrinter::DuplexShortSide:
        return Sides::ShortEdge;
    case QPrinter::DuplexNone:
        break;
    }
    return Sides::OneSided;
}

PrintJob PrintJob::fromPrinter(const QPrinter &printer, int pageCount, int currentPage, PrintLayout::Scaling scaling)
{
    PrintJob job;
    job.printerName = printer.printerName();
    job.outputFileName = printer.outputFileName();
    job.title = printer.docName();
    job.copies = std::max(1, printer.copyCount());
    job.collate = printer.collateCopies();
    job.paper = printer.pageLayout().pageSize();
    job.sides = sidesFor(printer.duplex());
    job.scaling = scaling;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        job.pages = pagesInRanges(printer.pageRanges(), pageCount);
        break;
    case QPrinter::CurrentPage:
        // A current page outside the drawing leaves the list empty rather than naming a page that
        // does not exist.
        if (currentPage >= 1 && currentPage <= pageCount)
            job.pages = {currentPage};
        break;
    case QPrinter::AllPages:
    // A selection is treated like all pages.
    case QPrinter::Selection:
        job.pages = everyPage(pageCount);
        break;
    }
    // "Reverse": the last page comes out first, so a face-up pile is in order.
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(job.pages.begin(), job.pages.end());
    return job;
}

// Standard sizes go by Qt's key for them; others are spelled out in millimetres with one decimal,
// so 100 by 200 mm becomes "Custom.100.0x200.0mm". The decimal sign is a point in every locale,
// since arg() formats with the C locale here.
QString PrintJob::mediaName(const QPageSize &paper)
{
    if (paper.isValid() && paper.id() != QPageSize::Custom)
        return paper.key();
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1);
}

QStringList PrintJob::lpArguments(const QString &pdfPath) const
{
    QStringList arguments;
    // Without -d, lp chooses its default destination.
    if (!printerName.isEmpty())
        arguments << QStringLiteral("-d") << printerName;
    if (!title.isEmpty())
        arguments << QStringLiteral("-t") << title;
    arguments << QStringLiteral("-n") << QString::number(copies);
    // A single copy comes out the same either way, so collation is mentioned only from two copies
    // on.
    if (copies > 1)
        arguments << QStringLiteral("-o")
                  << (collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
    arguments << QStringLiteral("-o") << QStringLiteral("media=%1").arg(mediaName(paper));
    arguments << QStringLiteral("-o") << QStringLiteral("sides=%1").arg(sidesName(sides));
    arguments << QStringLiteral("-o")
              << (scaling == PrintLayout::Scaling::FitToPaper ? QStringLiteral("print-scaling=fit")
                                                              : QStringLiteral("print-scaling=none"));
    // The PDF holds only the pages asked for; a name starting with "-" is
    // still a file.
    arguments << QStringLiteral("--") << pdfPath;
    return arguments;
}

// Works on the list as fromPrinter() left it, so a reversed job stays reversed: pages 3 2 1 in two
// uncollated copies give 3 3 2 2 1 1.
QList<int> PrintJob::sheetPages() const
{
    QList<int> sheets;
    sheets.reserve(pages.size() * copies);
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            sheets.append(pages);
    } else {
        for (int page : pages) {
            for (int copy = 0; copy < copies; ++copy)
                sheets.append(page);
        }
    }
    return sheets;
}

} // namespace tessaly
