#pragma once

#include <QColor>
#include <QLineF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>

#include <array>

class QPainter;
class QTimer;
class QWidget;

namespace tessaly {

// An indeterminate progress indicator for dark backgrounds: twelve short
// spokes around a centre, one white and the others grey, turning clockwise
// in 30-degree steps. A plain object that draws into a rectangle: its host
// widget calls drawWithFrame() from paintEvent and is asked to repaint at
// every step (parentControl). Owns its timer, which exists exactly while the
// indicator spins. Main thread only.
class WhiteIntermProgIndicator : public QObject
{
    Q_OBJECT
public:
    static constexpr int SpokeCount = 12;

    struct Spoke
    {
        QLineF line; // from the inner to the outer radius
        QColor colour;
    };
    struct Geometry
    {
        QPointF centre;
        double strokeWidth = 0;
        double innerRadius = 0;
        double outerRadius = 0;
        std::array<Spoke, SpokeCount> spokes;
    };

    explicit WhiteIntermProgIndicator(QObject *parent = nullptr);
    ~WhiteIntermProgIndicator() override;

    // The animation phase, twelve steps per turn; kept within 0..1.
    double doubleValue() const { return m_doubleValue; }
    void setDoubleValue(double value);

    // Seconds between steps; a running timer keeps its interval until the
    // next start.
    double animationDelay() const { return m_animationDelay; }
    void setAnimationDelay(double seconds);

    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed) { m_displayedWhenStopped = displayed; }

    bool isSpinning() const { return m_spinning; }
    void setSpinning(bool spinning);
    // Spins for a value that reads as true; anything else (also no value
    // or one without a truth value) stops.
    void setObjectValue(const QVariant &value);

    // One animation step: the white spoke moves on by 30 degrees.
    void animate();

    QWidget *parentControl() const { return m_parentControl; }
    void setParentControl(QWidget *control) { m_parentControl = control; }

    // The timer while spinning, null otherwise.
    const QTimer *timer() const { return m_timer; }

    void drawWithFrame(QPainter &painter, const QRectF &frame) const;
    void drawInteriorWithFrame(QPainter &painter, const QRectF &frame) const;

    // Where the spokes go in a frame of a widget whose y grows downwards.
    // The spokes sit in a square of the frame's smaller side at its left
    // end; spoke 0 is the white one.
    static Geometry geometryForFrame(const QRectF &frame, double phase, bool spinning);

private:
    double m_doubleValue = 0.0;
    double m_animationDelay = 0.0;
    bool m_displayedWhenStopped = false;
    bool m_spinning = false;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_parentControl;
};

} // namespace tessaly
