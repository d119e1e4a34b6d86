/*
 * Runs the web engine's text search from a small bar. Typing, Enter and the arrow buttons all lead
 * to find(), which starts a search and returns at once. The engine answers later through
 * findTextFinished, and showResult() turns that answer into the counts and the status text, so
 * both lag behind the field for a moment.
 */
#include "document/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace tessaly {

FindBar::FindBar(QWebEnginePage *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(tr("Find in drawing"));
    m_field->setClearButtonEnabled(true);
    // QLineEdit's returnPressed signal carries no modifiers, so the key presses themselves are
    // watched to tell Enter from Shift+Enter.
    m_field->installEventFilter(this);
    m_status->setObjectName(QStringLiteral("findStatus"));

    auto *previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("findPreviousButton"));
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(tr("Previous match (Shift+Enter)"));
    auto *next = new QToolButton(this);
    next->setObjectName(QStringLiteral("findNextButton"));
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(tr("Next match (Enter)"));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findCloseButton"));
    close->setText(tr("Done"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(tr("Find:"), this));
    layout->addWidget(m_field, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addWidget(close);

    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    // Typing starts over from the top of the drawing.
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::findNext);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the bar while the focus is in the field or on one of its buttons, and keeps
    // its other uses elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);
    connect(m_page, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    // An explicit hide() keeps the bar from appearing together with its parent.
    hide();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it and Enter searches for it again.
    m_field->selectAll();
}

void FindBar::dismiss()
{
    // An empty search removes the engine's highlight.
    m_page->findText(QString());
    m_status->clear();
    m_matchCount = 0;
    m_activeMatch = 0;
    hide();
    // The hidden field can no longer take keys, so the focus goes back to the parent. The field's
    // text is kept for the next open().
    if (parentWidget())
        parentWidget()->setFocus();
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

void FindBar::find(bool backward)
{
    // Finding from a closed bar opens it first and then repeats the search for the text left in
    // the field.
    if (!isVisible())
        open();
    const QString text = m_field->text();
    // Without this search for nothing, the highlight of the previous text would stay in the
    // drawing.
    if (text.isEmpty()) {
        m_page->findText(QString());
        m_status->clear();
        return;
    }
    // Repeating the same text moves on to the next match. Empty flags mean forward, with upper and
    // lower case treated alike.
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    m_matchCount = result.numberOfMatches();
    m_activeMatch = result.activeMatch();
    // The field is tested before the count, because an answer can arrive after the text was
    // erased, and an empty search must not read as "Not found".
    if (m_field->text().isEmpty())
        m_status->clear();
    else if (m_matchCount == 0)
        m_status->setText(tr("Not found"));
    else
        m_status->setText(tr("%1 of %2").arg(m_activeMatch).arg(m_matchCount));
    emit searched();
}

QString FindBar::statusText() const
{
    return m_status->text();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier);
            // Consumes the key, so the line edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaly
