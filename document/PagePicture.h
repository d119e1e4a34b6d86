#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace tessaly {

class RsvgDocument;

// A page drawn by librsvg, as the exports draw it, into a picture on
// white: for printing on a paint device and for the page thumbnails.
// Stateless; any thread (each call reads its own document).
class PagePicture
{
public:
    // The page stretched onto a picture of `pixels`; a null image with
    // the cause in *error when memory or librsvg fails.
    static QImage render(const RsvgDocument &page, const QSize &pixels, QString *error);
    // A page's text as the drawing's XHTML holds it (its svg element and
    // whatever follows it), read with its bitmaps from imageFolder.
    static QImage fromPageText(QByteArrayView pageText, const QString &imageFolder, const QSize &pixels,
                               QString *error);
};

} // namespace tessaly
