#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QWidget>

namespace tessaly {

// The top panel: a horizontal blue gradient, light blue at the right edge
// and dark blue at the left, constant from top to bottom. Holds no data;
// painted on the GUI thread.
class TYTopView : public QWidget
{
    Q_OBJECT
public:
    explicit TYTopView(QWidget *parent = nullptr);

    static QColor startColor();
    static QColor endColor();
    // The gradient runs from the start colour at the right edge to the end
    // colour at the left edge of a view of the given width.
    static QLinearGradient gradientForWidth(qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaly
