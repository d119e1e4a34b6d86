// Turning the view by quarter turns: the turns and the turned sizes the
// fits take (no window), then a window whose sheets turn with Ctrl+Right /
// Ctrl+Left, its drawing painted turned, its fit following the turned page,
// while the document's text (what exports and printing use) stays as read.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/ViewRotation.h"
#include "document/ZoomModel.h"

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cmath>

using namespace tessaly;
using namespace tessaly::test;

namespace {

constexpr QColor Green(20, 160, 60);

// The box of the green pixels in the picture.
QRect greenBox(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(qRed(row[x]) - Green.red()) <= 30 && qAbs(qGreen(row[x]) - Green.green()) <= 30
                && qAbs(qBlue(row[x]) - Green.blue()) <= 30) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the green rectangle's middle lies in the first sheet: 0..1 across
// and down, or (-1, -1) while the view does not show it painted.
QPointF greenInSheet(CDRWebViewContainer *container)
{
    const QRectF sheet = firstSheet(container->page());
    if (sheet.isEmpty())
        return QPointF(-1, -1);
    // Only this sheet: the next one shows its own rectangle below.
    const QRect green = greenBox(container->webView()->grab(sheet.toAlignedRect()).toImage());
    if (green.isEmpty())
        return QPointF(-1, -1);
    const QPointF middle = QRectF(green).center();
    return QPointF(middle.x() / sheet.width(), middle.y() / sheet.height());
}

} // namespace

class RotationTest : public QObject
{
    Q_OBJECT

private slots:
    void quarterTurnsGoRoundTheCircle_data();
    void quarterTurnsGoRoundTheCircle();
    void fitsTakeTheTurnedPage();
    void keysTurnTheSheetsAndTheirDrawing();
};

void RotationTest::quarterTurnsGoRoundTheCircle_data()
{
    QTest::addColumn<QString>("turns"); // R clockwise, L counterclockwise
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QSizeF>("shown"); // of a 300 × 200 page

    QTest::newRow("upright") << QString() << 0 << QSizeF(300, 200);
    QTest::newRow("right") << "R" << 90 << QSizeF(200, 300);
    QTest::newRow("left") << "L" << 270 << QSizeF(200, 300);
    QTest::newRow("half") << "RR" << 180 << QSizeF(300, 200);
    QTest::newRow("round the circle") << "RRRR" << 0 << QSizeF(300, 200);
    QTest::newRow("back again") << "RL" << 0 << QSizeF(300, 200);
    QTest::newRow("left past upright") << "LLLLL" << 270 << QSizeF(200, 300);
}

void RotationTest::quarterTurnsGoRoundTheCircle()
{
    QFETCH(QString, turns);
    QFETCH(int, degrees);
    QFETCH(QSizeF, shown);
    ViewRotation rotation;
    for (const QChar turn : turns) {
        if (turn == QLatin1Char('R'))
            rotation.turnClockwise();
        else
            rotation.turnCounterclockwise();
    }
    QCOMPARE(rotation.degrees(), degrees);
    QCOMPARE(rotation.turned(QSizeF(300, 200)), shown);
    QCOMPARE(rotation.turned(QList<QSizeF>{QSizeF(300, 200), QSizeF(10, 20)}),
             (QList<QSizeF>{shown, rotation.swapsSides() ? QSizeF(20, 10) : QSizeF(10, 20)}));
}

void RotationTest::fitsTakeTheTurnedPage()
{
    // A wide page in a tall window: upright its width limits the fit,
    // turned its (former) height does, so the turned fit is larger.
    const QSizeF page(800, 400);
    const QSizeF visible(600, 1000);
    ViewRotation rotation;
    const double upright = ZoomModel::fitPageZoom(rotation.turned(page), visible);
    rotation.turnClockwise();
    const double turned = ZoomModel::fitPageZoom(rotation.turned(page), visible);
    QCOMPARE(upright, ZoomModel::fitPageZoom(page, visible));
    QCOMPARE(turned, ZoomModel::fitPageZoom(QSizeF(400, 800), visible));
    QVERIFY(turned > upright * 1.2);
}

