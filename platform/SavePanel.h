#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tessaly {

// Asks the user where to save, as a window-modal sheet on a window, behind a
// process-wide seam so that tests choose the answer. Main thread only.
class SavePanel
{
public:
    // Called once with the chosen absolute path, or a null QString when the
    // user cancelled.
    using Completion = std::function<void(const QString &path)>;

    virtual ~SavePanel();

    // nameFilter is one Qt name filter ("SVG files (*.svg)"); defaultSuffix
    // ("svg") is added to a name typed without it. suggestedPath is the
    // folder and name the panel opens with (empty: the panel's own choice).
    virtual void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                            const QString &suggestedPath, Completion completion) = 0;

    // The panel in use; a QFileDialog one unless another was set.
    static SavePanel *shared();
    // Does not take ownership; nullptr restores the default.
    static void setShared(SavePanel *panel);
};

} // namespace tessaly
