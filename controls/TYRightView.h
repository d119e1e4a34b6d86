#pragma once

#include <QColor>
#include <QWidget>

namespace tessaly {

// The right-hand panel: plain white from edge to edge.
// Holds no data and handles no events; painted on the GUI thread.
class TYRightView : public QWidget
{
    Q_OBJECT
public:
    explicit TYRightView(QWidget *parent = nullptr);

    static QColor fillColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaly
