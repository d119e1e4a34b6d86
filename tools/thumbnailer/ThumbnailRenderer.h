#pragma once

#include <QImage>
#include <QString>

namespace librevenge {
class RVNGInputStream;
}

namespace tessaly {

// What a thumbnail request gives back: the picture, or why there is none.
struct Thumbnail
{
    QImage image;  // Format_RGB32, white where the page has no ink
    QString error; // set when image is null
    bool fromEmbeddedPreview = false;

    bool isValid() const { return !image.isNull(); }
};

// Makes the thumbnail of a CorelDRAW drawing's first page: its longer side
// longerSide pixels, proportions kept, on white. Uses the preview picture the
// file carries when it is large enough, else converts the first page (and
// nothing after it) and paints it; a CorelDRAW file the reader refuses or
// cannot read gets its preview picture however small. Writes no file of its own and leaves none of the conversion's
// temporary bitmaps behind.
//
// Each call is independent; any thread (conversions are independent).
class ThumbnailRenderer
{
public:
    enum class Source {
        EmbeddedPreviewOrDrawing, // the usual, fastest way
        DrawingOnly,              // always convert, e.g. to measure the conversion's share
    };

    explicit ThumbnailRenderer(int longerSide, Source source = Source::EmbeddedPreviewOrDrawing);

    int longerSide() const { return m_longerSide; }

    Thumbnail render(const QString &filePath) const;

    // One converted page (standalone SVG) painted as the thumbnail. Its
    // pictures are loaded only from this process's private folder
    // (ProcessFolder), where the conversion put its bitmaps: a page that
    // names any other file, another file in the temporary folder included,
    // gets nothing from it.
    Thumbnail fromPage(const QByteArray &pageSvg) const;

private:
    Thumbnail fromPreview(const QImage &preview) const;
    Thumbnail fromDrawing(librevenge::RVNGInputStream &drawing) const;

    int m_longerSide;
    Source m_source;
};

} // namespace tessaly
