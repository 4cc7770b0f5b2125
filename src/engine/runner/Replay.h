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

#include "engine/Input.h"
#include "engine/render/Display.h"

namespace engine {

struct Options;

// This build's replay format and game version. Format 2 keeps the clock as
// runs and "frames" as the frames recorded; format 1 files are refused.
inline constexpr int kReplayFormat = 2;
const char* gameVersion();

// What a replay may hold, read or recorded: a day of runner frames at 60 fps,
// documents as the recorder keeps them, clock readings within a few thousand
// years of 1970 and clock jumps of at most a century.
inline constexpr int64_t kMaxReplayFrames = 60LL * 60 * 60 * 24;
inline constexpr size_t kMaxReplayDocuments = 64;
inline constexpr size_t kMaxReplayDocumentBytes = 256 * 1024;
// A document is written through a temporary ".NAME.tmpPID" beside it, and a
// file name has at most 255 bytes.
inline constexpr size_t kMaxReplayDocumentName = 255 - 15;
inline constexpr int64_t kMaxReplayClockMs = 100000LL * 365 * 86400 * 1000;
inline constexpr int64_t kMaxReplayClockJumpMs = 100LL * 366 * 86400 * 1000;
inline constexpr size_t kMaxReplayText = 256;  // a key name or text typed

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

// The wall clock of a stretch of runner frames: from `frame` on, until the
// next run, frame i began at offsetMs + i * 1000 / fps. A headless run has
// one run per clock jump, a windowed one a run each time it was set again
// from the real clock, so the clock takes the same memory however long the
// process runs.
struct ClockRun {
  int64_t frame = 0;
  int64_t offsetMs = 0;
  bool operator==(const ClockRun&) const = default;
};
// The clock reading of runner frame `frame` (saturating).
int64_t clockAt(const std::vector<ClockRun>& runs, int fps, int64_t frame);
int64_t frameClockMs(int64_t offsetMs, int fps, int64_t frame);

struct Replay {
  int format = kReplayFormat;
  std::string game;  // gameVersion() of the build that recorded it
  int fps = 60;
  uint64_t seed = 0;
  std::string platform = "desktop";
  bool autoplay = false;
  std::string scene;
  // The window's size at the start, in pixels: its shape decides where the
  // buttons kept to the screen's edges are, so it is played back in it.
  // Replays that lack it were recorded at the logical screen's.
  int windowWidth = 640, windowHeight = 960;
  // Small files of the documents folder at the start (the save among them).
  std::map<std::string, std::string> documents;
  std::vector<ClockRun> clock;  // first run at frame 0 when any frame was recorded
  std::vector<ReplayEvent> events;
  int64_t length = 0;  // runner frames recorded ("frames" in the file)
};

// A name a replay may carry for a document: UTF-8, no NUL, no folder
// separators, not hidden, at most kMaxReplayDocumentName bytes, and none of
// the files the recorder leaves out (desktop.json, replays, temporaries).
bool isReplayDocumentName(const std::string& name);

std::string replayToText(const Replay& r);
// nullopt and a message naming what is wrong.
std::optional<Replay> replayFromText(const std::string& text, std::string* error);
std::optional<Replay> loadReplay(const std::string& path, std::string* error);
bool saveReplay(const std::string& path, const Replay& r);

// What the replay steers in the runner's options: seed, platform, autoplay,
// scene, the window's size, and --frames: the frames recorded, or fewer when
// --frames says so.
void applyReplayOptions(const Replay& r, Options& opt);

// The process-wide recorder: on from start-up in every windowed or --record
// run. The runner feeds it; the game asks it for the replay so far.
namespace recorder {
void start(const Replay& header);
void stop();
bool isOn();
void frame(int64_t frame, int64_t clockMs);
void add(const ReplayEvent& e);
// The window as it opened (the header is made before it is).
void setWindow(int width, int height);
// Everything recorded so far, cut after runner frame `last` when given.
Replay snapshot(std::optional<int64_t> last = std::nullopt);
}  // namespace recorder

// The small files of a folder (top level, regular, at most
// kMaxReplayDocumentBytes, at most kMaxReplayDocuments of them by name, names
// that isReplayDocumentName takes), and writing them back.
std::map<std::string, std::string> snapshotFolder(const std::string& dir);
bool restoreFolder(const std::string& dir, const std::map<std::string, std::string>& files);

}  // namespace engine
