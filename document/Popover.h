#pragma once

#include <QFrame>
#include <QPointF>

namespace tessaly {

class PromotionView;

// A transient popover: a popup anchored above a widget that closes as soon
// as the user interacts outside it. Dragging it away from its anchor asks
// for it to be detached (detachRequested); closing it in any way emits
// closed. Owns its content.
class Popover : public QFrame
{
    Q_OBJECT
public:
    explicit Popover(PromotionView *content, QWidget *parent = nullptr);

    PromotionView *content() const { return m_content; }

    // Shows the popover above anchor's bounds (below when there is no room).
    void showRelativeTo(QWidget *anchor);

    // How far the pointer must drag the popover before it detaches.
    static constexpr int DetachDistance = 20;

signals:
    void closed();
    // globalTopLeft is where the dragged popover would now stand.
    void detachRequested(const QPoint &globalTopLeft);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PromotionView *m_content;
    bool m_pressed = false;
    bool m_closedSent = false;
    QPointF m_pressGlobal;
};

} // namespace tessaly
