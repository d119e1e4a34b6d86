#pragma once

#include "document/ThumbnailPlan.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QThreadPool>

namespace tessaly {

// The sidebar of page thumbnails beside a document's view: one row per
// page, a small picture of it above its number, the current page's row
// highlighted and kept in view. A click on a row asks for its page
// (pageChosen). The pictures are drawn from the same page text the view
// shows, by librsvg (PagePicture) on a thread of the sidebar's own, one at
// a time and only for the rows in view, as ThumbnailPlan decides; while
// the sidebar is hidden nothing is drawn.
//
// Main thread only; destroying it waits for a picture being drawn.
class ThumbnailSidebar : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ThumbnailSidebar(QWidget *parent = nullptr);
    ~ThumbnailSidebar() override;

    // The pages of a drawing's XHTML text (or of its first pages), their
    // bitmaps in imageFolder; the pictures of any earlier text are dropped.
    void setDrawing(const QByteArray &xhtml, const QString &imageFolder);
    // A page's text as the XHTML holds it, added after the last.
    void appendPage(const QByteArray &pageText, const QString &imageFolder);
    // The view's quarter turns; the pictures turn with it.
    void setRotation(int degrees);
    // The page in view: highlighted, its row scrolled into view.
    void setCurrentPage(int page);
    int currentPage() const { return m_plan.currentPage(); }

    const ThumbnailPlan &plan() const { return m_plan; }
    // Where the page's row shows, in the viewport's coordinates.
    QRect rowInViewport(int page) const;
    // The page's picture is drawn and kept.
    bool hasPicture(int page) const;

    QSize sizeHint() const override;

signals:
    // The user clicked the page's row.
    void pageChosen(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where a page's text lies: in the whole XHTML, or a page of its own.
    struct Source
    {
        QByteArray text;
        qsizetype offset = 0;
        qsizetype length = 0;
        QString imageFolder;
    };

    int rowLeft() const;
    void paintRow(QPainter &painter, int page, int scroll);
    void paintPicture(QPainter &painter, int page, const QRect &target);
    void contentChanged();
    void dropPicturesOfEarlierPages();
    void updateScrollRange();
    void followBand();
    void drawNext();
    void pictureReady(int generation, int page, const QImage &picture);

    ThumbnailPlan m_plan;
    QList<Source> m_sources;
    // Drawn pictures by page; a null image: the page could not be drawn.
    QHash<int, QImage> m_pictures;
    int m_picturesGeneration = 0; // the plan's generation they belong to
    QThreadPool m_painter;
};

} // namespace tessaly
