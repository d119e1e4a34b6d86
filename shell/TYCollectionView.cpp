/*
 * Shows a scrolling column of rows and turns mouse events on them into row signals. The layout is
 * the only store of rows: a row's index is its place there, before a trailing stretch. Every row
 * gets this view as its event filter, so eventFilter finds the row with indexOf, then chooses it
 * through setCurrentIndex or emits a signal.
 */
#include "shell/TYCollectionView.h"

#include "shell/TYCollectionViewItem.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaly {

TYCollectionView::TYCollectionView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The items lie on a content widget that fills the visible list; the
    // list's grey is painted on it (see eventFilter) so that no style's
    // background comes between the grey and the items.
    m_content->installEventFilter(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Takes up the spare height so that few rows stay at the top. It must remain the last entry,
    // as count() and appendItem rely on it.
    m_layout->addStretch(1);
    setWidget(m_content);
}

QColor TYCollectionView::backgroundColor()
{
    return QColor::fromRgbF(0.3843137254901961f, 0.3843137254901961f, 0.3843137254901961f, 1.0f);
}

TYCollectionViewItem *TYCollectionView::appendItem()
{
    auto *item = new TYCollectionViewItem(m_content);
    item->installEventFilter(this);
    // Inserts just before the stretch: with 3 rows the layout holds 4 entries and the new row goes
    // to 3.
    m_layout->insertWidget(m_layout->count() - 1, item);
    return item;
}

TYCollectionViewItem *TYCollectionView::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return qobject_cast<TYCollectionViewItem *>(m_layout->itemAt(index)->widget());
}

int TYCollectionView::count() const
{
    return m_layout->count() - 1; // the trailing stretch is no item
}

void TYCollectionView::removeAllItems()
{
    while (count() > 0) {
        QLayoutItem *row = m_layout->takeAt(0);
        // takeAt hands over only the layout entry, and deleting that does not delete its widget,
        // so both are deleted.
        delete row->widget();
        delete row;
    }
    // Done once the rows are gone: itemAt then returns null for the old index, and no deleted row
    // is touched.
    setCurrentIndex(-1);
}

// An index out of range means no choice. The signal is emitted even when the index stays the same.
void TYCollectionView::setCurrentIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (TYCollectionViewItem *previous = itemAt(m_current))
        previous->setSelected(false);
    m_current = index;
    if (TYCollectionViewItem *chosen = itemAt(m_current))
        chosen->setSelected(true);
    emit currentIndexChanged(m_current);
}

int TYCollectionView::indexOf(QObject *item) const
{
    for (int index = 0; index < count(); ++index) {
        if (itemAt(index) == item)
            return index;
    }
    return -1;
}

void TYCollectionView::paintEvent(QPaintEvent *)
{
    // A scroll area receives its viewport's paint events here, so the painter has to open on the
    // viewport.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), backgroundColor());
}

bool TYCollectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Paint) {
        QPainter painter(m_content);
        painter.fillRect(m_content->rect(), backgroundColor());
        return QScrollArea::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (const int index = indexOf(watched); index >= 0)
            setCurrentIndex(index);
        break;
    case QEvent::MouseButtonDblClick:
        if (const int index = indexOf(watched); index >= 0)
            emit itemActivated(index);
        break;
    case QEvent::ContextMenu:
        if (const int index = indexOf(watched); index >= 0) {
            // Chosen first, so listeners find the row current when the menu is requested.
            setCurrentIndex(index);
            emit itemMenuRequested(index, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tessaly
