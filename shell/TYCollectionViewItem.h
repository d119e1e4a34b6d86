#pragma once

#include "shell/BatchRecord.h"

#include <QWidget>

class QLabel;

namespace tessaly {

// One row of the batch list: the file's name and its conversion status (for
// a failure, the reason), plus a detail line (the written file). Keeps no
// copy of the record it shows. GUI thread only.
class TYCollectionViewItem : public QWidget
{
    Q_OBJECT
public:
    explicit TYCollectionViewItem(QWidget *parent = nullptr);

    // Shows the record; nullptr changes nothing, and a status code without a
    // text leaves the status label as it was.
    void setRepresentedObject(const BatchRecord *record);
    void setDetail(const QString &detail);
    // Shows why the drawing failed in the status column, cut to fit, with
    // the whole text as the row's tooltip.
    void setFailure(const QString &reason);

    // The chosen row of the list is drawn lighter.
    void setSelected(bool selected);

    QLabel *fileNameLabel() const { return m_fileName; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *detailLabel() const { return m_detail; }

private:
    QLabel *m_fileName;
    QLabel *m_status;
    QLabel *m_detail;
};

} // namespace tessaly
