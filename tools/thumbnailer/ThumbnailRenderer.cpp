#include "tools/thumbnailer/ThumbnailRenderer.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/CorelDrawingReader.h"
#include "conversion/DrawingFacts.h"
#include "conversion/DrawingFileCheck.h"
#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "tools/thumbnailer/EmbeddedPreview.h"
#include "tools/thumbnailer/FirstPageConversion.h"
#include "export/PageSvg.h"
#include "tools/thumbnailer/SvgRasterizer.h"
#include "tools/thumbnailer/ThumbnailGeometry.h"

#include <QDir>
#include <QPainter>

#include <librevenge-stream/librevenge-stream.h>

#include <memory>

namespace tessaly {

namespace {

Thumbnail failure(const QString &error)
{
    Thumbnail thumbnail;
    thumbnail.error = error;
    return thumbnail;
}

// The drawing, opened once for libcdr's test and its parse; null unless it
// is a file libcdr supports, as the conversion decides. The caller has made
// sure it is a regular file (a named pipe would block the open).
std::unique_ptr<librevenge::RVNGInputStream> openCorelDrawing(const QString &filePath)
{
    try {
        auto stream = std::make_unique<librevenge::RVNGFileStream>(LocalFileName::encode(filePath).constData());
        if (CorelDrawingReader::isSupported(*stream))
            return stream;
    } catch (...) {
    }
    return nullptr;
}

// Whether the file's header names a CorelDRAW format (DrawingFacts), for
// one libcdr refuses: told apart from a file that is none at all.
bool isCorelDrawFile(const QString &filePath)
{
    try {
        librevenge::RVNGFileStream stream(LocalFileName::encode(filePath).constData());
        DrawingFacts facts;
        facts.readContainer(stream);
        return !DrawingFacts::formatName(facts.formType).isEmpty();
    } catch (...) {
        return false;
    }
}

// A thumbnail needs the conversion's bitmaps only until the page is painted;
// nobody keeps them afterwards, so they go on every way out.
class RecordedBitmapsRemover
{
public:
    explicit RecordedBitmapsRemover(BitmapRecorder &recorder)
        : m_recorder(recorder)
    {
    }
    ~RecordedBitmapsRemover() { m_recorder.removeRecordedFiles(); }
    RecordedBitmapsRemover(const RecordedBitmapsRemover &) = delete;
    RecordedBitmapsRemover &operator=(const RecordedBitmapsRemover &) = delete;

private:
    BitmapRecorder &m_recorder;
};

} // namespace

ThumbnailRenderer::ThumbnailRenderer(int longerSide, Source source)
    : m_longerSide(longerSide)
    , m_source(source)
{
}

Thumbnail ThumbnailRenderer::render(const QString &filePath) const
{
    if (!ThumbnailGeometry::isValidLongerSide(m_longerSide))
        return failure(QStringLiteral("Thumbnail size %1 is outside %2 to %3 pixels.")
                           .arg(m_longerSide)
                           .arg(ThumbnailGeometry::MinimumLongerSide)
                           .arg(ThumbnailGeometry::MaximumLongerSide));
    const DrawingFileCheck::Problem problem = DrawingFileCheck::check(filePath);
    if (problem != DrawingFileCheck::Problem::None)
        return failure(DrawingFileCheck::description(problem));
    const std::unique_ptr<librevenge::RVNGInputStream> drawing = openCorelDrawing(filePath);
    const QImage preview = m_source == Source::EmbeddedPreviewOrDrawing ? EmbeddedPreview::load(filePath) : QImage();
    // A CorelDRAW file the reader cannot read still shows CorelDRAW's own
    // picture of its first page, enlarged when it is small: the file
    // manager has nothing better to show of it.
    if (!drawing)
        return !preview.isNull() && isCorelDrawFile(filePath)
            ? fromPreview(preview)
            : failure(QString::fromUtf8(CDR2SVG::UnsupportedFormatText));
    if (EmbeddedPreview::covers(preview, m_longerSide))
        return fromPreview(preview);
    const Thumbnail read = fromDrawing(*drawing);
    return read.isValid() || preview.isNull() ? read : fromPreview(preview);
}

Thumbnail ThumbnailRenderer::fromPreview(const QImage &preview) const
{
    const QSize size = ThumbnailGeometry::fitLongerSide(preview.size(), m_longerSide);
    Thumbnail thumbnail;
    thumbnail.fromEmbeddedPreview = true;
    thumbnail.image = QImage(size, QImage::Format_RGB32);
    thumbnail.image.fill(Qt::white);
    // scaled() averages areas when shrinking; the painter only composes the
    // result onto white, for previews that have transparency.
    QPainter painter(&thumbnail.image);
    painter.drawImage(QPoint(0, 0), preview.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumbnail;
}

Thumbnail ThumbnailRenderer::fromDrawing(librevenge::RVNGInputStream &drawing) const
{
    BitmapRecorder bitmaps;
    const RecordedBitmapsRemover removeBitmapsWhenDone(bitmaps);
    // Only the first page is shown, so only the first page is converted.
    const QByteArray page = FirstPageConversion::pageSvg(drawing, bitmaps);
    if (page.isEmpty())
        return failure(QString::fromUtf8(CDR2SVG::UnsupportedFormatText));

    return fromPage(page);
}

Thumbnail ThumbnailRenderer::fromPage(const QByteArray &pageSvg) const
{
    // The bitmap store keeps every bitmap in this process's private folder;
    // nothing else on the disk, nor anything else in the temporary folder,
    // is the page's business.
    QString folderError;
    const QString imageFolder = ProcessFolder::path(&folderError);
    if (imageFolder.isEmpty())
        return failure(folderError);
    Thumbnail thumbnail;
    thumbnail.image =
        SvgRasterizer::render(PageSvg::withoutLineBreakNodes(pageSvg), imageFolder, m_longerSide, &thumbnail.error);
    return thumbnail;
}

} // namespace tessaly
