#pragma once

#include "document/PrintLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QPrinter;

namespace tessaly {

// Prints a converted drawing: each page read by librsvg (as PDF export
// does), drawn into an image at the printer's resolution (at most
// MaximumDotsPerInch) and painted on a sheet of its own, placed by
// PrintLayout. The printer's paper size is kept; its orientation follows
// each page. Main thread (it paints); the printer must not be painting.
class DrawingPrinter
{
public:
    static constexpr int MaximumDotsPerInch = 300;

    // False with the cause in *error when a page cannot be read or the
    // printer cannot be opened; what was printed until then stays printed.
    static bool print(const QList<QByteArray> &pageSvgs, const QString &imageFolder, QPrinter *printer,
                      PrintLayout::Scaling scaling, QString *error);
};

} // namespace tessaly
