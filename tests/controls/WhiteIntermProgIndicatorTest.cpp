/*
 * Tests a spinner with twelve spokes at three levels: the geometry computed for a frame and phase,
 * the state and timer behind starting and stopping, and the painted pixels. The geometry tests
 * call the static geometryForFrame and measure its lines with clockAngleOf and radiusOf, so they
 * need no painting. The state tests drive an indicator through its setters and animate. The rest
 * either render into an image or show a real widget and let the event loop run the timer.
 */
#include "controls/WhiteIntermProgIndicator.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>

using tessaly::WhiteIntermProgIndicator;

namespace {

// Clockwise angle of a spoke on screen, measured from 12 o'clock, in
// degrees 0..360 (screen y grows downwards).
double clockAngleOf(const QLineF &spoke)
{
    // Relies on p1 being the inner end and p2 the outer one; the other way round, each angle would
    // be off by 180 degrees.
    const QPointF outward = spoke.p2() - spoke.p1();
    // With x as the first argument and minus y as the second, 0 lies straight up and angles grow
    // clockwise: (0, -1) gives 0, (1, 0) gives 90 and (0, 1) gives 180.
    double degrees = std::atan2(outward.x(), -outward.y()) * 180.0 / M_PI;
    // The small margin keeps a spoke at 12 o'clock near 0 when rounding puts it a hair to the
    // left, instead of sending it to almost 360.
    if (degrees < -1e-6)
        degrees += 360.0;
    return degrees;
}

double radiusOf(const QPointF &point, const QPointF &centre)
{
    return QLineF(centre, point).length();
}

// Draws into an image the size of the frame, so pixel coordinates equal frame coordinates.
QImage render(const WhiteIntermProgIndicator &spinner, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Without this, the tests for empty pixels would compare
    // leftovers in memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    spinner.drawWithFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows from the slot of the same name
// ending in _data. Each test makes its own indicator, so none depends on another having run.
class WhiteIntermProgIndicatorTest : public QObject
{
    Q_OBJECT
private slots:
    void newIndicatorIsStoppedAtPhaseZero();
    void radiiFollowTheFrameSize_data();
    void radiiFollowTheFrameSize();
    void whiteSpokeTurnsClockwiseFromTwelve_data();
    void whiteSpokeTurnsClockwiseFromTwelve();
    void stoppedIndicatorShowsTwelveOClockWhateverThePhase();
    void trailingSpokesAreGreyAndCounterClockwise();
    void phaseIsLimited_data();
    void phaseIsLimited();
    void twelveStepsComeBackToTheStart();
    void timerExistsExactlyWhileSpinning_data();
    void timerExistsExactlyWhileSpinning();
    void objectValueStartsOrStops_data();
    void objectValueStartsOrStops();
    void stepsRepaintTheParentControl();
    void hiddenWhenStoppedDrawsNothing();
    void drawsTheWhiteSpokeAboveTheCentre();
};

void WhiteIntermProgIndicatorTest::newIndicatorIsStoppedAtPhaseZero()
{
    WhiteIntermProgIndicator spinner;
    QCOMPARE(spinner.isSpinning(), false);
    QCOMPARE(spinner.isDisplayedWhenStopped(), true);
    QCOMPARE(spinner.doubleValue(), 0.0);
    QCOMPARE(spinner.animationDelay(), 1.0 / 12.0);
    // The timer is created on starting, so a new indicator must not have one yet.
    QVERIFY(spinner.timer() == nullptr);
}

void WhiteIntermProgIndicatorTest::radiiFollowTheFrameSize_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<double>("inner");
    QTest::addColumn<double>("outer");
    QTest::addColumn<double>("stroke");
    QTest::addColumn<QPointF>("centre");

    // From side 32 upwards the inner radius, outer radius and stroke are 0.23, 0.38 and 0.08 of
    // the side: for 40 that is 9.2, 15.2 and 3.2.
    QTest::newRow("40 by 40: large spokes") << QRectF(0, 0, 40, 40) << 9.2 << 15.2 << 3.2 << QPointF(20, 20);
    // A small frame uses longer spokes in proportion, 0.27 and 0.48 of the side, with the same
    // stroke factor: for 20 that is 5.4, 9.6 and 1.6.
    QTest::newRow("20 by 20: small spokes") << QRectF(0, 0, 20, 20) << 5.4 << 9.6 << 1.6 << QPointF(10, 10);
    // The boundary value itself already takes the large factors.
    QTest::newRow("32 is large") << QRectF(0, 0, 32, 32) << 0.23 * 32 << 0.38 * 32 << 0.08 * 32 << QPointF(16, 16);
    // The shorter side, 20, sets the size. The centre lies half of that from the frame's origin,
    // at 5 + 10 and 7 + 10, not in the middle of the 60 wide frame.
    QTest::newRow("60 by 20 sits at the left end") << QRectF(5, 7, 60, 20) << 5.4 << 9.6 << 1.6 << QPointF(15, 17);
}

void WhiteIntermProgIndicatorTest::radiiFollowTheFrameSize()
{
    QFETCH(QRectF, frame);
    QFETCH(double, inner);
    QFETCH(double, outer);
    QFETCH(double, stroke);
    QFETCH(QPointF, centre);

    const auto geometry = WhiteIntermProgIndicator::geometryForFrame(frame, 0.0, false);
    QVERIFY(qAbs(geometry.strokeWidth - stroke) < 1e-5);
    QVERIFY(qAbs(geometry.centre.x() - centre.x()) < 1e-9);
    QVERIFY(qAbs(geometry.centre.y() - centre.y()) < 1e-9);
    // All spokes must share the two radii, which also proves that they are arranged around the
    // expected centre.
    for (const auto &spoke : geometry.spokes) {
        QVERIFY2(qAbs(radiusOf(spoke.line.p1(), centre) - inner) < 1e-5, "inner radius");
        QVERIFY2(qAbs(radiusOf(spoke.line.p2(), centre) - outer) < 1e-5, "outer radius");
    }
}

// A twelfth of the phase is one step of 30 degrees, so phase 3/12 points to 90. The last row shows
// that phases snap to the nearest step: 0.999 x 12 = 11.988 becomes 12, a full turn.
void WhiteIntermProgIndicatorTest::whiteSpokeTurnsClockwiseFromTwelve_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("clockAngle");
    for (int step = 0; step < 12; ++step)
        QTest::addRow("step %d", step) << step / 12.0 << 30.0 * step;
    // k rounds to 12 just below a full turn: 630 degrees points like 270.
    QTest::newRow("just below a full turn") << 0.999 << 0.0;
}

void WhiteIntermProgIndicatorTest::whiteSpokeTurnsClockwiseFromTwelve()
{
    QFETCH(double, phase);
    QFETCH(double, clockAngle);
    const auto geometry = WhiteIntermProgIndicator::geometryForFrame(QRectF(0, 0, 40, 40), phase, true);
    const double measured = clockAngleOf(geometry.spokes[0].line);
    // remainder folds the difference into -180 to 180, so a measured 359.9999 counts as close to
    // an expected 0.
    QVERIFY2(qAbs(std::remainder(measured - clockAngle, 360.0)) < 1e-3,
             qPrintable(QStringLiteral("white spoke at %1 degrees").arg(measured)));
    // Spoke 0 is the white one at any phase; turning moves its line, not its place in the array.
    QCOMPARE(geometry.spokes[0].colour, QColor::fromRgbF(1, 1, 1, 1));
}

// While spinning, phase 0.5 would point to 6 o'clock. With the last argument false the phase must
// have no effect.
void WhiteIntermProgIndicatorTest::stoppedIndicatorShowsTwelveOClockWhateverThePhase()
{
    const auto geometry = WhiteIntermProgIndicator::geometryForFrame(QRectF(0, 0, 40, 40), 0.5, false);
    QVERIFY(qAbs(std::remainder(clockAngleOf(geometry.spokes[0].line), 360.0)) < 1e-3);
}

