/*
 * Paints one flat dark grey, 48 of 255 per channel, over the rectangle that fillRect() derives
 * from the widget's geometry; paintEvent() keeps no state.
 */
#include "controls/TYBottomView.h"

#include <QPainter>

namespace tessaly {

TYBottomView::TYBottomView(QWidget *parent)
    : QWidget(parent)
{
}

QColor TYBottomView::fillColor()
{
    return QColor::fromRgbF(0.18823529411764706f, 0.18823529411764706f, 0.18823529411764706f, 1.0f);
}

QRect TYBottomView::fillRect(const QRect &frame)
{
    return frame;
}

void TYBottomView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(fillRect(geometry()), fillColor());
}

} // namespace tessaly
