#pragma once
// Plays an --input script: the lines of each runner frame as the frame
// begins, through the input feed, so the recorder hears them too.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/runner/RunClock.h"

namespace engine::runner {

class ScriptPlayer {
 public:
  void load(std::vector<ScriptEvent> events);
  void reset() { load({}); }
  // Runs the lines of runner frame `tick`; a screenshot line adds its path
  // to `shots`, taken once the frame is drawn.
  void run(int64_t tick, RunClock& clock, std::vector<std::string>& shots);
  bool hasMore() const { return pos_ < events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t pos_ = 0;
};

}  // namespace engine::runner
