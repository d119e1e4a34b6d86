#pragma once

#include "platform/SavePanel.h"

namespace tessaly {

// A fresh window-modal QFileDialog per request, opened with open() so the
// event loop keeps running (the documents' conversions report meanwhile).
// It does not ask about replacing the name chosen: the export asks once
// about every file it would replace (confirmReplacing). A paged request
// adds the page choice and the note of the files below the name (Qt's own
// dialog, whose layout takes them).
class FileDialogSavePanel : public SavePanel
{
public:
    void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                    const QString &suggestedPath, Completion completion) override;
    void beginPagedSheet(QWidget *window, const PagedRequest &request, PagedCompletion completion) override;
};

} // namespace tessaly
