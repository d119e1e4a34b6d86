/*
 * Shows the page thumbnails in a scroll area and has them drawn on a worker thread. A change of
 * content, scroll position, size or current page leads to followBand, which tells the plan what is
 * in view, and on to drawNext, which starts at most one job. The job makes a QImage and queues
 * pictureReady on the widget's thread; that stores it and calls drawNext again, so the chain runs
 * until nothing wanted is left. The plan and the pictures are touched on the widget's thread only.
 */
#include "document/ThumbnailSidebar.h"

#include "document/PageSizes.h"
#include "document/PagePicture.h"
#include "platform/Log.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

constexpr int ScrollStep = 24;
const QColor PlaceholderColour(232, 232, 232);
const QColor FrameColour(0, 0, 0, 90);

} // namespace

ThumbnailSidebar::ThumbnailSidebar(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("thumbnailSidebar"));
    // The keys stay with the drawing; the sidebar is clicked and scrolled.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(ScrollStep);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(sizeHint().width());
    // One picture at a time, in the order the plan asks for them.
    m_painter.setMaxThreadCount(1);
    m_plan.setLabelHeight(fontMetrics().height());
}

ThumbnailSidebar::~ThumbnailSidebar()
{
    // A picture being drawn reports to this object: let it end first.
    m_painter.clear();
    // clear drops a job not yet begun; one under way is waited for, so destruction can take as
    // long as drawing one page.
    m_painter.waitForDone();
}

QSize ThumbnailSidebar::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Room for the scroll bar is counted even while it is hidden, since the width is fixed once in
    // the constructor.
    return QSize(ThumbnailPlan::rowWidth() + scrollBar + frame, 400);
}

void ThumbnailSidebar::setDrawing(const QByteArray &xhtml, const QString &imageFolder)
{
    const QList<PageSizes::Page> pages = PageSizes::ofXhtml(xhtml);
    m_sources.clear();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        // A page's text runs up to the next page's; the svg element is cut
        // out of it when drawn.
        const qsizetype start = pages.at(index).textOffset;
        const qsizetype end = index + 1 < pages.size() ? pages.at(index + 1).textOffset : xhtml.size();
        // With pages starting at 200 and 900 in a text of 1500 bytes, the slices are 700 bytes
        // from 200 and 600 bytes from 900.
        m_sources.append(Source{xhtml, start, end - start, imageFolder});
    }
    // Sources and plan pages run in step, as drawNext looks up a source by the plan's page number.
    // Both must be filled before contentChanged, which may start a job.
    m_plan.setPages(PageSizes::sizes(pages));
    contentChanged();
}

void ThumbnailSidebar::appendPage(const QByteArray &pageText, const QString &imageFolder)
{
    const QList<PageSizes::Page> pages = PageSizes::ofXhtml(pageText);
    if (pages.size() != 1)
        return; // not a page, and the view refuses it too
    m_sources.append(Source{pageText, 0, pageText.size(), imageFolder});
    m_plan.appendPage(pages.constFirst().size);
    contentChanged();
}

void ThumbnailSidebar::setRotation(int degrees)
{
    m_plan.setRotation(degrees);
    contentChanged();
    // The turn may have changed the row heights, so the scroll position is worked out anew. This
    // comes after contentChanged because setValue is held within the bar's range, which has to be
    // that of the new layout.
    setCurrentPage(m_plan.currentPage());
}

void ThumbnailSidebar::setCurrentPage(int page)
{
    m_plan.setCurrentPage(page);
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(m_plan.scrollToShow(page, bar->value(), viewport()->height()));
    // A scroll value that stays the same brings no scrollContentsBy, yet the highlight has moved
    // and the current page now comes first in the drawing order, so both calls are made here too.
    viewport()->update();
    followBand();
}

QRect ThumbnailSidebar::rowInViewport(int page) const
{
    return m_plan.rowRect(page).translated(rowLeft(), -verticalScrollBar()->value());
}

bool ThumbnailSidebar::hasPicture(int page) const
{
    return !m_pictures.value(page).isNull();
}

int ThumbnailSidebar::rowLeft() const
{
    return std::max(0, (viewport()->width() - ThumbnailPlan::rowWidth()) / 2);
}

void ThumbnailSidebar::dropPicturesOfEarlierPages()
{
    // The plan alone decides when pictures are stale. Following its generation keeps them through
    // an appended page or a half turn.
    if (m_picturesGeneration == m_plan.generation())
        return;
    m_pictures.clear();
    m_picturesGeneration = m_plan.generation();
}

void ThumbnailSidebar::contentChanged()
{
    // Old pictures go first, so that none is painted in the new layout. The range comes before
    // followBand, which reads the bar's value: if the content shrinks to 900 with 600 visible, a
    // value of 1000 is first brought down to 300.
    dropPicturesOfEarlierPages();
    updateScrollRange();
    viewport()->update();
    followBand();
}

void ThumbnailSidebar::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int visible = viewport()->height();
    bar->setPageStep(std::max(1, visible));
    bar->setRange(0, std::max(0, m_plan.contentHeight() - visible));
}

void ThumbnailSidebar::followBand()
{
    m_plan.setVisibleBand(verticalScrollBar()->value(), viewport()->height());
    drawNext();
}

void ThumbnailSidebar::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    followBand();
}

void ThumbnailSidebar::scrollContentsBy(int, int)
{
    viewport()->update();
    // A job already running is not stopped when its row scrolls away; the next page is chosen from
    // the new band once it ends.
    followBand();
}

void ThumbnailSidebar::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Nothing was drawn while hidden.
    setCurrentPage(m_plan.currentPage());
}

void ThumbnailSidebar::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_plan.setLabelHeight(fontMetrics().height());
        contentChanged();
    }
}

void ThumbnailSidebar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Adding the scroll value turns a height in the viewport into one in the list. Below the last
    // row pageAt gives -1 and nothing is sent. The highlight does not move here, but when
    // setCurrentPage is called.
    const int page = m_plan.pageAt(int(event->position().y()) + verticalScrollBar()->value());
    if (page >= 0)
        emit pageChosen(page);
    event->accept();
}

// Drawing ----------------------------------------------------------------

void ThumbnailSidebar::drawNext()
{
    // showEvent takes the drawing up again by way of setCurrentPage.
    if (!isVisible())
        return;
    const int page = m_plan.nextToDraw();
    if (page < 0)
        return;
    // Takes the slot before the job starts, so that a scroll or resize meanwhile gets -1 from
    // nextToDraw and starts no second job.
    m_plan.drawingStarted(page);
    // Source, size and generation are fixed here and captured by value, because a new drawing may
    // replace m_sources and the plan's pages while the job runs.
    const Source source = m_sources.at(page);
    const double ratio = devicePixelRatioF();
    // Device pixels: a picture of 120 × 170 on a screen with ratio 1.5 is drawn at 180 × 255.
    const QSize pixels = (QSizeF(m_plan.drawnPictureSize(page)) * ratio).toSize();
    const int generation = m_plan.generation();
    // The destructor waits for this job, so `this` outlives it; the result
    // comes back as a queued call, which goes with the object.
    m_painter.start([this, source, pixels, ratio, generation, page] {
        QString error;
        QImage picture = PagePicture::fromPageText(QByteArrayView(source.text).sliced(source.offset, source.length),
                                                   source.imageFolder, pixels, &error);
        // A failed picture is handed on like the others, since pictureReady must free the slot.
        // The page then counts as drawn and keeps its placeholder, instead of being tried over and
        // over.
        if (picture.isNull())
            logError(QStringLiteral("The thumbnail of page %1 cannot be drawn: %2").arg(page + 1).arg(error));
        picture.setDevicePixelRatio(ratio);
        QMetaObject::invokeMethod(
            this, [this, generation, page, picture] { pictureReady(generation, page, picture); }, Qt::QueuedConnection);
    });
}

void ThumbnailSidebar::pictureReady(int generation, int page, const QImage &picture)
{
    // After a change of generation the same number may mean another page or shape, so the picture
    // is discarded; the slot still has to be freed, or nothing more would be drawn.
    if (generation != m_plan.generation()) {
        m_plan.drawingAbandoned();
    } else {
        // Stored before the plan is asked, because the plan may name this very page among those to
        // forget when the view has scrolled far away meanwhile.
        m_pictures.insert(page, picture);
        for (const int forgotten : m_plan.drawingFinished(page))
            m_pictures.remove(forgotten);
        viewport()->update(rowInViewport(page));
    }
    drawNext();
}

// Painting ---------------------------------------------------------------

void ThumbnailSidebar::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const int scroll = verticalScrollBar()->value();
    // The dirty area is moved into list coordinates to find its rows; paintRow takes the scroll
    // off again.
    const QRect dirty = event->rect().translated(0, scroll);
    const auto [first, last] = m_plan.pagesInBand(dirty.top(), dirty.height());
    for (int page = first; first >= 0 && page <= last; ++page)
        paintRow(painter, page, scroll);
}

void ThumbnailSidebar::paintRow(QPainter &painter, int page, int scroll)
{
    const QPoint offset(rowLeft(), -scroll);
    const QRect row = m_plan.rowRect(page).translated(offset);
    const bool current = page == m_plan.currentPage();
    if (current)
        painter.fillRect(row.adjusted(2, 2, -2, -2), palette().color(QPalette::Highlight));
    const QRect picture = m_plan.pictureRect(page).translated(offset);
    paintPicture(painter, page, picture);
    painter.setPen(FrameColour);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // one is taken off to keep the frame on the picture.
    painter.drawRect(picture.adjusted(0, 0, -1, -1));
    const QRect label(row.left(), picture.bottom() + 1 + ThumbnailPlan::LabelGap, row.width(), fontMetrics().height());
    painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::number(page + 1));
}

void ThumbnailSidebar::paintPicture(QPainter &painter, int page, const QRect &target)
{
    const QImage picture = m_pictures.value(page);
    if (picture.isNull()) {
        painter.fillRect(target, PlaceholderColour);
        return;
    }
    // Drawn upright; turned here as the view turns the page.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(QRectF(target).center());
    painter.rotate(m_plan.rotation());
    // The image is drawn around the origin, now the target's centre, in its unturned shape. For a
    // target of 120 × 85 at 90 degrees that is 85 × 120 from (-42.5, -60), which the rotation lays
    // exactly over the target.
    const QSizeF upright = m_plan.rotation() % 180 ? QSizeF(target.size()).transposed() : QSizeF(target.size());
    painter.drawImage(QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright), picture);
    painter.restore();
}

} // namespace tessaly
