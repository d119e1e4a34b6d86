/*
 * Paints one flat mid grey, 78 of 255 per channel, over the rectangle that fillRect() derives from
 * the widget's geometry; paintEvent() keeps no state.
 */
#include "controls/TYMainView.h"

#include <QPainter>

namespace tessaly {

TYMainView::TYMainView(QWidget *parent)
    : QWidget(parent)
{
}

QColor TYMainView::fillColor()
{
    return QColor::fromRgbF(0.3058823529411765f, 0.3058823529411765f, 0.3058823529411765f, 1.0f);
}

QRect TYMainView::fillRect(const QRect &frame)
{
    return frame;
}

void TYMainView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(fillRect(geometry()), fillColor());
}

} // namespace tessaly
