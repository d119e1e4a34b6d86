/*
 * Maps a key press or a mouse button to a step of the presentation. Both functions are plain
 * lookups that keep no state; what they do not list gives Step::None, and carrying out the step is
 * left to the caller.
 */
#include "document/PresentationSteps.h"

namespace tessaly {

PresentationSteps::Step PresentationSteps::forKey(int key, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl or Alt a key means a command (Ctrl+Left turns the view).
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Step::None;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift matters for Space alone: Shift+Space goes back, while Shift+Right still goes on
        // like Right.
        return (modifiers & Qt::ShiftModifier) && key == Qt::Key_Space ? Step::Previous : Step::Next;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return Step::Previous;
    case Qt::Key_Home:
        return Step::First;
    case Qt::Key_End:
        return Step::Last;
    case Qt::Key_Escape:
    case Qt::Key_F5:
        return Step::Leave;
    default:
        return Step::None;
    }
}

PresentationSteps::Step PresentationSteps::forButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return Step::Next;
    case Qt::RightButton:
        return Step::Previous;
    default:
        return Step::None;
    }
}

} // namespace tessaly
