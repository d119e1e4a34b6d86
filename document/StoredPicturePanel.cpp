/*
 * Shows one page's stored picture, scaled to its label, above a caption. A new drawing only
 * empties the cache; the file is read by the next showPicture, which a page change, a resize or
 * setDrawing on a visible panel brings about. Later pages and sizes are served from the full-size
 * pixmaps kept in memory.
 */
#include "document/StoredPicturePanel.h"

#include "document/StoredPictureChoice.h"
#include "export/StoredPreview.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaly {

StoredPicturePanel::StoredPicturePanel(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("storedPicturePanel"));
    m_picture->setObjectName(QStringLiteral("storedPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture is scaled to the panel, never the panel to the picture.
    m_picture->setMinimumSize(1, 1);
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_caption->setObjectName(QStringLiteral("storedPictureCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_caption);
}

void StoredPicturePanel::setDrawing(const QString &drawingPath)
{
    m_drawingPath = drawingPath;
    m_picturesRead = false;
    m_pictures.clear();
    if (isVisible())
        showPicture();
}

void StoredPicturePanel::showPage(int pageIndex)
{
    m_pageIndex = pageIndex;
    showPicture();
}

QString StoredPicturePanel::caption() const
{
    return m_caption->text();
}

QPixmap StoredPicturePanel::shownPicture() const
{
    return m_picture->pixmap();
}

void StoredPicturePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPicture();
}

void StoredPicturePanel::readPictures()
{
    if (m_picturesRead)
        return;
    // Set before the reading, so that a file that yields no pictures is not read again at each
    // resize; setDrawing clears it.
    m_picturesRead = true;
    QString ignored; // a page without a readable picture says it has none
    for (const StoredPreview::Picture &picture : StoredPreview::pagePictures(m_drawingPath, &ignored)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(picture.png, "PNG"))
            m_pictures.insert(picture.page, pixmap);
    }
}

void StoredPicturePanel::showPicture()
{
    readPictures();
    // The map counts pages from 1, the view from 0. A page missing from the map gives a null
    // pixmap, whose empty size leads to the caption for no picture and to a cleared label.
    const QPixmap picture = m_pictures.value(m_pageIndex + 1);
    m_caption->setText(StoredPictureChoice::caption(m_pageIndex, picture.size()));
    const QSize shown = StoredPictureChoice::shownSize(picture.size(), m_picture->contentsRect().size());
    m_picture->setPixmap(shown.isEmpty() ? QPixmap()
                                         : picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace tessaly
