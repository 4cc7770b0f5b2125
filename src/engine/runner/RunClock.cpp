/*
 * Keeps one FakeClock installed as the engine's clock and sets it from runner frame numbers, so
 * game time moves in steps with the frames. After start, Replay and Real set it as a frame begins,
 * Headless once a frame is over, and a jump moves it at once within the frame. After reset there
 * is no clock, and the calls made per frame do nothing.
 */
#include "engine/runner/RunClock.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "engine/Time.h"

namespace engine::runner {

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  // Overflow needs both numbers to have the same sign, so the sign of b tells which end was
  // passed: INT64_MAX + 1 stays INT64_MAX.
  if (__builtin_add_overflow(a, b, &out)) return b < 0 ? INT64_MIN : INT64_MAX;
  return out;
}

void RunClock::start(Mode mode, int64_t startMs, const std::vector<ClockRun>* replayRuns) {
  mode_ = mode;
  startMs_ = startMs;
  jumpMs_ = 0;
  realSet_ = false;
  runs_ = replayRuns;
  // A replay ignores startMs and opens at its first recorded run, or at 0 without one.
  if (mode_ == Mode::Replay) startMs_ = runs_ && !runs_->empty() ? runs_->front().offsetMs : 0;
  clock_ = std::make_shared<FakeClock>(mode_ == Mode::Real ? 0 : startMs_);
  setClock(clock_);
  if (mode_ == Mode::Real) beginFrame(0);
}

void RunClock::reset() {
  mode_ = Mode::None;
  clock_.reset();
  runs_ = nullptr;
  jumpMs_ = 0;
  realSet_ = false;
}

void RunClock::setHeadless(int64_t tick) {
  clock_->setMs(frameClockMs(saturatingAdd(startMs_, jumpMs_), fps(), tick));
}

void RunClock::beginFrame(int64_t tick) {
  if (!clock_) return;
  if (mode_ == Mode::Replay) {
    clock_->setMs(runs_ ? clockAt(*runs_, fps(), tick) : 0);
  } else if (mode_ == Mode::Real) {
    using namespace std::chrono;
    const int64_t real =
        saturatingAdd(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(), jumpMs_);
    const int64_t paced = frameClockMs(realOffsetMs_, fps(), tick);
    // A pace 200 ms off is kept, one 300 ms off is set anew so that this tick lands on the real
    // time again.
    if (!realSet_ || paced < real - kRealClockSlackMs || paced > real + kRealClockSlackMs) {
      realOffsetMs_ = real - frameClockMs(0, fps(), tick);
      realSet_ = true;
    }
    clock_->setMs(frameClockMs(realOffsetMs_, fps(), tick));
  }
}

void RunClock::afterFrame(int64_t tick) {
  if (clock_ && mode_ == Mode::Headless) setHeadless(tick);
}

void RunClock::jump(int64_t ms, int64_t tick) {
  if (!clock_) return;
  if (mode_ == Mode::Replay) {
    // Only until the frame ends: the next frame's recorded clock has it in.
    clock_->setMs(saturatingAdd(clock_->nowMs(), ms));
    return;
  }
  // Real adds jumpMs_ to its reading as well; without that, the next frame would see a jump over
  // the slack as drift and undo it.
  jumpMs_ = saturatingAdd(jumpMs_, ms);
  if (mode_ == Mode::Headless) {
    setHeadless(tick);
  } else {
    // The real clock takes the jump at once, and the pace from there.
    realOffsetMs_ = saturatingAdd(realOffsetMs_, ms);
    clock_->setMs(frameClockMs(realOffsetMs_, fps(), tick));
  }
}

}  // namespace engine::runner
