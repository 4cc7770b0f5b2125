#pragma once
// Replays: everything a process was given, so it can be played again byte for
// byte. The game is deterministic on logic time, so a replay is the start
// (format and game version, frame rate, seed, platform, the options that
// steer the game, the small files of the documents folder) and then, by
// runner frame, every input (touches, keys, text, away and back) and the
// wall clock as each frame began.
//
// The file is JSON. It is refused, with a message, when it is not whole, not
// ours, or from another format or game version: a replay only means anything
// to the build that made it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Input.h"

namespace engine {

struct Options;

// This build's replay format and game version.
inline constexpr int kReplayFormat = 1;
const char* gameVersion();

struct ReplayEvent {
  enum class Kind { Touch, Key, Text, Suspend, Resume, Clock };
  int64_t frame = 0;  // runner frame (away frames included)
  Kind kind = Kind::Touch;
  TouchPhase phase = TouchPhase::Began;  // touch
  float x = 0, y = 0;
  int id = 0;
  Key key = Key::Other;  // key
  KeyPhase keyPhase = KeyPhase::Down;
  std::string text;  // key name, or the text typed
  bool editing = false;
  int64_t ms = 0;  // clock jump
};

struct Replay {
  int format = kReplayFormat;
  std::string game;  // gameVersion() of the build that recorded it
  int fps = 60;
  uint64_t seed = 0;
  std::string platform = "desktop";
  bool autoplay = false;
  std::string scene;
  std::optional<int64_t> frames;  // the recording's --frames, if it had one
  // Small files of the documents folder at the start (the save among them).
  std::map<std::string, std::string> documents;
  // Wall clock in ms at the start of each runner frame: the first value, then
  // the step to each next frame.
  std::vector<int64_t> clock;
  std::vector<ReplayEvent> events;
  int64_t length = 0;  // runner frames recorded
};

std::string replayToText(const Replay& r);
// nullopt and a message naming what is wrong.
std::optional<Replay> replayFromText(const std::string& text, std::string* error);
std::optional<Replay> loadReplay(const std::string& path, std::string* error);
bool saveReplay(const std::string& path, const Replay& r);

// What the replay steers in the runner's options: seed, platform, autoplay,
// scene and --frames.
void applyReplayOptions(const Replay& r, Options& opt);

// The process-wide recorder: on from start-up in every windowed or --record
// run. The runner feeds it; the game asks it for the replay so far.
namespace recorder {
void start(const Replay& header);
void stop();
bool isOn();
void frame(int64_t frame, int64_t clockMs);
void add(const ReplayEvent& e);
// Everything recorded so far, cut after runner frame `last` when given.
Replay snapshot(std::optional<int64_t> last = std::nullopt);
}  // namespace recorder

// The small files of a folder (top level, below 256 kB, replays and the
// desktop settings left out), and writing them back.
std::map<std::string, std::string> snapshotFolder(const std::string& dir);
bool restoreFolder(const std::string& dir, const std::map<std::string, std::string>& files);

}  // namespace engine
