#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaly {

// One page of the converter's XHTML text as an SVG document of its own: the
// root svg element only (the page's trailing script and anything else
// around it are left behind), with the namespace declarations that the
// XHTML root used to provide. Empty when the text holds no svg element.
QByteArray standaloneSvgFromPage(const QByteArray &pageText);

// Writes one PDF page per SVG document, each page as large as the document's
// own width and height (read at 72 dots per inch, so a size in points stays
// in points), drawn as vectors. imageFolder is the folder the pages' file:
// images lie in; images elsewhere are not loaded. The file is written
// atomically. Returns false with a reason on failure. Safe to call on a
// worker thread.
bool writePdfFromSvgPages(const QList<QByteArray> &svgDocuments, const QString &pdfPath,
                          const QString &imageFolder, QString *errorText);

} // namespace tessaly
