/*
 * Hands out one save panel for the whole process: the one last set, otherwise a file-dialog panel
 * built when first needed.
 */
#include "platform/SavePanel.h"

#include "platform/FileDialogSavePanel.h"

namespace tessaly {

namespace {
SavePanel *g_panel = nullptr;
}

SavePanel::~SavePanel() = default;

SavePanel *SavePanel::shared()
{
    if (g_panel)
        return g_panel;
    static FileDialogSavePanel fileDialogs;
    return &fileDialogs;
}

void SavePanel::setShared(SavePanel *panel)
{
    g_panel = panel;
}

} // namespace tessaly
