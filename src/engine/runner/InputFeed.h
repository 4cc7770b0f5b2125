#pragma once
// Every input the game is given passes through here, whoever gave it (the
// window, a gamepad, a script, a replay), so the recorder hears it as the
// game does.
#include <cstdint>
#include <string>

#include "engine/Input.h"
#include "engine/runner/Replay.h"

namespace engine::runner {

KeyEvent keyEvent(Key k, KeyPhase phase, const char* name);
void feedTouch(TouchPhase phase, float x, float y, int id);
void feedKey(const KeyEvent& k);
void feedText(const std::string& text, bool editing);
// A whole press of a key: down, then up.
void pressKey(Key key, const char* name);
// Away, back and clock jumps: recorded, acted on by the caller.
void recordMark(ReplayEvent::Kind kind, int64_t ms = 0);

}  // namespace engine::runner
