// The custom-drawn views, read back from their rendered pixels: the four
// panels, the batch window's background and title, the batch list's grey,
// and recolouring a button's title.
#include "controls/TYBottomView.h"
#include "controls/TYMainView.h"
#include "controls/TYStatusView.h"
#include "controls/TYTopView.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYCollectionView.h"
#include "shell/TYSettingsWindowController.h"

#include <QImage>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <memory>

using namespace tessaly;

using ViewFactory = std::function<QWidget *(QWidget *parent)>;
// Draws each widget into an image without showing it and compares chosen pixels with the expected
// colours. For the panels, redParent supplies a backdrop that betrays gaps, render takes the
// picture, and sameColour and describe judge and report a pixel; the batch window tests look for
// the title with whiteArea instead. The tables pass views as ViewFactory values, since a widget
// can be built only once its parent exists, and this declaration lets such a value travel through
// a QTest column. Each test builds its own widgets, so the order of the tests does not matter.
Q_DECLARE_METATYPE(ViewFactory)

class PanelViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void plainPanel_data();
    void plainPanel();
    void topGradient_data();
    void topGradient();
    void framePanelAwayFromOrigin_data();
    void framePanelAwayFromOrigin();
    void collectionViewBackground();

    void batchWindowBackground_data();
    void batchWindowBackground();
    void batchWindowNewTitle();

    void buttonTitleColour();
};

namespace {

const QColor behind(255, 0, 0); // what lies behind the view under test

// The parent paints red, so anything the view leaves undrawn shows red.
std::unique_ptr<QWidget> redParent(const QSize &size)
{
    // The caller must hold on to the result while it uses the view: a view created with this
    // parent is deleted along with it.
    auto parent = std::make_unique<QWidget>();
    parent->resize(size);
    QPalette palette = parent->palette();
    palette.setColor(QPalette::Window, behind);
    parent->setPalette(palette);
    parent->setAutoFillBackground(true);
    return parent;
}

// grab() paints the widget together with its children, so passing the parent also shows what a
// view left uncovered. The conversion drops alpha, so that only the colour counts.
QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each channel is compared separately. With the default tolerance a grey of 197 accepts 196 to
// 198; a tolerance of 0 asks for an exact match.
bool sameColour(const QColor &seen, const QColor &expected, int tolerance = 1)
{
    return qAbs(seen.red() - expected.red()) <= tolerance && qAbs(seen.green() - expected.green()) <= tolerance
        && qAbs(seen.blue() - expected.blue()) <= tolerance;
}

// Colours appear as hex names, so a gap in the status panel reads "seen #ff0000, expected
// #c5c5c5".
QByteArray describe(const QColor &seen, const QColor &expected)
{
    return QStringLiteral("seen %1, expected %2").arg(seen.name(), expected.name()).toUtf8();
}

QColor grey(int level)
{
    return QColor(level, level, level);
}

} // namespace

void PanelViewsTest::plainPanel_data()
{
    QTest::addColumn<ViewFactory>("factory");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    // The lambdas are stored as ViewFactory first because a table cell must have exactly the type
    // its column was declared with.
    const ViewFactory status = [](QWidget *p) { return new TYStatusView(p); };
    const ViewFactory main = [](QWidget *p) { return new TYMainView(p); };
    const ViewFactory bottom = [](QWidget *p) { return new TYBottomView(p); };
    QTest::newRow("status, small") << status << QSize(40, 20) << grey(197);
    QTest::newRow("status, wide") << status << QSize(600, 31) << grey(197);
    QTest::newRow("main at the origin") << main << QSize(200, 150) << grey(78);
    QTest::newRow("bottom at the origin") << bottom << QSize(320, 44) << grey(48);
}

void PanelViewsTest::plainPanel()
{
    QFETCH(ViewFactory, factory);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    auto parent = redParent(size);
    // Not deleted here, since the parent owns it.
    QWidget *view = factory(parent.get());
    view->setGeometry(QRect(QPoint(0, 0), size));
    const QImage image = render(parent.get());
    // The four corners and the centre: a fill that stops one pixel short of an edge leaves red in
    // at least two corners.
    for (const QPoint &point :
         {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
          QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, size.height() / 2)}) {
        const QColor seen = image.pixelColor(point);
        QVERIFY2(sameColour(seen, colour), describe(seen, colour).constData());
    }
}

