#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tessaly {

// Writing a shown drawing out: the decisions of Save as SVG and Save as PDF,
// kept out of the window so they can be tested on their own.
namespace DocumentExport {

struct Result
{
    bool ok = false;
    QString failure;        // why it failed, for the user
    QStringList logLines;   // lines to log (bitmap copies that failed)
};

// Replaces every occurrence of each bitmap URL text by the bitmap's bare
// file name, so references resolve beside the saved file.
QByteArray relativizeBitmapReferences(const QByteArray &xhtml, const QStringList &bitmapURLs);

// Writes the drawing's text with relative bitmap references to path and
// copies the listed bitmaps (this drawing's only) into path's folder. A
// bitmap already there under its name is left as it is and logged; any other
// failure fails the export with its reason.
Result writeSVG(const QByteArray &xhtml, const QStringList &bitmapURLs, const QString &path);

// Writes data to path atomically, with the permissions new files get from
// the umask. On failure returns false and sets failure to the reason.
bool writeFile(const QString &path, const QByteArray &data, QString *failure);

// One page the size of the whole document (CSS pixels, 96 per inch), with
// no margins, plus a little slack: the engine rounds page sizes, and content
// that fills the page exactly would spill onto a blank second page.
QPageLayout pageLayoutForDocument(const QSizeF &cssSize);

} // namespace DocumentExport

} // namespace tessaly
