#include "export/FormatWriters.h"

#include "export/ExportFiles.h"
#include "export/PageSvg.h"

#include <QList>

namespace tessaly {

bool FormatWriters::svg(ExportFiles &files)
{
    // The sizes come from the pages' own start tags: a full parse of every
    // page would cost SVG export more than the rest of its writing. All of
    // them before the first file, so a page without one writes nothing.
    QList<QSizeF> sizes;
    for (int page = 0; page < files.pageCount(); ++page) {
        const std::optional<QSizeF> size = files.pagePointSize(page);
        if (!size)
            return files.fail(QStringLiteral("%1 has no size").arg(files.pageLabel(page)));
        sizes.append(*size);
    }
    if (!files.writeBitmaps())
        return false;
    for (int page = 0; page < files.pageCount(); ++page) {
        const QByteArray text = PageSvg::asSvgFile(files.withBitmapReferences(files.page(page)), sizes.at(page));
        if (!files.writePage(page, text))
            return false;
    }
    return true;
}

bool FormatWriters::png(ExportFiles &files)
{
    for (int page = 0; page < files.pageCount(); ++page) {
        if (!files.writePage(page, files.painted(page), true))
            return false;
    }
    return true;
}

bool FormatWriters::pdf(ExportFiles &files)
{
    return files.writeFile(files.painted(0));
}

bool FormatWriters::xhtml(ExportFiles &files)
{
    return files.writeBitmaps() && files.writeFile(files.withBitmapReferences(files.xhtml()));
}

} // namespace tessaly