void PanelViewsTest::topGradient_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrow") << QSize(120, 30);
    QTest::newRow("wide and tall") << QSize(800, 90);
}

void PanelViewsTest::topGradient()
{
    QFETCH(QSize, size);
    auto parent = redParent(size);
    auto *view = new TYTopView(parent.get());
    view->setGeometry(QRect(QPoint(0, 0), size));
    const QImage image = render(parent.get());
    // The two ends of the gradient. Their green values come to 140 and 64, so the middle is
    // expected at 102.
    const QColor light = QColor::fromRgbF(0.09f, 0.55f, 0.90f);
    const QColor dark = QColor::fromRgbF(0.05f, 0.25f, 0.60f);
    const QColor middle((light.red() + dark.red()) / 2, (light.green() + dark.green()) / 2,
                        (light.blue() + dark.blue()) / 2);
    // The gradient runs from dark at the left to light at the right, and the same three colours
    // must appear in the top, middle and bottom rows.
    for (int y : {0, size.height() / 2, size.height() - 1}) {
        const QColor right = image.pixelColor(size.width() - 1, y);
        const QColor left = image.pixelColor(0, y);
        const QColor centre = image.pixelColor(size.width() / 2, y);
        QVERIFY2(sameColour(right, light, 2), describe(right, light).constData());
        QVERIFY2(sameColour(left, dark, 2), describe(left, dark).constData());
        // A wider tolerance than at the ends: the sampled pixel is not exactly in the middle (in a
        // width of 120, pixel 60 has its centre at 60.5), and the average above is rounded down.
        QVERIFY2(sameColour(centre, middle, 3), describe(centre, middle).constData());
    }
}

void PanelViewsTest::framePanelAwayFromOrigin_data()
{
    QTest::addColumn<ViewFactory>("factory");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("main") << ViewFactory([](QWidget *p) { return new TYMainView(p); }) << grey(78);
    QTest::newRow("bottom") << ViewFactory([](QWidget *p) { return new TYBottomView(p); }) << grey(48);
}

void PanelViewsTest::framePanelAwayFromOrigin()
{
    // The fill is the view's frame taken as its own rectangle, so a view
    // placed at (30, 20) leaves its first 30 columns and 20 rows undrawn.
    QFETCH(ViewFactory, factory);
    QFETCH(QColor, colour);
    auto parent = redParent(QSize(200, 120));
    QWidget *view = factory(parent.get());
    view->setGeometry(30, 20, 100, 80);
    // The view is grabbed instead of its parent, so the points below are in the view's own
    // coordinates.
    const QImage image = render(view);
    // The fill covers columns 30 to 99 and rows 20 to 79 of the 100 by 80 view. (10, 10) lies
    // outside it and (60, 50) inside.
    const QColor undrawn = image.pixelColor(10, 10);
    const QColor drawn = image.pixelColor(60, 50);
    // Asks only that the pixel differs from the fill, not that it is red, because the parent is
    // not what was grabbed.
    QVERIFY2(!sameColour(undrawn, colour, 0), describe(undrawn, colour).constData());
    QVERIFY2(sameColour(drawn, colour), describe(drawn, colour).constData());
}

void PanelViewsTest::collectionViewBackground()
{
    TYCollectionView list;
    list.resize(200, 150);
    const QImage image = render(&list);
    // The outer points lie one pixel inside the edges of the 200 by 150 list.
    for (const QPoint &point : {QPoint(1, 1), QPoint(100, 75), QPoint(198, 148)}) {
        const QColor seen = image.pixelColor(point);
        QVERIFY2(sameColour(seen, grey(98)), describe(seen, grey(98)).constData());
    }
}

