#pragma once
// The wall clock a runner process shows the game. Headless, it starts at
// --clock (or the real time) and moves with the runner's frames; in a window
// it follows the game's own pace too, set again from the real clock whenever
// the two part by more than kRealClockSlackMs (so a recording keeps one clock
// run per resync, not one reading per frame); a replay gives back the very
// readings recorded. Script and replay clock jumps add to it, saturating.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/runner/Replay.h"

namespace engine::runner {

inline constexpr int64_t kRealClockSlackMs = 250;

class RunClock {
 public:
  enum class Mode { None, Headless, Real, Replay };
  // Installs the clock for a run: the replay's when given, else the headless
  // one when asked or when startMs is given, else the real one.
  void start(Mode mode, int64_t startMs, const std::vector<ClockRun>* replayRuns);
  void reset();
  Mode mode() const { return mode_; }
  // As runner frame `tick` begins (before its inputs).
  void beginFrame(int64_t tick);
  // After a frame, when the runner count has moved on to `tick`.
  void afterFrame(int64_t tick);
  // "clock +MS" of a script or replay, within runner frame `tick`.
  void jump(int64_t ms, int64_t tick);

 private:
  void setHeadless(int64_t tick);
  Mode mode_ = Mode::None;
  std::shared_ptr<FakeClock> clock_;
  int64_t startMs_ = 0, jumpMs_ = 0;
  bool realSet_ = false;
  int64_t realOffsetMs_ = 0;
  const std::vector<ClockRun>* runs_ = nullptr;
};

// a + b, held at the ends of int64_t.
int64_t saturatingAdd(int64_t a, int64_t b);

}  // namespace engine::runner
