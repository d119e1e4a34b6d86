#pragma once

#include <QStringList>

namespace tessaly {

// Which window comes to the front, with the keyboard, when the viewer
// starts or another `tessaly` hands it files. A drawing opened from
// outside (command line, file manager, a hand-over) is what the user
// asked for: its window comes up in front with the keyboard focus. The
// batch window is shown at every launch, but when drawings open with the
// launch it is shown behind them and never takes the keyboard; a
// hand-over without files brings it forward, one with files leaves it as
// it is. Decided here so that a test holds it without any window.
class WindowOrder
{
public:
    enum class Occasion {
        Launch,   // the viewer starts with these files
        HandOver, // a later `tessaly` handed these files to the running viewer
    };

    enum class BatchWindow {
        Untouched,    // as it is: shown, hidden, behind or in front
        ShownBehind,  // shown, but neither raised nor given the keyboard
        ShownInFront, // shown, raised, and given the keyboard
    };

    static BatchWindow batchWindow(Occasion occasion, const QStringList &files);
};

} // namespace tessaly
