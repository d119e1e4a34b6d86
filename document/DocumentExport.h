#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

namespace tessaly {

// Writing a shown drawing out as PDF: the decisions kept out of the window
// so they can be tested on their own. (SVG goes through SVGExporter.)
namespace DocumentExport {

// Writes data to path atomically (see OutputFile), replacing a file of that
// name, with the permissions new files get from the umask. On failure
// returns false and sets failure to the reason, naming the file.
bool writeFile(const QString &path, const QByteArray &data, QString *failure);

// A script that answers [width, height] of the drawing as laid out, in CSS
// pixels: the extent of its pages (not of the window) plus the page margin.
QString measureDrawingScript();

// One page the size of the whole document (CSS pixels, 96 per inch), with
// no margins, plus a little slack: the engine rounds page sizes, and content
// that fills the page exactly would spill onto a blank second page.
QPageLayout pageLayoutForDocument(const QSizeF &cssSize);

} // namespace DocumentExport

} // namespace tessaly
