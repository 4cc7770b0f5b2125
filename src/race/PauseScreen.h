#pragma once
// What the player sees while the race is paused: a dimmed screen with one
// large continue button that slides up from below. The race pauses and
// resumes everything itself; this screen only waits for the player and
// reports {name "closed"} once it has slid away again.
#include <memory>

#include "engine/render/Display.h"
#include "ui/Dialog.h"

namespace DrawUtility {
class Button;
}

namespace PauseScreen {

inline constexpr double SLIDE_MS = 500;
inline constexpr float SLIDE_DISTANCE = 960;
inline constexpr float BLOCKER_OPACITY = 0.58f;

// Opens into parent (the race's dialog layer); it hears the back key while
// on top. Opening while one is open replaces it without events.
void open(engine::Group& parent, DialogListener listener);
// The continue button's action, and the back key's while the button is enabled.
void close();
// Removes the screen at once without any event (its opener is going away).
void dismiss();

bool isOpen();
// The continue button while the screen is open, else null.
DrawUtility::Button* button();
engine::Group* panel();

}  // namespace PauseScreen