namespace {

// The bounding box of the pure white pixels (the drawn title).
QRect whiteArea(const QImage &image)
{
    // A default QRect is null, and uniting it with another gives just the other, so the first
    // white pixel starts the box. White pixels at (3, 2) and (7, 5) give a box 5 wide and 4 high.
    // Smoothed glyph edges are not pure white and do not count; an image without white returns an
    // empty box.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::white))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

void PanelViewsTest::batchWindowBackground_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("first size") << QSize(420, 300);
    QTest::newRow("after a resize") << QSize(760, 380);
}

void PanelViewsTest::batchWindowBackground()
{
    QFETCH(QSize, size);
    TYBatchWindow window;
    // Checked before any title is set: the property and the drawn text must agree from the start.
    QCOMPARE(window.windowTitle(), QStringLiteral("Tessaly Pro"));
    QCOMPARE(window.drawnTitle(), QStringLiteral("Tessaly Pro"));
    window.resize(size);
    // The background is asked for directly, so the window is never shown; it must already have the
    // size just set.
    const QImage image = window.sizedPolishedBackground().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), size);
    // Two opposite corners and a point near the left edge at half height, all clear of the title.
    for (const QPoint &point :
         {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(5, size.height() / 2)}) {
        const QColor seen = image.pixelColor(point);
        QVERIFY2(sameColour(seen, grey(57)), describe(seen, grey(57)).constData());
    }
    // The title sits in a 26-pixel band one pixel below the top, centred.
    const QRect title = whiteArea(image);
    QVERIFY(!title.isEmpty());
    QVERIFY(title.top() >= 1);
    // A band of 26 rows that starts at row 1 ends at row 26.
    QVERIFY(title.bottom() <= 26);
    // The box surrounds the visible strokes, not the full text width, so it may sit a little off
    // centre. For a width of 420, a centre from 208 to 212 passes.
    QVERIFY2(qAbs(title.center().x() - size.width() / 2) <= 2, qPrintable(QString::number(title.center().x())));
}

void PanelViewsTest::batchWindowNewTitle()
{
    TYBatchWindow window;
    window.resize(500, 200);
    const QRect before = whiteArea(window.sizedPolishedBackground().convertToFormat(QImage::Format_RGB32));
    window.setWindowTitle(QStringLiteral("CorelDRAW files Gallery"));
    QCOMPARE(window.windowTitle(), QStringLiteral("CorelDRAW files Gallery"));
    // Asked for again after the change: a background kept from the old title would have the same
    // width as before and fail the comparison below.
    const QRect after = whiteArea(window.sizedPolishedBackground().convertToFormat(QImage::Format_RGB32));
    QVERIFY(after.width() > before.width());
    // Half of the 500-pixel width; the longer title must be centred afresh, not just extended to
    // the right.
    QVERIFY(qAbs(after.center().x() - 250) <= 2);
}

void PanelViewsTest::buttonTitleColour()
{
    QPushButton button(QStringLiteral("WWW MMM"));
    // A fixed style, so that the desktop's own does not decide how the title is painted.
    button.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font = button.font();
    // Large bold letters have strokes thick enough to hold fully covered pixels. Only those take
    // the exact text colour, and countOf counts nothing else.
    font.setPointSize(28);
    font.setBold(true);
    button.setFont(font);
    // Done after the font is set, because the size hint depends on it and the larger title would
    // not fit a size worked out earlier.
    button.resize(button.sizeHint());
    const auto countOf = [](const QImage &image, const QColor &colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count;
    };
    const QColor first(255, 0, 0);
    const QColor second(0, 0, 255);
    TYSettingsWindowController::setTitleColorForButton(&button, first);
    const QImage red = render(&button);
    QVERIFY(countOf(red, first) > 20);
    TYSettingsWindowController::setTitleColorForButton(&button, second);
    const QImage blue = render(&button);
    // The second call must replace the first colour completely, not merely add to it.
    QCOMPARE(countOf(blue, first), 0);
    QVERIFY(countOf(blue, second) > 20);
    // Recolouring must leave the size and weight chosen above as they were.
    QCOMPARE(button.font(), font);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(PanelViewsTest)
#include "PanelViewsTest.moc"
