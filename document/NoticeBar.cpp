/*
 * A bar with a wrapped, selectable line of text and a Close button. It stays hidden until
 * showNotice gives it a text; Close and clearNotice both empty it and hide it.
 */
#include "document/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tessaly {

NoticeBar::NoticeBar(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("noticeBar"));
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("noticeCloseButton"));
    close->setText(tr("Close"));
    connect(close, &QToolButton::clicked, this, &NoticeBar::clearNotice);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    // The stretch of 1 gives the spare width to the text.
    layout->addWidget(m_text, 1);
    layout->addWidget(close);
    setAutoFillBackground(true);
    QPalette notice = palette();
    notice.setColor(QPalette::Window, QColor(255, 244, 206));
    notice.setColor(QPalette::WindowText, QColor(60, 50, 20));
    setPalette(notice);
    // Hidden explicitly, the bar stays out of sight when its parent is shown.
    hide();
}

void NoticeBar::showNotice(const QString &text)
{
    m_text->setText(text);
    show();
}

void NoticeBar::clearNotice()
{
    // Emptied as well as hidden, so text() answers an empty string between notices.
    m_text->clear();
    hide();
}

QString NoticeBar::text() const
{
    return m_text->text();
}

} // namespace tessaly
