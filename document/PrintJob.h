#pragma once

#include "document/PrintLayout.h"

#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>

namespace tessaly {

// What the print dialog asked for, and how it is handed on: to CUPS as the
// drawing's PDF with lp's options, or, for a file, as the PDF that CUPS
// would have printed (the chosen pages, every copy). Decided here, without
// a window, so tests hold it. Values; any thread.
struct PrintJob
{
    enum class Sides { OneSided, LongEdge, ShortEdge };

    QString printerName;    // empty: the system's default printer
    QString outputFileName; // not empty: print to this file instead
    QString title;          // the job's name in the printer's queue
    int copies = 1;
    bool collate = true;
    // The drawing's page numbers (from 1) to print, in order.
    QList<int> pages;
    QPageSize paper = QPageSize(QPageSize::A4);
    Sides sides = Sides::OneSided;
    // A page larger than the paper is fitted unless true size is asked.
    PrintLayout::Scaling scaling = PrintLayout::Scaling::FitToPaper;

    // What the printer says after its dialog was accepted, for a drawing of
    // pageCount pages whose page currentPage (from 1) is shown. Page
    // ranges beyond the drawing are cut to it; "Reverse" turns the order.
    static PrintJob fromPrinter(const QPrinter &printer, int pageCount, int currentPage, PrintLayout::Scaling scaling);

    // The arguments of lp that print pdfPath, a PDF that holds `pages` in
    // order: copies and collation, paper, sides and scaling as CUPS names
    // them. Orientation is left to CUPS, which turns each page to the paper.
    QStringList lpArguments(const QString &pdfPath) const;

    // The drawing's pages as the printer would give them out: collated
    // copies 1 2 3 1 2 3, uncollated 1 1 2 2 3 3.
    QList<int> sheetPages() const;

    // The sides the dialog's duplex setting asks for.
    static Sides sidesFor(QPrinter::DuplexMode duplex);

    // CUPS's name of the paper: "A4", "Letter", or "Custom.WxHmm".
    static QString mediaName(const QPageSize &paper);
};

} // namespace tessaly
