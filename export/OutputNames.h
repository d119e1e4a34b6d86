#pragma once

#include "export/ConversionOptions.h"

#include <QString>
#include <QStringList>

namespace tessaly {

// The names of the files one drawing is exported to, all derived from one
// path NAME.ext (the name a user or a command line asked for):
//
//   - pages: NAME.ext for a drawing of one page; NAME-1.ext ... NAME-N.ext
//     for N pages (formats with a file per page, such as svg and png); a
//     PDF or XHTML file holds the pages in one: NAME.ext.
//   - bitmaps: NAME-image-1.png, NAME-image-2.png, ... beside the pages
//     (svg, xhtml), in the order the drawing first uses them.
//
// Stateless; any thread.
class OutputNames
{
public:
    // Whether the format writes one file per page.
    static bool hasFilePerPage(ExportFormat format);
    // Whether the format refers to bitmaps written beside it.
    static bool hasBitmapFiles(ExportFormat format);

    // The file of page `page` (1-based) of `pageCount`.
    static QString pageFile(const QString &path, int page, int pageCount);
    // The file of bitmap `index` (1-based).
    static QString bitmapFile(const QString &path, int index);
    // Every file an export of the format to path writes: the pages (or the
    // one file), then the bitmaps.
    static QStringList allFiles(const QString &path, ExportFormat format, int pageCount, int bitmapCount);
    // The same for some pages of a drawing of pageCount pages (their numbers
    // from 1) and some of its bitmaps (their numbers).
    static QStringList allFiles(const QString &path, ExportFormat format, const QList<int> &pages, int pageCount,
                                const QList<int> &bitmaps);

private:
    static QString withStemSuffix(const QString &path, const QString &stemSuffix, const QString &extension);
};

} // namespace tessaly
