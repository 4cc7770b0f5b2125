/*
 * Steps through a list of script events with one position that moves forward until the next load.
 * Each call to run drops the events of frames gone by, then carries out those of the given frame
 * in list order: touches and keys through the feed, clock jumps on the RunClock, screenshot paths
 * into the caller's list.
 */
#include "engine/runner/ScriptPlayer.h"

#include <utility>

#include "engine/runner/InputFeed.h"

namespace engine::runner {
namespace {

// A script's key names, as the keyboard or a gamepad would send them.
KeyEvent scriptKey(const std::string& a) {
  // Several names share a Key but differ in the name sent along, as "up" and "dpup" do. An unknown
  // name is no error: it becomes Key::Other with an empty name.
  static const std::pair<const char*, std::pair<Key, const char*>> kNames[] = {
      {"back", {Key::Back, "back"}},
      {"volumeup", {Key::VolumeUp, "volumeUp"}},
      {"volumedown", {Key::VolumeDown, "volumeDown"}},
      {"space", {Key::Space, "space"}},
      {"up", {Key::Up, "up"}},
      {"down", {Key::Down, "down"}},
      {"left", {Key::Left, "left"}},
      {"right", {Key::Right, "right"}},
      {"enter", {Key::Enter, "enter"}},
      {"pause", {Key::Pause, "start"}},
      {"pausekey", {Key::Pause, "pause"}},
      {"p", {Key::Pause, "p"}},
      {"dpup", {Key::Up, "dpup"}},
      {"dpdown", {Key::Down, "dpdown"}},
      {"dpleft", {Key::Left, "dpleft"}},
      {"dpright", {Key::Right, "dpright"}},
  };
  for (const auto& [n, k] : kNames)
    if (a == n) return keyEvent(k.first, KeyPhase::Down, k.second);
  return keyEvent(Key::Other, KeyPhase::Down, "");
}

}  // namespace

// Events must come in rising frame order, as run looks at the front one alone. With frame 10 ahead
// of frame 5, the 5 waits behind it and is then dropped as past.
void ScriptPlayer::load(std::vector<ScriptEvent> events) {
  events_ = std::move(events);
  pos_ = 0;
}

void ScriptPlayer::run(int64_t tick, RunClock& clock, std::vector<std::string>& shots) {
  while (pos_ < events_.size() && events_[pos_].frame < tick) ++pos_;  // past frames never run
  while (pos_ < events_.size() && events_[pos_].frame == tick) {
    // Copied and stepped past first, so ev stays valid even if carrying it out loads another
    // script.
    const ScriptEvent ev = events_[pos_++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Tap:
        feedTouch(TouchPhase::Began, ev.x, ev.y, 0);
        feedTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Down:
        feedTouch(TouchPhase::Began, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Move:
        feedTouch(TouchPhase::Moved, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Up:
        feedTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Key: {
        // Press and release both fall in this frame, so a script key is never held.
        const KeyEvent k = scriptKey(ev.arg);
        feedKey(keyEvent(k.key, KeyPhase::Down, k.name.c_str()));
        feedKey(keyEvent(k.key, KeyPhase::Up, k.name.c_str()));
        break;
      }
      case ScriptEvent::Kind::Suspend:
        suspend();
        break;
      case ScriptEvent::Kind::Resume:
        resume();
        break;
      case ScriptEvent::Kind::Clock: {
        // The parser keeps SECONDS within a century, so this cannot overflow.
        const auto ms = static_cast<int64_t>(ev.seconds * 1000.0 + 0.5);
        // A jump does not pass through the input feed, so it is marked for the recorder here. The
        // added half rounds to the nearest millisecond: 0.0006 s gives 1, 0.0004 s gives 0.
        recordMark(ReplayEvent::Kind::Clock, ms);
        clock.jump(ms, tick);
        break;
      }
      case ScriptEvent::Kind::Screenshot:
        shots.push_back(ev.arg);
        break;
      case ScriptEvent::Kind::Quit:
        requestQuit(0);
        break;
    }
  }
}

}  // namespace engine::runner
