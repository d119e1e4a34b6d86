#pragma once

#include "export/ConversionOptions.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace tessaly {

// File > Export as PNG's question before the save panel: the resolution
// (150 dpi unless changed) and a white or transparent background. The
// pixel size that follows is PngWriter's, shown as the user types.
class PngExportDialog : public QDialog
{
    Q_OBJECT
public:
    // Called once: the options chosen, or nothing when cancelled.
    using Completion = std::function<void(const std::optional<RasterOptions> &options)>;

    PngExportDialog(const RasterOptions &initial, const QSizeF &firstPagePoints, QWidget *parent = nullptr);

    RasterOptions options() const;

    // Opens the dialog window-modal on window (not blocking) and deletes it
    // when it closes.
    static PngExportDialog *ask(QWidget *window, const RasterOptions &initial, const QSizeF &firstPagePoints,
                                Completion completion);

private:
    void showPixelSize();

    QDoubleSpinBox *m_dpi = nullptr;
    QComboBox *m_background = nullptr;
    QLabel *m_pixelSize = nullptr;
    QSizeF m_firstPage;
};

} // namespace tessaly
