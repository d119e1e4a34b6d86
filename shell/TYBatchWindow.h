#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QString>

class QPainter;

namespace tessaly {

// A dark window that draws its title into its own background: a grey fill
// with the title in white, centred in a band just below the top of the
// window's content (under the menu bar). Used by the batch window and the
// gallery. GUI thread only.
class TYBatchWindow : public QMainWindow
{
    Q_OBJECT
public:
    struct FontAttributes
    {
        QColor color;
        QFont font;
        Qt::Alignment alignment;
    };

    explicit TYBatchWindow(QWidget *parent = nullptr);

    // Replaces the drawn title (and the one the window manager shows) at once.
    void setWindowTitle(const QString &title);
    QString drawnTitle() const { return _title; }

    static QColor backgroundColor();
    static FontAttributes fontAttributes();
    // The band the title is drawn in, for a content area of the given width
    // whose top edge lies at contentTop.
    static QRect titleRect(int width, int contentTop);

    // Places the window in the middle of its screen's available area, no
    // larger than that area.
    void center();

    // The whole background for the window's current size.
    QImage sizedPolishedBackground() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int contentTop() const;
    void paintBackground(QPainter &painter) const;

    QString _title;
};

} // namespace tessaly
