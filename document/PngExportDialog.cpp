/*
 * Asks for a resolution and a background before a PNG export and shows what the first page would
 * measure in pixels. The constructor fills the controls from the caller's options, options() reads
 * them back, and a change of the resolution recomputes the size label. ask() opens the dialog
 * without blocking, so the answer arrives later through the completion.
 */
#include "document/PngExportDialog.h"

#include "controls/TitleBarWidth.h"
#include "export/PngWriter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

PngExportDialog::PngExportDialog(const RasterOptions &initial, const QSizeF &firstPagePoints, QWidget *parent)
    : QDialog(parent)
    , m_firstPage(firstPagePoints)
{
    setWindowTitle(tr("Export as PNG"));
    setObjectName(QStringLiteral("pngExportDialog"));

    m_dpi = new QDoubleSpinBox(this);
    m_dpi->setObjectName(QStringLiteral("resolution"));
    m_dpi->setRange(RasterOptions::MinimumDpi, RasterOptions::MaximumDpi);
    m_dpi->setDecimals(0);
    m_dpi->setSuffix(tr(" dpi"));
    m_dpi->setValue(initial.dpi);

    m_background = new QComboBox(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->addItem(tr("White"));
    m_background->addItem(tr("Transparent"));
    m_background->setCurrentIndex(initial.background == RasterBackground::Transparent ? 1 : 0);

    m_pixelSize = new QLabel(this);
    m_pixelSize->setObjectName(QStringLiteral("pixelSize"));

    auto *form = new QFormLayout;
    form->addRow(tr("Resolution:"), m_dpi);
    form->addRow(tr("Background:"), m_background);
    form->addRow(tr("First page:"), m_pixelSize);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected after setValue() above, so the starting resolution sends nothing here; the direct
    // call below fills the label the first time.
    connect(m_dpi, &QDoubleSpinBox::valueChanged, this, &PngExportDialog::showPixelSize);
    showPixelSize();
    TitleBarWidth::holdTitle(this);
}

RasterOptions PngExportDialog::options() const
{
    RasterOptions chosen;
    chosen.dpi = m_dpi->value();
    // The index follows the order of the addItem() calls in the constructor: 0 is white, 1 is
    // transparent. Reordering the entries means changing this line and the setCurrentIndex()
    // there.
    chosen.background = m_background->currentIndex() == 1 ? RasterBackground::Transparent : RasterBackground::White;
    return chosen;
}

void PngExportDialog::showPixelSize()
{
    // An empty size from PngWriter is shown as "too large" instead of numbers.
    const QSize pixels = PngWriter::pixelSize(m_firstPage, m_dpi->value());
    m_pixelSize->setText(pixels.isEmpty() ? tr("too large")
                                          : tr("%1 × %2 pixels").arg(pixels.width()).arg(pixels.height()));
}

PngExportDialog *PngExportDialog::ask(QWidget *window, const RasterOptions &initial, const QSizeF &firstPagePoints,
                                      Completion completion)
{
    auto *dialog = new PngExportDialog(initial, firstPagePoints, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // finished comes for accepting and for rejecting alike, so a cancelled dialog still answers,
    // with nullopt. The completion is captured by value because ask() has returned by the time it
    // runs.
    connect(dialog, &QDialog::finished, dialog, [dialog, completion](int result) {
        completion(result == QDialog::Accepted ? std::optional<RasterOptions>(dialog->options()) : std::nullopt);
    });
    dialog->open();
    return dialog;
}

} // namespace tessaly
