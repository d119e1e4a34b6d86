#include "shell/TYCollectionView.h"

#include "shell/TYCollectionViewItem.h"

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
    // The items are drawn over the list's own grey, so nothing between them
    // may paint a background.
    m_content->setAutoFillBackground(false);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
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

} // namespace tessaly
