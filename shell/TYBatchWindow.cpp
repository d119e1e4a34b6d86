#include "shell/TYBatchWindow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace tessaly {

namespace {
constexpr int titleBandHeight = 26;
constexpr int titleBandGap = 1;
constexpr int titlePointSize = 14;
} // namespace

TYBatchWindow::TYBatchWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tessaly Pro"));
}

void TYBatchWindow::setWindowTitle(const QString &title)
{
    _title = title;
    QMainWindow::setWindowTitle(title);
    update();
}

QColor TYBatchWindow::backgroundColor()
{
    return QColor::fromRgbF(0.2235294117647059f, 0.2235294117647059f, 0.2235294117647059f, 1.0f);
}

TYBatchWindow::FontAttributes TYBatchWindow::fontAttributes()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(titlePointSize);
    return {QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f), font, Qt::AlignHCenter | Qt::AlignVCenter};
}

// With contentTop 22 the band starts at y 23, after the gap, and its last pixel row is 48.
QRect TYBatchWindow::titleRect(int width, int contentTop)
{
    return QRect(0, contentTop + titleBandGap, width, titleBandHeight);
}

void TYBatchWindow::center()
{
    const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    // No larger than the screen, which a large scale factor would make it
    // (its rows then go below the screen's edge); never below its minimum.
    const QSize room = target->availableGeometry().size() - (frameGeometry().size() - size());
    resize(size().boundedTo(room).expandedTo(minimumSize()));
    QRect placed = frameGeometry();
    placed.moveCenter(target->availableGeometry().center());
    move(placed.topLeft());
}

// bottom() is the last pixel row inside the menu bar: one 22 high at y 0 has bottom 21, so the
// content starts at 22. A missing or hidden menu bar gives 0.
int TYBatchWindow::contentTop() const
{
    const QWidget *menu = menuWidget();
    return menu && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
}

void TYBatchWindow::paintBackground(QPainter &painter) const
{
    painter.fillRect(rect(), backgroundColor());
    const FontAttributes attributes = fontAttributes();
    painter.setPen(attributes.color);
    painter.setFont(attributes.font);
    painter.drawText(titleRect(width(), contentTop()), int(attributes.alignment), _title);
}

QImage TYBatchWindow::sizedPolishedBackground() const
{
    // A new QImage has undefined pixels; the opaque fill in paintBackground covers them all.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintBackground(painter);
    return image;
}

void TYBatchWindow::paintEvent(QPaintEvent *)
{
    // Painted from the current size and title on every pass, so a resize or
    // a new title never shows a stale band.
    QPainter painter(this);
    paintBackground(painter);
}

} // namespace tessaly
