#pragma once

#include "shell/BatchRecord.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QMimeData;

namespace tessaly {

class TYDragAndDropViewDelegate;

// The batch window's drop zone: offers a copy for drags of local files and
// turns a drop into one batch record per CorelDRAW drawing (a folder stands
// for the drawings in it, see BatchIntake), handed to its delegate with a
// sentence naming whatever was no drawing. Keeps nothing between drags but
// the delegate, which it does not own. GUI thread only.
class TYDragAndDropView : public QWidget
{
    Q_OBJECT
public:
    explicit TYDragAndDropView(QWidget *parent = nullptr);

    TYDragAndDropViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TYDragAndDropViewDelegate *delegate) { m_delegate = delegate; }

    // The drag decisions, callable without a drag in progress.
    bool offersCopy(const QMimeData *data) const;
    // Returns whether the drop was taken: it held local files, drawings or not.
    bool performDrop(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TYDragAndDropViewDelegate *m_delegate = nullptr;
};

} // namespace tessaly
