/*
 * Paints one light grey rounded rectangle, antialiased, on a widget whose background Qt leaves
 * transparent.
 */
#include "controls/TYFilePreviewView.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaly {

TYFilePreviewView::TYFilePreviewView(QWidget *parent)
    : QWidget(parent)
{
    // The rounded corners must show the parent, not a window-coloured square.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

QColor TYFilePreviewView::fillColor()
{
    return QColor::fromRgbF(0.8509803921568627f, 0.8509803921568627f, 0.8509803921568627f, 1.0f);
}

void TYFilePreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Built from size() at (0, 0) because the painter works in the widget's own coordinates, so
    // the view's position in its parent plays no part.
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size())), cornerRadius, cornerRadius);
    painter.fillPath(path, fillColor());
}

} // namespace tessaly
