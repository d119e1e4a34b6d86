#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

namespace tessaly {

// The bottom panel: a plain darker grey over the view's frame rectangle.
// Holds no data and handles no events; painted on the GUI thread.
class TYBottomView : public QWidget
{
    Q_OBJECT
public:
    explicit TYBottomView(QWidget *parent = nullptr);

    static QColor fillColor();
    // The frame (position in the parent and size) used as a rectangle of the
    // view itself: placed at the parent's origin the fill covers the whole
    // view, placed elsewhere it is shifted by the view's own position.
    static QRect fillRect(const QRect &frame);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaly
