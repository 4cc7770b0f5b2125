#pragma once
// --verify-race FILE: rides a race replay headless, in a documents folder
// of its own, with the replay's frame rate, seed and rider's name, playing
// its taps at their race frames; at the claim (a second after the crash) it
// writes what it rode to the --report and quits. Exit 0 when the ride
// matches the claim, 3 when it does not (or the race never reached it), 2
// for a file that is not a race replay of this build.
#include <optional>
#include <string>

#include "engine/Runtime.h"
#include "race/RaceReplay.h"

class RaceVerifier {
 public:
  static constexpr int EXIT_MISMATCH = 3;
  // The folder a ride without --data-dir makes in the temporary folder.
  static constexpr const char* FOLDER_PREFIX = "pedalrush-verify-";
  // Frames allowed for loading and the scene change before the race's own.
  static constexpr int64_t START_FRAMES = 600;

  // Reads the replay and turns the options into a ride of it. False with
  // a message for a file that cannot be ridden here.
  bool prepare(engine::Options& opt, std::string* error);
  // Once the application is installed: the race's day and the name, the
  // taps, the report section and the end.
  void install();
  // The process's exit code once the frame loop has ended with runCode.
  int exitCode(int runCode) const { return done_ ? runCode : EXIT_MISMATCH; }
  // Removes the documents folder it made for itself.
  ~RaceVerifier();

 private:
  void everyFrame();
  nlohmann::json section() const;

  RaceReplay replay_;
  std::string ownDir_;
  bool attached_ = false;
  bool done_ = false;
  std::optional<RaceReplay> ridden_;
  int refused_ = 0;
  int64_t lastRaceFrame_ = 0;
};
