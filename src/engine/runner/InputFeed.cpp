/*
 * Stamps touches, keys and text with the current frame, hands them to the recorder and then
 * dispatches them to the game. Recording comes first, so input fed from inside a handler lands
 * after the event that caused it. Marks are only recorded.
 */
#include "engine/runner/InputFeed.h"

#include "engine/Runtime.h"

namespace engine::runner {

KeyEvent keyEvent(Key k, KeyPhase phase, const char* name) {
  KeyEvent e;
  e.key = k;
  e.phase = phase;
  e.name = name;
  return e;
}

void feedTouch(TouchPhase phase, float x, float y, int id) {
  ReplayEvent e;
  e.frame = runnerFrames();
  e.kind = ReplayEvent::Kind::Touch;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.id = id;
  recorder::add(e);
  dispatchTouch(phase, x, y, id);
}

void feedKey(const KeyEvent& k) {
  ReplayEvent e;
  e.frame = runnerFrames();
  e.kind = ReplayEvent::Kind::Key;
  e.key = k.key;
  e.keyPhase = k.phase;
  e.text = k.name;
  recorder::add(e);
  dispatchKey(k);
}

void feedText(const std::string& text, bool editing) {
  ReplayEvent e;
  e.frame = runnerFrames();
  e.kind = ReplayEvent::Kind::Text;
  e.text = text;
  e.editing = editing;
  recorder::add(e);
  dispatchTextInput(text, editing);
}

void pressKey(Key key, const char* name) {
  // Both halves go through feedKey, so a press is recorded as two events on their own.
  for (KeyPhase phase : {KeyPhase::Down, KeyPhase::Up}) feedKey(keyEvent(key, phase, name));
}

void recordMark(ReplayEvent::Kind kind, int64_t ms) {
  ReplayEvent e;
  e.frame = runnerFrames();
  e.kind = kind;
  e.ms = ms;
  recorder::add(e);
}

}  // namespace engine::runner
