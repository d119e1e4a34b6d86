#include "shell/WindowOrder.h"

namespace tessaly {

WindowOrder::BatchWindow WindowOrder::batchWindow(Occasion occasion, const QStringList &files)
{
    const bool drawingsComing = !files.isEmpty();
    switch (occasion) {
    case Occasion::Launch:
        // Shown at every launch; the drawings' windows, which come once
        // their first page is read, lie above it and keep the keyboard.
        return drawingsComing ? BatchWindow::ShownBehind : BatchWindow::ShownInFront;
    case Occasion::HandOver:
        // `tessaly` alone asks for the application: its batch window.
        return drawingsComing ? BatchWindow::Untouched : BatchWindow::ShownInFront;
    }
    return BatchWindow::ShownInFront;
}

} // namespace tessaly
