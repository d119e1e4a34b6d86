#pragma once

#include "document/PrintJob.h"
#include "export/DrawingWriter.h"

#include <QList>
#include <QString>

namespace tessaly {

// Prints a converted drawing as vectors: the pages asked for are written as
// the PDF that Save as PDF writes (DrawingWriter, text kept as text) and
// handed to CUPS with lp, which takes PDF; or, when the job prints to a
// file, that PDF is the file, with every copy in the order the printer
// would give them out. Main thread; waits for lp.
class PdfPrint
{
public:
    // False with the cause in *error when the PDF cannot be written or CUPS
    // refuses the job; nothing of a failed job is left behind.
    static bool print(const ConvertedDrawing &drawing, const PrintJob &job, QString *error);

    // The drawing's pages (numbers from 1, repeats allowed) in this order as
    // one PDF at `path`, replacing a file there.
    static bool writePages(const ConvertedDrawing &drawing, const QList<int> &pages, const QString &path,
                           QString *error);

    // The program that hands a file to CUPS ("lp"); empty when missing.
    static QString spoolerProgram();
};

} // namespace tessaly
