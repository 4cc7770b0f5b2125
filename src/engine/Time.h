#pragma once
// Logic time: each frame advances it by exactly 1000 / fps ms, so timers,
// tweens and frame listeners are deterministic and pause-exact.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/render/Display.h"

namespace engine {

// Frames per second in force (30 or 60), fixed at start-up.
int fps();
void setFps(int fps);
double frameMs();      // 1000 / fps
double nowMs();        // logic time since start
int64_t frameCount();  // frames run so far

// The per-frame event. Listeners run in registration order; one removed
// during the dispatch does not run afterwards, one added runs from the next frame.
using FrameListener = std::function<void()>;
using FrameListenerId = uint64_t;
FrameListenerId addFrameListener(FrameListener fn);
void removeFrameListener(FrameListenerId id);

class Timer;
using TimerPtr = std::shared_ptr<Timer>;
struct TimerEvent {
  int count = 0;    // firings so far, from 1
  TimerPtr source;  // the timer that fired
};
using TimerListener = std::function<void(const TimerEvent&)>;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  // Fires after delayMs, then after each further delay; iterations <= 0 is forever.
  Timer(double delayMs, TimerListener fn, int iterations);
  void cancel();
  void pause();  // keeps the time left to the next firing
  void resume();
  bool isCancelled() const { return cancelled_; }
  bool isPaused() const { return paused_; }
  bool isDone() const { return cancelled_ || (iterations_ > 0 && count_ >= iterations_); }
  int count() const { return count_; }
  double timeLeft() const;  // ms to the next firing

  // Scheduler internals.
  double dueAt() const { return due_; }
  void fire();

 private:
  double delay_, due_, left_ = 0;
  TimerListener fn_;
  int iterations_, count_ = 0;
  bool cancelled_ = false, paused_ = false;
};

// Starts a platform timer on logic time. A timer fires at most once a frame,
// in the first frame whose logic time has reached its due time; timers due in
// the same frame fire in the order they were started.
TimerPtr startTimer(double delayMs, TimerListener fn, int iterations = 1);

enum class Easing { Linear, OutExpo, OutElastic, OutBounce, OutCubic, InOutQuad, ContinuousLoop };

struct TweenParams {
  std::optional<float> x, y, xScale, yScale, rotation, alpha;
  double time = 500;
  double delay = 0;
  Easing easing = Easing::Linear;
  std::function<void(DisplayObject&)> onComplete;
};

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(DisplayPtr target, TweenParams p);
  void cancel();  // stops where it is; onComplete never runs
  void pause();
  void resume();
  bool isCancelled() const { return cancelled_; }
  bool isDone() const { return done_ || cancelled_; }
  bool isPaused() const { return paused_; }
  const DisplayPtr& target() const { return target_; }
  // Advances by ms of logic time; returns true when finished this call.
  bool advance(double ms);

 private:
  void begin();
  friend void advanceTweens();
  friend TweenPtr startTween(DisplayPtr target, TweenParams p);
  DisplayPtr target_;
  TweenParams p_;
  double elapsed_ = 0;
  int64_t startFrame_ = -1;  // the frame loop leaves a tween alone in the frame it was made
  bool started_ = false, done_ = false, cancelled_ = false, paused_ = false;
  struct Channel {
    int prop;
    float from, to;
  };
  Channel ch_[6];
  int nch_ = 0;
};

TweenPtr startTween(DisplayPtr target, TweenParams p);

// A tween whose target has been removed stops where it is and counts as
// cancelled; its onComplete does not run (the owner it would call back may be gone).

// Easing curve value at t in [0, 1] (ContinuousLoop goes 0 -> 1 -> 0).
float ease(Easing e, float t);

// Frame loop internals, also used by tests.
void advanceTimers();  // fires due timers at the current logic time
void dispatchFrameListeners();
void advanceTweens();
void advanceSprites();                                     // playing SpriteObjects, on logic time
void trackSprite(const std::shared_ptr<SpriteObject>& s);  // newSprite and play() call it
void advanceClock();                                       // adds one frame of logic time
void resetTime();  // drops every timer, tween, sprite and listener, clock to 0 (tests)
size_t liveTimers();
size_t liveTweens();
size_t liveFrameListeners();

}  // namespace engine
