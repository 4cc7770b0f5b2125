#pragma once
// Plays a replay: its documents in a folder (its own unless --data-dir says
// where), then by runner frame the inputs as they first came.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/runner/Replay.h"
#include "engine/runner/RunClock.h"

namespace engine::runner {

// Folders a replay played without --data-dir lives in: "pedalrush-replay-"
// and six characters, in the temporary folder, with the owner's process id
// in a file "owner" inside.
inline constexpr const char* kReplayFolderPrefix = "pedalrush-replay-";

class ReplayPlayer {
 public:
  void set(const Replay& r);
  void reset();
  bool active() const { return replay_.has_value(); }
  const Replay& replay() const { return *replay_; }
  // Writes the replay's documents into dataDir, or into a fresh folder of its
  // own when dataDir is empty (then documentsDir() points there). False, with
  // a message printed, when they cannot be written.
  bool prepareDocuments(const std::string& dataDir, const std::string& tempDir);
  // Removes the replay's own folder, if it made one.
  void removeDocuments();
  // Feeds the inputs of runner frame `tick`.
  void run(int64_t tick, RunClock& clock);

 private:
  std::optional<Replay> replay_;
  size_t pos_ = 0;
  std::string ownDir_;
};

}  // namespace engine::runner
