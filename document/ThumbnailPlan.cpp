/*
 * Keeps the row layout and the drawing state of a list of thumbnails. The row tops derive from
 * page sizes, turn and label height, so a setter that changes one of these ends in layOut, and
 * lookups by height rely on it. Drawing is a cycle: nextToDraw names a page, drawingStarted takes
 * the single slot, and drawingFinished or drawingAbandoned frees it. New pages or a quarter turn
 * raise the generation but leave the slot taken until the running drawing reports.
 */
#include "document/ThumbnailPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaly {

QSize ThumbnailPlan::pictureSize(const QSizeF &page)
{
    const double boxHeight = PictureWidth * TallestShape;
    if (page.width() <= 0 || page.height() <= 0)
        return QSize(PictureWidth, int(std::lround(PictureWidth * std::sqrt(2.0))));
    // The smaller scale wins: 210 × 297 is bound by the width and gives 120 × 170, while 100 × 400
    // is bound by the height of 180 and gives 45 × 180.
    const double scale = std::min(PictureWidth / page.width(), boxHeight / page.height());
    return QSize(std::max(1, int(std::lround(page.width() * scale))),
                 std::max(1, int(std::lround(page.height() * scale))));
}

void ThumbnailPlan::setPages(const QList<QSizeF> &pages)
{
    m_pages = pages;
    // A picture being drawn belongs to the pages before: its end is
    // abandoned (drawingAbandoned), and only then is the next one drawn.
    dropPictures();
    // The current page survives a rereading, but index 7 becomes 4 when only five pages are left,
    // and 0 when there are none.
    m_current = std::clamp(m_current, 0, std::max(0, pageCount() - 1));
    layOut();
}

void ThumbnailPlan::dropPictures()
{
    m_drawn.clear();
    m_made = 0;
    ++m_generation;
}

void ThumbnailPlan::appendPage(const QSizeF &page)
{
    m_pages.append(page);
    layOut();
}

void ThumbnailPlan::setRotation(int degrees)
{
    // In C++ -90 % 360 is -90; adding 360 and taking the remainder again makes it 270.
    const int turned = ((degrees % 360) + 360) % 360;
    if ((turned - m_rotation) % 180 != 0)
        dropPictures();
    m_rotation = turned;
    layOut();
}

void ThumbnailPlan::setLabelHeight(int height)
{
    m_labelHeight = std::max(0, height);
    layOut();
}

QSize ThumbnailPlan::shownPictureSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return QSize();
    const QSizeF upright = m_pages.at(page);
    return pictureSize(m_rotation % 180 ? upright.transposed() : upright);
}

QSize ThumbnailPlan::drawnPictureSize(int page) const
{
    const QSize shown = shownPictureSize(page);
    return m_rotation % 180 ? shown.transposed() : shown;
}

void ThumbnailPlan::layOut()
{
    m_rowTops.clear();
    m_rowTops.reserve(m_pages.size() + 1);
    int top = 0;
    for (int page = 0; page < pageCount(); ++page) {
        m_rowTops.append(top);
        top += Padding + shownPictureSize(page).height() + LabelGap + m_labelHeight + Padding;
    }
    // One entry more than there are pages, so that rowRect can subtract neighbours for the last
    // row too. With pictures 170 high and labels of 14, a row takes 8 + 170 + 4 + 14 + 8 = 204,
    // and the tops run 0, 204, 408.
    m_rowTops.append(top);
}

QRect ThumbnailPlan::rowRect(int page) const
{
    if (page < 0 || page >= pageCount())
        return QRect();
    return QRect(0, m_rowTops.at(page), rowWidth(), m_rowTops.at(page + 1) - m_rowTops.at(page));
}

QRect ThumbnailPlan::pictureRect(int page) const
{
    const QRect row = rowRect(page);
    if (row.isEmpty())
        return QRect();
    const QSize picture = shownPictureSize(page);
    return QRect(QPoint(row.left() + (row.width() - picture.width()) / 2, row.top() + Padding), picture);
}

