/*
 * Shows a promotion in a popup frame placed next to an anchor widget, and turns mouse drags and
 * hiding into signals. showRelativeTo() starts each showing and rearms the closed signal;
 * hideEvent() then sends it once. A left press starts a drag that mouseMoveEvent() measures until
 * it is long enough to ask for detaching.
 */
#include "document/Popover.h"

#include "document/PromotionView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tessaly {

Popover::Popover(PromotionView *content, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_content(content)
{
    // Closing only hides the popover, so it can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content);
}

void Popover::showRelativeTo(QWidget *anchor)
{
    // The placement below uses width() and height(), so the size must be settled first.
    adjustSize();
    QPoint topLeft;
    if (anchor) {
        const QRect bounds(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        topLeft = QPoint(bounds.center().x() - width() / 2, bounds.top() - height());
        const QScreen *screen = anchor->screen();
        // QRect's bottom() is the last row inside the anchor, hence the 1 added to start just
        // below it.
        if (screen && topLeft.y() < screen->availableGeometry().top())
            topLeft.setY(bounds.bottom() + 1);
    }
    move(topLeft);
    m_closedSent = false;
    show();
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        QFrame::mousePressEvent(event); // outside: the popup closes
        return;
    }
    m_pressed = event->button() == Qt::LeftButton;
    m_pressGlobal = event->globalPosition();
}

void Popover::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF moved = event->globalPosition() - m_pressGlobal;
    // Horizontal and vertical travel are added: 12 across and 8 down make 20 and detach.
    if (moved.manhattanLength() < DetachDistance)
        return;
    // Cleared before the signal, so one drag asks only once.
    m_pressed = false;
    emit detachRequested(pos() + moved.toPoint());
}

void Popover::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_closedSent) {
        m_closedSent = true;
        emit closed();
    }
}

} // namespace tessaly
