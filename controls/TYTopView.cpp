/*
 * Paints a horizontal two-colour gradient, rebuilt on each paint event from the current width so
 * that it follows a resize.
 */
#include "controls/TYTopView.h"

#include <QPainter>

namespace tessaly {

TYTopView::TYTopView(QWidget *parent)
    : QWidget(parent)
{
}

QColor TYTopView::startColor()
{
    return QColor::fromRgbF(0.09f, 0.55f, 0.90f, 1.0f);
}

QColor TYTopView::endColor()
{
    return QColor::fromRgbF(0.05f, 0.25f, 0.60f, 1.0f);
}

QLinearGradient TYTopView::gradientForWidth(qreal width)
{
    // Drawn at 180 degrees: the start colour sits at the right edge.
    QLinearGradient gradient(QPointF(width, 0), QPointF(0, 0));
    // Position 0 lies at x = width and 1 at x = 0: in a view 200 wide, x = 150 is a quarter of the
    // way to the end colour.
    gradient.setColorAt(0.0, startColor());
    gradient.setColorAt(1.0, endColor());
    return gradient;
}

void TYTopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), gradientForWidth(width()));
}

} // namespace tessaly
