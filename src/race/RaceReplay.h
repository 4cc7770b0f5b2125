#pragma once
// A race replay: what one race needs to be ridden again and nothing else
// (no save, no documents): the game version, the frame rate, the seed the
// race was built from, the rider's name the commentator spoke (its lines'
// lengths time its draws), every tap that reached the jump by race frame,
// and the distance and score the race claims.
//
// It is read from outside (a server rides what players send), so the reader
// checks every field's type and range, caps the size, the nesting and the
// number of taps and frames, and never recurses on its input.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RaceReplay {
  static constexpr const char* KIND = "pedalrush-race";
  static constexpr int FORMAT = 1;
  static constexpr size_t MAX_BYTES = 256 * 1024;
  static constexpr int MAX_DEPTH = 3;
  static constexpr int64_t MAX_MINUTES = 60;
  static constexpr size_t MAX_TAPS = 20000;
  static constexpr int64_t MAX_DISTANCE = 10000000;
  static constexpr int64_t MAX_SCORE = 1000000000000;
  static constexpr size_t MAX_GAME_VERSION = 32;

  // Where a tap reached the jump: right after the race loop's turn in a
  // frame (the autopilot), or with the next frame's input, before its
  // timers (a finger, a key). Both come after `frame` turns of the race
  // loop, the first before that frame's physics step, the second after it.
  enum class Slot { AfterLoop = 0, Input = 1 };
  struct Tap {
    int64_t frame = 0;  // turns of the race loop before the tap
    Slot slot = Slot::Input;
    bool operator==(const Tap&) const = default;
  };

  int format = FORMAT;
  std::string game;  // the version of the build that rode it
  int fps = 60;
  uint64_t seed = 0;
  std::string date;    // the Daily Race's day, "YYYY-MM-DD"
  std::string name;    // the rider's name as the commentator said it
  int64_t frames = 0;  // race frames from the start to the claim
  std::vector<Tap> taps;
  int64_t distance = 0;
  int64_t score = 0;

  bool operator==(const RaceReplay&) const = default;
};

std::string raceReplayToText(const RaceReplay& r);
// nullopt with a message naming the field that is wrong. The game version is not
// checked here: the caller says what to do with another build's race.
std::optional<RaceReplay> raceReplayFromText(const std::string& text, std::string* error);
// Reads at most MAX_BYTES (a longer file is refused) and parses.
std::optional<RaceReplay> loadRaceReplay(const std::string& path, std::string* error);
bool saveRaceReplay(const std::string& path, const RaceReplay& r);

// A build's version as a race replay names it: 1 to MAX_GAME_VERSION
// letters, digits and ".-+_", so a message that quotes it prints nothing
// else.
bool isValidGameVersion(const std::string& game);

// A name as the game keeps it: well-formed UTF-8, at most 15 bytes, no
// control characters; the server checks names the same way.
bool isValidRiderName(const std::string& name);
