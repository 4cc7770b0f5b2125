#pragma once
// Gamepads through SDL's game controller layer, plugged in and out while the
// game runs. Their buttons reach the game as keys: south (A) is Enter, east
// (B) the back key, Start the pause key, the d-pad the four arrows (named
// "dpup", "dpdown", "dpleft", "dpright" so the game can tell them from the
// keyboard's arrows).
#include <functional>

#include "engine/Input.h"

union SDL_Event;

namespace engine::gamepad {

// Where the buttons go (the runner records them first); dispatchKey by default.
void setKeySink(std::function<void(const KeyEvent&)> sink);

// Opens every controller already plugged in; later ones arrive as events.
void init();
void shutdown();
// Handles a controller event (added, removed, button); true when it was one.
bool handleEvent(const SDL_Event& e);
int openCount();

}  // namespace engine::gamepad
