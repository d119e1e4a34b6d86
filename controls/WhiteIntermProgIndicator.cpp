/*
 * Turns an animation phase into twelve line segments and paints them for a host widget. Starting
 * to spin creates a timer whose timeouts run animate(), which moves the phase on and asks the host
 * to repaint; the host's paint then reaches geometryForFrame(), which works from its arguments
 * alone. Set the delay before spinning starts, because the timer reads it once.
 */
#include "controls/WhiteIntermProgIndicator.h"

#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

constexpr double StepsPerTurn = 12.0;
constexpr double DegreesToRadians = 0.017453292519943295;
// Small spinners get longer spokes so they stay legible.
constexpr float LargeSpinnerSide = 32.0f;

// Spoke 1 gets 0.5 and spoke 2 about 0.71; from spoke 3 on, where the root would give 0.87 or
// more, the cap holds the level at 0.8, below the white of spoke 0.
double greyLevelOfSpoke(int index)
{
    if (index == 0)
        return 1.0;
    return std::min(0.5 * std::sqrt(double(index)), 0.8);
}

} // namespace

WhiteIntermProgIndicator::WhiteIntermProgIndicator(QObject *parent)
    : QObject(parent)
{
    // One twelfth of a second per step makes one turn per second; as a timer interval it rounds to
    // 83 ms.
    setAnimationDelay(1.0 / StepsPerTurn);
    setDisplayedWhenStopped(true);
    setDoubleValue(0.0);
}

WhiteIntermProgIndicator::~WhiteIntermProgIndicator()
{
    setSpinning(false);
}

void WhiteIntermProgIndicator::setDoubleValue(double value)
{
    if (value == m_doubleValue)
        return;
    m_doubleValue = std::clamp(value, 0.0, 1.0);
}

void WhiteIntermProgIndicator::setAnimationDelay(double seconds)
{
    if (seconds != m_animationDelay)
        m_animationDelay = seconds;
}

void WhiteIntermProgIndicator::setSpinning(bool spinning)
{
    // A repeated start must not create a second timer, which would leak the first until
    // destruction and double the speed.
    if (spinning == m_spinning)
        return;
    m_spinning = spinning;
    if (spinning) {
        m_timer = new QTimer(this);
        m_timer->setInterval(std::chrono::milliseconds(qRound(m_animationDelay * 1000.0)));
        connect(m_timer, &QTimer::timeout, this, &WhiteIntermProgIndicator::animate);
        // The first step comes one interval after the start.
        m_timer->start();
        return;
    }
    delete m_timer;
    m_timer = nullptr;
}

void WhiteIntermProgIndicator::setObjectValue(const QVariant &value)
{
    const bool hasTruthValue = value.isValid() && !value.isNull() && value.canConvert<bool>();
    setSpinning(hasTruthValue && value.toBool());
}

void WhiteIntermProgIndicator::animate()
{
    // The sum can end a hair below 1 instead of wrapping to 0; geometryForFrame() rounds that to
    // step 12, a full turn, which looks the same as step 0.
    setDoubleValue(std::fmod(m_doubleValue + 1.0 / StepsPerTurn, 1.0));
    if (m_parentControl)
        m_parentControl->update();
}

void WhiteIntermProgIndicator::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    drawInteriorWithFrame(painter, frame);
}

void WhiteIntermProgIndicator::drawInteriorWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (!m_spinning && !m_displayedWhenStopped)
        return;
    const Geometry geometry = geometryForFrame(frame, m_doubleValue, m_spinning);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Spoke &spoke : geometry.spokes) {
        painter.setPen(QPen(spoke.colour, geometry.strokeWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(spoke.line);
    }
}

WhiteIntermProgIndicator::Geometry WhiteIntermProgIndicator::geometryForFrame(const QRectF &frame, double phase,
                                                                              bool spinning)
{
    // Qt's y grows downwards, so angles grow clockwise on screen: 270 degrees
    // is 12 o'clock and each step of +30 degrees turns the white spoke
    // clockwise, while the trailing spokes sit counter-clockwise behind it.
    constexpr float direction = 1.0f;
    // A 40 by 20 frame at the origin gives side 20 and centre (10, 10); being under 32, its spokes
    // run from radius 5.4 to 9.6.
    const float side = float(std::min(frame.width(), frame.height()));

    Geometry geometry;
    geometry.centre = QPointF(frame.x() + side / 2.0, frame.y() + frame.height() / 2.0);
    geometry.strokeWidth = 0.08f * side;
    const bool large = side >= LargeSpinnerSide;
    const float inner = (large ? 0.23f : 0.27f) * side;
    const float outer = (large ? 0.38f : 0.48f) * side;
    geometry.innerRadius = inner;
    geometry.outerRadius = outer;

    float angle = 270.0f;
    if (spinning) {
        // Rounds to a whole step so that small errors in the summed phase cannot tilt the spokes.
        // Phase 0.25 is step 3, or 360 degrees: the white spoke points to 3 o'clock. When stopped,
        // the phase is ignored and it stays at 12.
        const double step = std::round(phase / (1.0 / StepsPerTurn));
        angle = float(30.0 * step + 270.0);
    }
    angle *= direction;

    const double cx = geometry.centre.x();
    const double cy = geometry.centre.y();
    for (int i = 0; i < SpokeCount; ++i) {
        const double radians = double(angle) * DegreesToRadians;
        const double cosine = std::cos(radians);
        const double sine = std::sin(radians);
        const double level = greyLevelOfSpoke(i);
        geometry.spokes[std::size_t(i)] = Spoke{QLineF(cx + double(inner) * cosine, cy + double(inner) * sine,
                                                       cx + double(outer) * cosine, cy + double(outer) * sine),
                                                QColor::fromRgbF(float(level), float(level), float(level), 1.0f)};
        angle -= direction * 30.0f;
    }
    return geometry;
}

} // namespace tessaly
