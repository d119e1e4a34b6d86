#pragma once

#include <QMap>
#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tessaly {

// View > Stored Picture's panel beside the drawing: CorelDRAW's own
// picture of the page in view, as large as the panel lets it be, with a
// line that says what it is (StoredPictureChoice). The pictures are read
// from the drawing's file when first needed (StoredPreview) and kept until
// forgotten, as when the file is read again. Main thread only.
class StoredPicturePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StoredPicturePanel(QWidget *parent = nullptr);

    // The drawing whose pictures to show; forgets the ones read before.
    void setDrawing(const QString &drawingPath);
    // The page in view, from 0.
    void showPage(int pageIndex);
    int pageIndex() const { return m_pageIndex; }
    QString caption() const;
    // The picture as it shows; null for a page without one.
    QPixmap shownPicture() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void readPictures();
    void showPicture();

    QString m_drawingPath;
    bool m_picturesRead = false;
    QMap<int, QPixmap> m_pictures; // by page, from 1
    int m_pageIndex = 0;
    QLabel *m_picture;
    QLabel *m_caption;
};

} // namespace tessaly
