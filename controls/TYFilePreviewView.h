#pragma once

#include <QColor>
#include <QWidget>

namespace tessaly {

// The file preview's field: a light grey rounded rectangle over the whole
// view; the corners outside the rounding stay transparent so whatever lies
// behind the view shows through. Holds no data; painted on the GUI thread.
class TYFilePreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit TYFilePreviewView(QWidget *parent = nullptr);

    static QColor fillColor();
    static constexpr qreal cornerRadius = 8.0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaly
