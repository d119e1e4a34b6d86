#include "shell/TYCollectionView.h"

#include "shell/TYCollectionViewItem.h"

#include <QEvent>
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

void TYCollectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), backgroundColor());
}

bool TYCollectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Paint) {
        QPainter painter(m_content);
        painter.fillRect(m_content->rect(), backgroundColor());
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tessaly
