/*
 * Decides whether a drag over the widget may be dropped and turns an accepted drop into calls on
 * the delegate. The enter, move and drop handlers all rest on offersCopy, the drop through
 * performDrop, which then sorts the local paths and passes on the drawings before the message
 * about the rest.
 */
#include "shell/TYDragAndDropView.h"

#include "shell/BatchIntake.h"
#include "shell/DropFilter.h"
#include "shell/TYDragAndDropViewDelegate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace tessaly {

TYDragAndDropView::TYDragAndDropView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

bool TYDragAndDropView::offersCopy(const QMimeData *data) const
{
    // Any local file is taken, so that what is no drawing can be named
    // instead of the drop being refused without a word.
    return data && data->hasUrls() && !localPathsOfDrag(data->urls()).isEmpty();
}

bool TYDragAndDropView::performDrop(const QMimeData *data)
{
    // Null data is refused here too, so data can be dereferenced below.
    if (!offersCopy(data))
        return false;
    const BatchIntake::Sorted sorted = BatchIntake::sort(localPathsOfDrag(data->urls()));
    // The drop counts as taken even when no delegate is set to hear of it.
    if (!m_delegate)
        return true;
    if (!sorted.drawings.isEmpty()) {
        QList<BatchRecord> records;
        for (const QString &path : sorted.drawings)
            records.append(makeBatchRecord(path));
        m_delegate->didSelectedFiles(records);
    }
    m_delegate->didLeaveOut(BatchIntake::leftOutMessage(sorted));
    return true;
}

void TYDragAndDropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (offersCopy(event->mimeData())) {
        // Replaces whatever action was proposed, such as a move, so that the source is told its
        // files were copied.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TYDragAndDropView::dragMoveEvent(QDragMoveEvent *event)
{
    if (offersCopy(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TYDragAndDropView::dropEvent(QDropEvent *event)
{
    if (performDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TYDragAndDropView::paintEvent(QPaintEvent *)
{
    // A dashed outline tells the user where files may be dropped.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(255, 255, 255, 140), 2, Qt::DashLine);
    painter.setPen(pen);
    // Insetting by 4 keeps the 2 pixel pen, which reaches 1 pixel beyond the rectangle, from being
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 10, 10);
}

} // namespace tessaly
