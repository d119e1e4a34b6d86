#pragma once

#include <Qt>

namespace tessaly {

// What a key or a click does in presentation mode (F5: one page at a
// time, full screen, no bars): move a page on or back, leave, or nothing.
// The keys of desktop document viewers: Space, Right, Down, Page Down,
// Enter and a left click go on; Backspace, Left, Up, Page Up and a right
// click go back; Home and End to the ends; Escape (or F5 again) leaves.
class PresentationSteps
{
public:
    enum class Step { None, Next, Previous, First, Last, Leave };

    static Step forKey(int key, Qt::KeyboardModifiers modifiers);
    static Step forButton(Qt::MouseButton button);
};

} // namespace tessaly
