#include "controls/TitleBarWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace tessaly {

int TitleBarWidth::needed(const QString &title)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const QString displayName = QGuiApplication::applicationDisplayName();
    const QString shown = displayName.isEmpty() ? title : title + QStringLiteral(" \u2014 ") + displayName;
    // The icon and the close, maximize and minimize buttons, each about as
    // wide as the bar is high: some two lines of text.
    const int iconAndButtons = 4 * 2 * metrics.height();
    return metrics.horizontalAdvance(shown) + iconAndButtons;
}

void TitleBarWidth::holdTitle(QWidget *dialog)
{
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), needed(dialog->windowTitle())));
}

} // namespace tessaly
