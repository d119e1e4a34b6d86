/*
 * Paints a drawing description into one image per page, going through CorelDRAW bytes, SVG text
 * and librsvg in turn. paintPages() runs these steps in order and hands each page to
 * paintWithLibrsvg(), which draws through cairo into the image's own memory. Bitmaps saved during
 * the conversion must stay on disk until the last page is painted, because the pages refer to
 * them.
 */
#include "PipelinePicture.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/TMPManager.h"
#include "conversion/svgwriter/SVGHairlines.h"
#include "tools/cdrgen/CdrWriter.h"
#include "export/PageSvg.h"
#include "export/RsvgDocument.h"

#include <librevenge-stream/RVNGStreamImplementation.h>
#include <librevenge/RVNGStringVector.h>

#include <QDir>
#include <QSet>
#include <QUrl>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>

namespace tessaly::test {

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// Bitmaps the conversion saved, removed when the pictures are done.
// The bitmaps of one conversion, deleted when it goes.
class SavedBitmaps : public BitmapRecorder
{
public:
    // Runs on each return from paintPages(), so a failed step leaves none of the recorded files
    // behind either.
    ~SavedBitmaps() override { removeRecordedFiles(); }
};

QImage paintWithLibrsvg(const QByteArray &svg, const QSize &size, QString *error)
{
    const std::string widened = SVGHairlines::widened(std::string_view(svg.constData(), std::size_t(svg.size())), 1.0);
    // librsvg loads only images below the document's folder; the page's
    // bitmaps lie in the temporary folder.
    RsvgDocument document;
    if (!document.load(QByteArray::fromStdString(widened), QDir::tempPath(), error))
        return QImage();
    // Cairo's ARGB32 has the same premultiplied layout, so cairo can draw straight into this image
    // without a copy.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    cairo_surface_t *surface = cairo_image_surface_create_for_data(picture.bits(), CAIRO_FORMAT_ARGB32, picture.width(),
                                                                   picture.height(), int(picture.bytesPerLine()));
    cairo_t *cr = cairo_create(surface);
    const bool painted = document.renderDocument(cr, QRectF(QPointF(0.0, 0.0), QSizeF(size)), error);
    // The surface borrows the image's pixels, so it is finished and released before they are
    // converted.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return painted ? picture.convertToFormat(QImage::Format_RGB32) : QImage();
}

} // namespace

// Needs a valid error pointer: two branches below write through it directly.
QList<QImage> PipelinePicture::paintPages(const cdrgen::Drawing &drawing, QString *error)
{
    const QByteArray cdr = cdrgen::CdrWriter::toBytes(drawing, error);
    if (cdr.isEmpty())
        return {};
    SavedBitmaps bitmaps;
    librevenge::RVNGStringStream stream(reinterpret_cast<const unsigned char *>(cdr.constData()), unsigned(cdr.size()));
    librevenge::RVNGStringVector pages;
    if (!CDR2SVG::generateSVGPages(&stream, pages, bitmaps)) {
        *error = QStringLiteral("libcdr cannot read the drawing");
        return {};
    }
    // The loop below indexes drawing.pages by the SVG page number, which is valid only when both
    // counts agree.
    if (pages.size() != drawing.pages.size()) {
        *error = QStringLiteral("%1 pages written, %2 read").arg(drawing.pages.size()).arg(pages.size());
        return {};
    }
    QList<QImage> pictures;
    for (unsigned index = 0; index < pages.size(); ++index) {
        const cdrgen::Page &page = drawing.pages[index];
        // For example, 210 x 297 mm gives 595.28 x 841.89 points, rounded to 595 x 842 pixels.
        const QSize size(int(std::lround(page.widthMm * PointsPerMm)), int(std::lround(page.heightMm * PointsPerMm)));
        const QByteArray svg = PageSvg::standalone(QByteArrayView(pages[index].cstr(), qsizetype(pages[index].size())));
        QImage picture = paintWithLibrsvg(svg, size, error);
        // One page that fails discards the pages painted before it.
        if (picture.isNull())
            return {};
        pictures << picture;
    }
    return pictures;
}

} // namespace tessaly::test