// Uses phase 3/12, which puts the white spoke at 90 degrees: spoke 1 then lies at 60, spoke 2 at
// 30 and spoke 4 at 330.
void WhiteIntermProgIndicatorTest::trailingSpokesAreGreyAndCounterClockwise()
{
    const auto geometry = WhiteIntermProgIndicator::geometryForFrame(QRectF(0, 0, 40, 40), 3 / 12.0, true);
    const double white = clockAngleOf(geometry.spokes[0].line);
    for (int i = 1; i < WhiteIntermProgIndicator::SpokeCount; ++i) {
        const auto &spoke = geometry.spokes[std::size_t(i)];
        // The grey brightens with the distance from the white spoke up to a cap: 0.5 for the
        // first, about 0.71 for the second, and 0.8 from the third on, where the root would give
        // 0.87.
        const double expectedLevel = std::min(0.5 * std::sqrt(double(i)), 0.8);
        // QColor keeps 16 bits per channel.
        QVERIFY(qAbs(spoke.colour.redF() - expectedLevel) < 1e-4);
        // QCOMPARE wants both sides of the same type, and alphaF returns a float, hence the
        // suffix.
        QCOMPARE(spoke.colour.alphaF(), 1.0f);
        // The fold is needed once the trail passes 12 o'clock: for spoke 4, 90 - 330 - 120 = -360,
        // which counts as 0.
        const double behind = std::remainder(white - clockAngleOf(spoke.line) - 30.0 * i, 360.0);
        QVERIFY2(qAbs(behind) < 1e-3, qPrintable(QStringLiteral("spoke %1").arg(i)));
    }
}

// Values outside 0 to 1 are moved to the nearer limit, not wrapped: 1.5 becomes 1.0 and not 0.5.
void WhiteIntermProgIndicatorTest::phaseIsLimited_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::newRow("above one") << 1.5 << 1.0;
    QTest::newRow("below zero") << -0.2 << 0.0;
    QTest::newRow("inside") << 0.25 << 0.25;
}

void WhiteIntermProgIndicatorTest::phaseIsLimited()
{
    QFETCH(double, value);
    QFETCH(double, stored);
    WhiteIntermProgIndicator spinner;
    spinner.setDoubleValue(value);
    QCOMPARE(spinner.doubleValue(), stored);
}

// Compares the drawn lines as well as the phase, because phases 0 and 1 are different numbers for
// the same picture.
void WhiteIntermProgIndicatorTest::twelveStepsComeBackToTheStart()
{
    WhiteIntermProgIndicator spinner;
    const auto start = WhiteIntermProgIndicator::geometryForFrame(QRectF(0, 0, 40, 40), spinner.doubleValue(), true);
    for (int i = 0; i < 12; ++i)
        spinner.animate();
    // Adding 1/12 twelve times is not exact in floating point, so the phase may end just short of
    // 1 or wrap to about 0. Both are right.
    QVERIFY(spinner.doubleValue() < 1e-9 || spinner.doubleValue() > 1.0 - 1e-9);
    const auto after = WhiteIntermProgIndicator::geometryForFrame(QRectF(0, 0, 40, 40), spinner.doubleValue(), true);
    for (int i = 0; i < WhiteIntermProgIndicator::SpokeCount; ++i) {
        const QLineF a = start.spokes[std::size_t(i)].line;
        const QLineF b = after.spokes[std::size_t(i)].line;
        QVERIFY(QLineF(a.p2(), b.p2()).length() < 1e-4);
    }
}

// Each row is a series of setSpinning calls followed by the expected final state. Starting twice
// must not leave two timers, and stopping an indicator that never ran must do no harm.
void WhiteIntermProgIndicatorTest::timerExistsExactlyWhileSpinning_data()
{
    QTest::addColumn<QList<bool>>("switches");
    QTest::addColumn<bool>("spinning");
    QTest::newRow("start") << QList<bool>{true} << true;
    QTest::newRow("start twice") << QList<bool>{true, true} << true;
    QTest::newRow("start, stop") << QList<bool>{true, false} << false;
    QTest::newRow("start, stop, start") << QList<bool>{true, false, true} << true;
    QTest::newRow("stop only") << QList<bool>{false} << false;
}

