#pragma once
// Where every key, pad button and app event goes (the app sends them all
// here; the autopilot's taps come in the same way): to the modal stack (the
// back key), the focus ring (arrows and Enter), or the scene on top. A race
// hears its taps and its pause through its own methods; nothing is kept in a
// slot that a scene must set and clear.
#include "engine/Input.h"

class InputRouter {
 public:
  // One key event; true when the game took it.
  bool key(const engine::KeyEvent& e);
  // A race's tap from outside a finger (the autopilot, a key): one path.
  void tap();
  void pause();
  void back();
  void resume();
};

// The router of the Game in use (UiState::router).
InputRouter& inputRouter();
