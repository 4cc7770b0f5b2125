#pragma once
// The keyboard and gamepad focus: the arrows (or a d-pad) move a visible ring
// between the buttons a player could tap now, Enter (or the south button)
// presses the one in the ring. A button can take the focus when it is
// enabled, shown all the way up, and a tap at its centre would reach it, so
// the buttons under a dialog's blocker are passed over and the ring goes to
// the dialog as soon as one opens above it.
#include <memory>
#include <vector>

#include "ui/DrawUtility.h"

namespace FocusNavigator {

enum class Direction { Up, Down, Left, Right };

// The buttons that could take the focus now, in drawing order.
std::vector<std::shared_ptr<DrawUtility::Button>> focusable();
// Shows the ring (on the lowest button, nearest the middle, when none has it
// yet) or moves it to the nearest button that way. False when nothing can
// take the focus.
bool move(Direction d);
// Shows the ring on the default button without moving it; false when none.
bool show();
// Presses the button in the ring, if it can still take the focus.
bool press();
bool isShowing();
DrawUtility::Button* focused();
void hide();
// Once a frame: the ring follows its button as it moves; when the button
// can no longer take the focus (a dialog opened, a scene went), it goes to
// the default button there is now, or hides.
void update();

}  // namespace FocusNavigator
