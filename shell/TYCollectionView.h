#pragma once

#include <QColor>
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

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
    QVBoxLayout *m_layout;
};

} // namespace tessaly
