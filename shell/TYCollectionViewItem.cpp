/*
 * Lays out and fills one row of the batch list: the file name and the status side by side, with a
 * detail line below that stays hidden while it has no text. setRepresentedObject fills the row
 * from a record and, when the status has a text, wipes what setFailure put there, so a failure
 * must be set after the record is shown. setSelected changes only the shade behind the labels.
 */
#include "shell/TYCollectionViewItem.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace tessaly {

namespace {
// The widest a failure reason is shown in the status column.
constexpr int widestStatus = 320;

// A failure stands out from the white of the other rows.
const QString failureStyle = QStringLiteral("color: rgb(255, 170, 160);");

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *makeLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    setTextColour(label, Qt::white);
    return label;
}
} // namespace

TYCollectionViewItem::TYCollectionViewItem(QWidget *parent)
    : QWidget(parent)
    , m_fileName(makeLabel("fileNameLabel", this))
    , m_status(makeLabel("statusLabel", this))
    , m_detail(makeLabel("detailLabel", this))
{
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detail->hide();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_fileName, 0, 0);
    layout->addWidget(m_status, 0, 1);
    layout->addWidget(m_detail, 1, 0, 1, 2);
    // The name column takes the spare width, which keeps the status at the right edge.
    layout->setColumnStretch(0, 1);
}

void TYCollectionViewItem::setRepresentedObject(const BatchRecord *record)
{
    if (!record)
        return;
    m_fileName->setText(QFileInfo(batchRecordPath(*record)).fileName());
    // A status with a text also drops the failure colour and both tooltips, so a row that failed
    // earlier does not keep its old reason.
    if (const std::optional<QString> text = batchStatusText(batchRecordStatus(*record))) {
        m_status->setText(*text);
        m_status->setStyleSheet(QString());
        m_status->setToolTip(QString());
        setToolTip(QString());
    }
}

void TYCollectionViewItem::setFailure(const QString &reason)
{
    const QString firstLine = reason.section(QLatin1Char('\n'), 0, 0);
    m_status->setText(m_status->fontMetrics().elidedText(firstLine, Qt::ElideRight, widestStatus));
    // The label's own style: the batch window's style sheet makes labels white.
    m_status->setStyleSheet(failureStyle);
    m_status->setToolTip(reason);
    setToolTip(reason);
}

void TYCollectionViewItem::setSelected(bool selected)
{
    // Only this flag decides whether the shade is painted; the palette below is set either way, so
    // deselecting needs no saved colour.
    setAutoFillBackground(selected);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(120, 120, 120));
    setPalette(shade);
    update();
}

void TYCollectionViewItem::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setToolTip(detail);
    m_detail->setVisible(!detail.isEmpty());
}

} // namespace tessaly
