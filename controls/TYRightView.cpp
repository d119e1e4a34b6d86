/*
 * Paints the widget opaque white on each paint event, from its own origin to its current size.
 */
#include "controls/TYRightView.h"

#include <QPainter>

namespace tessaly {

TYRightView::TYRightView(QWidget *parent)
    : QWidget(parent)
{
}

QColor TYRightView::fillColor()
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
}

void TYRightView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), fillColor());
}

} // namespace tessaly
