#pragma once
// Touches, device keys and application events.
#include <functional>
#include <string>

#include "engine/render/Display.h"

namespace engine {

// Up, Down, Left, Right and Enter move and press the keyboard focus (the
// arrows, a gamepad's d-pad and south button); Pause is a gamepad's Start.
enum class Key { Back, VolumeUp, VolumeDown, Space, Up, Down, Left, Right, Enter, Pause, Escape, Other };
enum class KeyPhase { Down, Up };
struct KeyEvent {
  Key key = Key::Other;
  KeyPhase phase = KeyPhase::Down;
  std::string name;  // "back", "volumeUp", "volumeDown", "space", "up", ...
};
// Returns true when consumed (not passed on to the system).
using KeyListener = std::function<bool(const KeyEvent&)>;
void setKeyListener(KeyListener l);
bool dispatchKey(const KeyEvent& e);

enum class SystemEventType { Start, Suspend, Resume, Exit };
using SystemListener = std::function<void(SystemEventType)>;
void setSystemListener(SystemListener l);
void dispatchSystem(SystemEventType t);

// Touches in logical coordinates, hit-tested top-down over visible,
// hit-testable objects with a touch listener. An object with focus gets
// every later phase of that touch.
// The overlay (systemOverlay) is searched before the stage. A touch's focus
// ends with its Ended or Cancelled phase; if the focused object is removed
// first, the rest of that touch is dropped.
void dispatchTouch(TouchPhase phase, float x, float y, int id = 0);
// The object a touch beginning at (x, y) would be offered to first: the
// topmost visible, hit-testable object with a touch listener there (the
// overlay before the stage). Null when nothing would take it.
DisplayObject* touchTargetAt(float x, float y);
// Told of every touch as it begins, before anything handles it (the
// keyboard's focus ring hides when the player reaches for the mouse).
void setTouchObserver(std::function<void()> fn);
// touchId -1: the touch being dispatched right now (else touch 0).
void setFocus(DisplayObject* obj, int touchId = -1);  // null releases it
// Listener called for every touch before hit-testing (true stops it);
// overlays such as native alerts use it.
void setTouchInterceptor(std::function<bool(const TouchEvent&)> fn);

// Keyboard text for the one-line text field.
using TextInputListener = std::function<void(const std::string& text, bool editing)>;
void setTextInputListener(TextInputListener l);
void dispatchTextInput(const std::string& text, bool editing);

// Drops every listener, focus and touch in progress (tests, shutdown).
void resetInput();

}  // namespace engine
