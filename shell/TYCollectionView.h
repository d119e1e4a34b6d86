#pragma once

#include <QColor>
#include <QPoint>
#include <QScrollArea>

class QVBoxLayout;

namespace tessaly {

class TYCollectionViewItem;

// The batch list: one TYCollectionViewItem per record, top to bottom, over a
// fixed grey background. Owns its items. GUI thread only.
class TYCollectionView : public QScrollArea
{
    Q_OBJECT
public:
    explicit TYCollectionView(QWidget *parent = nullptr);

    static QColor backgroundColor();

    TYCollectionViewItem *appendItem();
    TYCollectionViewItem *itemAt(int index) const;
    int count() const;
    void removeAllItems();

    // The chosen row, -1 for none. A click chooses a row.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

signals:
    void currentIndexChanged(int index);
    // A row was double-clicked.
    void itemActivated(int index);
    // The row's context menu was asked for, at a global position.
    void itemMenuRequested(int index, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOf(QObject *item) const;

    QWidget *m_content;
    int m_current = -1;
    QVBoxLayout *m_layout;
};

} // namespace tessaly