int ThumbnailPlan::contentHeight() const
{
    return m_rowTops.isEmpty() ? 0 : m_rowTops.constLast();
}

int ThumbnailPlan::pageAt(int y) const
{
    if (pageCount() == 0 || y < 0 || y >= contentHeight())
        return -1;
    // The last row top at or above y.
    const auto after = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cend(), y);
    // With tops 0, 204, 408, y = 203 gives page 0 and y = 204 page 1.
    return int(after - m_rowTops.cbegin()) - 1;
}

std::pair<int, int> ThumbnailPlan::pagesInBand(int top, int height) const
{
    if (pageCount() == 0 || height <= 0)
        return {-1, -1};
    const int first = pageAt(std::max(0, top));
    if (first < 0)
        return {-1, -1};
    const int bottom = std::min(top + height, contentHeight()) - 1;
    return {first, std::max(first, pageAt(bottom))};
}

int ThumbnailPlan::scrollToShow(int page, int top, int height) const
{
    const QRect row = rowRect(page);
    if (row.isEmpty())
        return top;
    if (row.height() > height)
        return row.top();
    if (row.top() >= top && row.bottom() < top + height)
        return top;
    // A row at 1020, 204 high, in a view of 600 gives 1020 + 102 - 300 = 822. The list's far end
    // is not checked here; the scroll bar's range holds it.
    return std::max(0, row.top() + row.height() / 2 - height / 2);
}

void ThumbnailPlan::setCurrentPage(int page)
{
    m_current = page;
}

void ThumbnailPlan::setVisibleBand(int top, int height)
{
    m_bandTop = top;
    m_bandHeight = height;
}

std::pair<int, int> ThumbnailPlan::wantedPages() const
{
    const auto [first, last] = pagesInBand(m_bandTop, m_bandHeight);
    if (first < 0)
        return {-1, -1};
    // One row beyond either end, so that a step of the scrolling finds its
    // picture there.
    return {std::max(0, first - 1), std::min(pageCount() - 1, last + 1)};
}

bool ThumbnailPlan::isWanted(int page) const
{
    const auto [first, last] = wantedPages();
    return first >= 0 && page >= first && page <= last;
}

int ThumbnailPlan::nextToDraw() const
{
    if (m_drawing >= 0)
        return -1;
    if (isWanted(m_current) && !m_drawn.contains(m_current))
        return m_current;
    const auto [first, last] = wantedPages();
    for (int page = std::max(first, 0); first >= 0 && page <= last; ++page) {
        if (!m_drawn.contains(page))
            return page;
    }
    return -1;
}

void ThumbnailPlan::drawingStarted(int page)
{
    m_drawing = page;
}

QList<int> ThumbnailPlan::drawingFinished(int page)
{
    m_drawing = -1;
    if (page < 0 || page >= pageCount())
        return {};
    m_drawn.insert(page);
    ++m_made;
    QList<int> forgotten;
    if (m_drawn.size() <= Capacity)
        return forgotten;
    // The pictures farthest from the rows in view go first.
    const auto [first, last] = wantedPages();
    // With rows 10 to 14 wanted the middle is 12, so page 40 (28 away) goes before page 2 (10
    // away).
    const int middle = first < 0 ? page : (first + last) / 2;
    QList<int> drawn(m_drawn.cbegin(), m_drawn.cend());
    std::sort(drawn.begin(), drawn.end(),
              [middle](int a, int b) { return std::abs(a - middle) > std::abs(b - middle); });
    for (const int old : drawn) {
        if (m_drawn.size() <= Capacity)
            break;
        // A wanted picture stays even above Capacity: once forgotten, nextToDraw would ask for it
        // again at once, and the drawing would never come to rest.
        if (isWanted(old))
            continue;
        m_drawn.remove(old);
        forgotten.append(old);
    }
    return forgotten;
}

void ThumbnailPlan::drawingAbandoned()
{
    m_drawing = -1;
}

} // namespace tessaly