void WhiteIntermProgIndicatorTest::timerExistsExactlyWhileSpinning()
{
    QFETCH(QList<bool>, switches);
    QFETCH(bool, spinning);
    WhiteIntermProgIndicator spinner;
    for (bool on : switches)
        spinner.setSpinning(on);
    QCOMPARE(spinner.isSpinning(), spinning);
    // Counts the child objects as well as asking timer(), so a timer left behind by a stop or a
    // second start is noticed. As no event loop runs here, the old timer must already be gone when
    // setSpinning returns.
    QCOMPARE(spinner.findChildren<QTimer *>().size(), spinning ? 1 : 0);
    QCOMPARE(spinner.timer() != nullptr, spinning);
    if (spinning) {
        QVERIFY(spinner.timer()->isActive());
        // 1000 / 12 = 83.33, so the timer fires every 83 ms.
        QCOMPARE(spinner.timer()->interval(), qRound(1000.0 / 12.0));
        // No step is taken at the moment of starting.
        QCOMPARE(spinner.doubleValue(), 0.0);
    }
}

// An invalid QVariant stands for no object, and a QRect for a value that cannot be read as a bool;
// both must stop the indicator.
void WhiteIntermProgIndicatorTest::objectValueStartsOrStops_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("spinning");
    QTest::newRow("number 1") << QVariant(1) << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("number 0") << QVariant(0) << false;
    QTest::newRow("no object") << QVariant() << false;
    QTest::newRow("no truth value") << QVariant(QRect(1, 2, 3, 4)) << false;
}

void WhiteIntermProgIndicatorTest::objectValueStartsOrStops()
{
    QFETCH(QVariant, value);
    QFETCH(bool, spinning);
    // Starting from both states shows that the value sets the state and does not toggle it, and
    // that a value without truth really stops a running indicator.
    for (bool runningBefore : {false, true}) {
        WhiteIntermProgIndicator spinner;
        spinner.setSpinning(runningBefore);
        spinner.setObjectValue(value);
        QCOMPARE(spinner.isSpinning(), spinning);
    }
}

// Needs a real exposed window, because Qt sends no paint events to a hidden widget.
void WhiteIntermProgIndicatorTest::stepsRepaintTheParentControl()
{
    class CountingWidget : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    CountingWidget control;
    control.resize(32, 32);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // The widget's own first paint must be over before the count is noted, or it could pass for
    // one caused by the spinner.
    QTRY_VERIFY(control.paints > 0);
    const int before = control.paints;

    // Declared after the control, so it is destroyed first and its timer cannot fire for a widget
    // that is gone.
    WhiteIntermProgIndicator spinner;
    spinner.setParentControl(&control);
    spinner.setSpinning(true);
    // QTRY_VERIFY keeps the event loop running while it waits. Without that the timer would not
    // fire and no repaint would arrive.
    QTRY_VERIFY(spinner.doubleValue() > 0.0);
    QTRY_VERIFY(control.paints > before);
}

void WhiteIntermProgIndicatorTest::hiddenWhenStoppedDrawsNothing()
{
    WhiteIntermProgIndicator spinner;
    spinner.setDisplayedWhenStopped(false);
    const QImage image = render(spinner, QSize(40, 40));
    // Made with the size and format of the rendered image, so that the comparison comes down to
    // the pixels.
    QImage blank(image.size(), image.format());
    blank.fill(Qt::transparent);
    QCOMPARE(image, blank);
}

void WhiteIntermProgIndicatorTest::drawsTheWhiteSpokeAboveTheCentre()
{
    WhiteIntermProgIndicator spinner;
    // The indicator is stopped but still drawn, so white stands at 12 o'clock. At side 40 the
    // spokes run from 9.2 to 15.2 from the centre and are 3.2 wide, so the pixels sampled at
    // distance 12 lie well inside them, away from blended edges.
    const QImage image = render(spinner, QSize(40, 40));
    // Halfway along the white spoke, straight up from the centre (20, 20).
    QCOMPARE(image.pixelColor(20, 20 - 12), QColor(Qt::white));
    // Straight down is the spoke six steps behind: grey 0.8.
    const QColor below = image.pixelColor(20, 20 + 12);
    // 0.8 x 255 = 204. Comparing the stored channel avoids the rounding that a colour built from
    // fractions would bring.
    QCOMPARE(below.red(), qRound(0.8 * 255));
    // The centre stays empty.
    QCOMPARE(image.pixelColor(20, 20).alpha(), 0);
}

// Creates a full QApplication, which the widget test needs. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WhiteIntermProgIndicatorTest)
#include "WhiteIntermProgIndicatorTest.moc"
