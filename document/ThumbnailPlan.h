#pragma once

#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QSizeF>

#include <utility>

namespace tessaly {

// What the sidebar of page thumbnails decides, without a window: where
// each page's row lies (a picture the page's shape, its number below),
// which row a point falls on, which rows the scrolled sidebar shows, where
// to scroll so that the current page's row is in view, and which pictures
// to draw next and which to forget.
//
// Only pages whose rows are in view (and the row just beyond either end)
// are drawn, one at a time, and at most Capacity pictures are kept: a long
// drawing costs what its visible rows cost, however many pages it has.
// Pictures are drawn upright, at the size that shows them turned as the
// view turns the page, and turned as they are painted. Main thread.
class ThumbnailPlan
{
public:
    // Logical pixels.
    static constexpr int PictureWidth = 120;
    // A page taller than this share of its width is fitted into that box.
    static constexpr double TallestShape = 1.5;
    static constexpr int Padding = 8;
    static constexpr int LabelGap = 4;
    // Pictures kept at most; the ones farthest from the rows in view go first.
    static constexpr int Capacity = 48;

    // The whole width the rows need.
    static int rowWidth() { return PictureWidth + 2 * Padding; }
    // The page, as it shows (turned), fitted into PictureWidth ×
    // PictureWidth·TallestShape; at least a pixel each way.
    static QSize pictureSize(const QSizeF &page);

    // A new drawing (or the same one read again): every picture is dropped.
    void setPages(const QList<QSizeF> &pages);
    // Whether a change dropped the pictures; counted, so that the sidebar
    // knows which pictures being drawn belong to an earlier set.
    int generation() const { return m_generation; }
    // A page read after the others; the pictures drawn stay.
    void appendPage(const QSizeF &page);
    int pageCount() const { return int(m_pages.size()); }
    // The view's quarter turns (0, 90, 180, 270). A turn by a quarter
    // changes every picture's size: they are dropped (as by setPages,
    // pages kept) and the ones in view drawn again; a half turn keeps them.
    void setRotation(int degrees);
    int rotation() const { return m_rotation; }
    // The height of a page number's line.
    void setLabelHeight(int height);

    // The picture's size as it shows (turned), and as it is drawn (upright:
    // the shown size, its sides swapped when the view is turned sideways).
    QSize shownPictureSize(int page) const;
    QSize drawnPictureSize(int page) const;
    // The row of a page, and its picture within it, in the coordinates of
    // the whole list (its top at 0); empty for a page that is not there.
    QRect rowRect(int page) const;
    QRect pictureRect(int page) const;
    int contentHeight() const;
    // The page whose row holds the height y, or -1.
    int pageAt(int y) const;
    // The first and last page with a row in the band [top, top + height);
    // (-1, -1) when none.
    std::pair<int, int> pagesInBand(int top, int height) const;
    // The scroll position that shows the page's whole row: where it is when
    // it shows already, else with the row in the middle, its neighbours
    // on either side (its top first when it is taller than the view; never
    // above the list's top).
    int scrollToShow(int page, int top, int height) const;

    // The page in view in the drawing, which the sidebar highlights.
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }

    // Drawing. The band of the list in view decides which pictures are wanted.
    void setVisibleBand(int top, int height);
    // The next page to draw: wanted, not drawn and not being drawn, the
    // current page first, then from the top of the band; -1 when none is
    // wanted or one is being drawn already.
    int nextToDraw() const;
    void drawingStarted(int page);
    // The page's picture is there (or could not be drawn: it is not tried
    // again). Answers the pages whose pictures are now to be forgotten.
    QList<int> drawingFinished(int page);
    // A drawing of an earlier setPages ended: nothing is recorded, and
    // another page may be drawn.
    void drawingAbandoned();
    bool isDrawn(int page) const { return m_drawn.contains(page); }
    bool isBeingDrawn() const { return m_drawing >= 0; }
    int drawnCount() const { return int(m_drawn.size()); }
    // Pictures drawn since the last setPages, forgotten ones included.
    int picturesMade() const { return m_made; }

private:
    void layOut();
    void dropPictures();
    bool isWanted(int page) const;
    std::pair<int, int> wantedPages() const;

    QList<QSizeF> m_pages;
    QList<int> m_rowTops; // and the end of the last row
    int m_rotation = 0;
    int m_labelHeight = 14;
    int m_current = 0;
    int m_bandTop = 0;
    int m_bandHeight = 0;
    QSet<int> m_drawn;
    int m_drawing = -1;
    int m_made = 0;
    int m_generation = 0;
};

} // namespace tessaly