void RotationTest::keysTurnTheSheetsAndTheirDrawing()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("landscape.cdr"));
    // A landscape page; its green rectangle fills the top left quarter.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(240, 120), QSizeF(240, 120)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *shown = document->windowController();
    CDRWebViewContainer *container = document->webViewContainer();
    const QByteArray textAsRead = document->svgData();
    QVERIFY(!textAsRead.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(document->window(), 60000));

    const QRectF upright = firstSheet(container->page());
    QVERIFY(upright.width() > upright.height() * 1.5);
    // The middle of the rectangle (5 mm from the top left, half the page's
    // sides) on the upright sheet, 0..1 across and down.
    const QPointF uprightGreen((5 + 120 / 2.0) / 240, (5 + 60 / 2.0) / 120);
    QPointF green;
    auto near = [](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) < 0.03 && std::abs(a.y() - b.y()) < 0.03;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(near(green = greenInSheet(container), uprightGreen),
                              qPrintable(QStringLiteral("%1 %2").arg(green.x()).arg(green.y())), 30000);

    auto turn = [&](Qt::Key key) {
        QWidget *window = document->window();
        // Under a bare X server nobody activates the window but the test.
        QVERIFY(QTest::qWaitFor([window] {
            if (window->isActiveWindow())
                return true;
            window->activateWindow();
            QApplication::setActiveWindow(window);
            return false;
        }));
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : document->window();
        QTest::keyClick(focus, key, Qt::ControlModifier);
    };
    // Where a point of the upright sheet (0..1 across and down) shows on
    // the sheet turned clockwise.
    auto turnedPoint = [](const QPointF &p, int degrees) {
        switch (degrees) {
        case 90:
            return QPointF(1 - p.y(), p.x());
        case 180:
            return QPointF(1 - p.x(), 1 - p.y());
        case 270:
            return QPointF(p.y(), 1 - p.x());
        default:
            return p;
        }
    };
    const struct
    {
        Qt::Key key;
        int degrees;
    } steps[] = {
        {Qt::Key_Right, 90}, {Qt::Key_Right, 180}, {Qt::Key_Left, 90}, {Qt::Key_Left, 0}, {Qt::Key_Left, 270},
    };
    for (const auto &step : steps) {
        turn(step.key);
        QTRY_COMPARE(shown->rotation(), step.degrees);
        const bool sideways = step.degrees % 180 != 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            sideways == (firstSheet(container->page()).height() > firstSheet(container->page()).width() * 1.5), 30000);
        // The zoom followed the fit of the turned page.
        QTRY_VERIFY(std::abs(shown->zoomModel()->zoom()
                             - ZoomModel::fitPageZoom(sideways ? QSizeF(container->pageSizes().first()).transposed()
                                                               : container->pageSizes().first(),
                                                      container->viewportSize()))
                    < 1e-6);
        const QPointF expected = turnedPoint(uprightGreen, step.degrees);
        const auto inCorner = [&] {
            green = greenInSheet(container);
            return near(green, expected);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            inCorner(), qPrintable(QStringLiteral("%1°: %2 %3").arg(step.degrees).arg(green.x()).arg(green.y())),
            30000);
    }
    // The view only: what exports and printing use is as it was read.
    QCOMPARE(document->svgData(), textAsRead);
    // Both commands are in the View menu with their keys.
    for (const auto &[name, key] :
         {std::pair{"actionRotateLeft", "Ctrl+Left"}, std::pair{"actionRotateRight", "Ctrl+Right"}}) {
        auto *action = document->window()->findChild<QAction *>(QLatin1String(name));
        QVERIFY(action);
        QCOMPARE(action->shortcut().toString(), QLatin1String(key));
    }
}

TESSALY_DOCUMENT_TEST_GROUP("rotation", RotationTest)

#include "RotationTest.moc"
