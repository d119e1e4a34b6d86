#pragma once

#include "platform/SavePanel.h"

namespace tessaly {

// A fresh window-modal QFileDialog per request, opened with open() so the
// event loop keeps running (the documents' conversions report meanwhile).
class FileDialogSavePanel : public SavePanel
{
public:
    void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                    const QString &suggestedPath, Completion completion) override;
};

} // namespace tessaly
