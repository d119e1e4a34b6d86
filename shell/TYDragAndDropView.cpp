#include "shell/TYDragAndDropView.h"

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
    if (!data || !data->hasUrls())
        return false;
    return dragHoldsCorelDrawFile(localPathsOfDrag(data->urls()), isCorelDrawFile);
}

bool TYDragAndDropView::performDrop(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QStringList paths = corelDrawPathsOfDrag(localPathsOfDrag(data->urls()), isCorelDrawFile);
    if (paths.isEmpty())
        return false;
    QList<BatchRecord> records;
    for (const QString &path : paths)
        records.append(makeBatchRecord(path));
    if (m_delegate)
        m_delegate->didSelectedFiles(records);
    return true;
}

void TYDragAndDropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (offersCopy(event->mimeData())) {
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
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 10, 10);
}

} // namespace tessaly
