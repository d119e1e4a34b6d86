#pragma once

#include <QColor>
#include <QWidget>

namespace tessaly {

// The status area's panel: a plain light grey from edge to edge.
// Holds no data and handles no events; painted on the GUI thread.
class TYStatusView : public QWidget
{
    Q_OBJECT
public:
    explicit TYStatusView(QWidget *parent = nullptr);

    static QColor fillColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaly
