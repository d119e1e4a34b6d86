/*
 * Paints one flat light grey, 197 of 255 per channel, on each paint event, from the widget's
 * origin to its current size.
 */
#include "controls/TYStatusView.h"

#include <QPainter>

namespace tessaly {

TYStatusView::TYStatusView(QWidget *parent)
    : QWidget(parent)
{
}

QColor TYStatusView::fillColor()
{
    return QColor::fromRgbF(0.7725490196078432f, 0.7725490196078432f, 0.7725490196078432f, 1.0f);
}

void TYStatusView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), fillColor());
}

} // namespace tessaly
