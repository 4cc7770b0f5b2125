#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Maths.h"

namespace engine {
namespace {

// Logic time is kept as a whole frame count since the last rate change, so it
// never drifts: 60 frames at 60 fps is exactly 1000 ms.
int gFps = 60;
int64_t gFrames = 0;
int64_t gBaseFrame = 0;
double gBaseMs = 0;

// A timer due within this much of the clock counts as due (frame lengths
// like 16.666... ms are not exact in binary).
constexpr double kDueSlackMs = 1e-6;

struct ListenerEntry {
  FrameListenerId id;
  FrameListener fn;
  bool alive = true;
};
std::vector<std::shared_ptr<ListenerEntry>> gListeners;
FrameListenerId gNextListenerId = 1;
bool gDispatching = false;
bool gListenerSweep = false;

std::vector<TimerPtr> gTimers;
std::vector<TweenPtr> gTweens;
std::vector<std::weak_ptr<SpriteObject>> gSprites;

constexpr float kPi = 3.14159265358979f;

}  // namespace

int fps() {
  return gFps;
}

void setFps(int f) {
  if (f != 30 && f != 60) f = 60;
  gBaseMs = nowMs();
  gBaseFrame = gFrames;
  gFps = f;
}

double frameMs() {
  return 1000.0 / gFps;
}
double nowMs() {
  return gBaseMs + static_cast<double>(gFrames - gBaseFrame) * 1000.0 / gFps;
}
int64_t frameCount() {
  return gFrames;
}
void advanceClock() {
  ++gFrames;
}

// ---- Per-frame event ----
FrameListenerId addFrameListener(FrameListener fn) {
  auto e = std::make_shared<ListenerEntry>();
  e->id = gNextListenerId++;
  e->fn = std::move(fn);
  gListeners.push_back(std::move(e));
  return gListeners.back()->id;
}

void removeFrameListener(FrameListenerId id) {
  for (auto it = gListeners.begin(); it != gListeners.end(); ++it) {
    if ((*it)->id != id) continue;
    (*it)->alive = false;
    if (gDispatching)
      gListenerSweep = true;
    else
      gListeners.erase(it);
    return;
  }
}

void dispatchFrameListeners() {
  // Listeners added now sit past `n` and wait for the next frame; removed
  // ones are only flagged, so indices stay put until the sweep.
  const bool outer = !gDispatching;
  gDispatching = true;
  const size_t n = gListeners.size();
  for (size_t i = 0; i < n && i < gListeners.size(); ++i) {
    std::shared_ptr<ListenerEntry> e = gListeners[i];  // survives a reset inside the call
    if (e->alive && e->fn) e->fn();
  }
  if (outer) {
    gDispatching = false;
    if (gListenerSweep) {
      std::erase_if(gListeners, [](const auto& e) { return !e->alive; });
      gListenerSweep = false;
    }
  }
}

size_t liveFrameListeners() {
  return static_cast<size_t>(
      std::count_if(gListeners.begin(), gListeners.end(), [](const auto& e) { return e->alive; }));
}

// ---- Timers ----
Timer::Timer(double delayMs, TimerListener fn, int iterations)
    : delay_(std::max(0.0, delayMs)),
      due_(nowMs() + std::max(0.0, delayMs)),
      fn_(std::move(fn)),
      iterations_(iterations) {}

void Timer::cancel() {
  cancelled_ = true;
}

void Timer::pause() {
  if (paused_ || isDone()) return;
  left_ = std::max(0.0, due_ - nowMs());
  paused_ = true;
}

void Timer::resume() {
  if (!paused_) return;
  paused_ = false;
  due_ = nowMs() + left_;
}

double Timer::timeLeft() const {
  return paused_ ? left_ : std::max(0.0, due_ - nowMs());
}

void Timer::fire() {
  if (isDone() || paused_) return;
  ++count_;
  due_ += delay_;
  // Keep a firing-sized step ahead of the clock even if a frame was long.
  if (due_ + kDueSlackMs < nowMs()) due_ = nowMs() + delay_;
  TimerEvent ev;
  ev.count = count_;
  ev.source = shared_from_this();
  // No copy needed: the scheduler holds this timer through the call, and a
  // cancel leaves the listener in place.
  if (fn_) fn_(ev);
}

TimerPtr startTimer(double delayMs, TimerListener fn, int iterations) {
  auto t = std::make_shared<Timer>(delayMs, std::move(fn), iterations);
  gTimers.push_back(t);
  return t;
}

void advanceTimers() {
  const double now = nowMs();
  const size_t n = gTimers.size();
  for (size_t i = 0; i < n && i < gTimers.size(); ++i) {
    TimerPtr t = gTimers[i];
    if (!t->isDone() && !t->isPaused() && t->dueAt() <= now + kDueSlackMs) t->fire();
  }
  std::erase_if(gTimers, [](const TimerPtr& t) { return t->isDone(); });
}

size_t liveTimers() {
  return static_cast<size_t>(
      std::count_if(gTimers.begin(), gTimers.end(), [](const TimerPtr& t) { return !t->isDone(); }));
}

// ---- Easing ----
float ease(Easing e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::OutExpo:
      return t >= 1 ? 1 : 1 - engine::math::powOf2(-10 * t);
    case Easing::OutElastic: {
      if (t <= 0 || t >= 1) return t;
      const float c4 = (2 * kPi) / 3;
      return engine::math::powOf2(-10 * t) * engine::math::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Easing::OutBounce: {
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Easing::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Easing::InOutQuad: {
      if (t < 0.5f) return 2 * t * t;
      // pow's square, in the double it works in, rounded as it rounds.
      const double u = -2 * t + 2;
      return 1 - static_cast<float>(u * u) / 2;
    }
    case Easing::ContinuousLoop:
      return t < 0.5f ? 2 * t : 2 - 2 * t;
  }
  return t;
}

// ---- Tweens ----
namespace {
enum Prop { PX, PY, PXS, PYS, PROT, PALPHA };

float readProp(const DisplayObject& o, int p) {
  switch (p) {
    case PX:
      return o.x();
    case PY:
      return o.y();
    case PXS:
      return o.xScale();
    case PYS:
      return o.yScale();
    case PROT:
      return o.rotation();
    default:
      return o.alpha();
  }
}

void writeProp(DisplayObject& o, int p, float v) {
  switch (p) {
    case PX:
      o.setX(v);
      break;
    case PY:
      o.setY(v);
      break;
    case PXS:
      o.setXScale(v);
      break;
    case PYS:
      o.setYScale(v);
      break;
    case PROT:
      o.setRotation(v);
      break;
    default:
      o.setAlpha(v);
      break;
  }
}
}  // namespace

Tween::Tween(DisplayPtr target, TweenParams p) : target_(std::move(target)), p_(std::move(p)) {}

void Tween::cancel() {
  cancelled_ = true;
}
void Tween::pause() {
  paused_ = true;
}
void Tween::resume() {
  paused_ = false;
}

void Tween::begin() {
  started_ = true;
  nch_ = 0;
  const std::optional<float>* targets[6] = {&p_.x, &p_.y, &p_.xScale, &p_.yScale, &p_.rotation, &p_.alpha};
  for (int i = 0; i < 6; ++i)
    if (targets[i]->has_value()) ch_[nch_++] = Channel{i, readProp(*target_, i), **targets[i]};
}

bool Tween::advance(double ms) {
  if (done_ || cancelled_ || paused_) return false;
  if (!target_ || target_->isRemoved()) {
    // As if cancelled, so the registries holding it sweep it away too.
    cancelled_ = true;
    return false;
  }
  elapsed_ += ms;
  if (elapsed_ + kDueSlackMs < p_.delay) return false;
  if (!started_) begin();
  const double run = elapsed_ - p_.delay;
  const bool finished = p_.time <= 0 || run + kDueSlackMs >= p_.time;
  const float t = finished ? 1.0f : static_cast<float>(run / p_.time);
  const float k = ease(p_.easing, t);
  for (int i = 0; i < nch_; ++i) writeProp(*target_, ch_[i].prop, ch_[i].from + (ch_[i].to - ch_[i].from) * k);
  if (!finished) return false;
  done_ = true;
  if (p_.onComplete) {
    auto keep = shared_from_this();
    auto target = target_;
    auto fn = std::move(p_.onComplete);
    p_.onComplete = nullptr;
    fn(*target);
  }
  return true;
}

TweenPtr startTween(DisplayPtr target, TweenParams p) {
  auto t = std::make_shared<Tween>(std::move(target), std::move(p));
  t->startFrame_ = gFrames;
  gTweens.push_back(t);
  return t;
}

void advanceTweens() {
  const double ms = frameMs();
  const size_t n = gTweens.size();
  for (size_t i = 0; i < n && i < gTweens.size(); ++i) {
    TweenPtr t = gTweens[i];
    // A tween starts moving in the frame after it was made, so a 500 ms tween
    // ends 500 ms of logic time after it started, like a timer would.
    if (t->startFrame_ == gFrames) continue;
    t->advance(ms);
  }
  std::erase_if(gTweens, [](const TweenPtr& t) { return t->isDone(); });
}

size_t liveTweens() {
  return static_cast<size_t>(
      std::count_if(gTweens.begin(), gTweens.end(), [](const TweenPtr& t) { return !t->isDone(); }));
}

// ---- Sprites ----
void trackSprite(const std::shared_ptr<SpriteObject>& s) {
  if (!s || s->tracked_) return;
  s->tracked_ = true;
  gSprites.push_back(s);
}

void advanceSprites() {
  const float ms = static_cast<float>(frameMs());
  bool sweep = false;
  for (size_t i = 0; i < gSprites.size(); ++i) {
    auto s = gSprites[i].lock();
    if (!s || s->isRemoved()) {
      sweep = true;
      continue;
    }
    if (s->isPlaying()) s->advance(ms);
  }
  if (sweep) {
    std::erase_if(gSprites, [](const std::weak_ptr<SpriteObject>& w) {
      auto s = w.lock();
      if (s && s->isRemoved()) s->tracked_ = false;
      return !s || s->isRemoved();
    });
  }
}

void resetTime() {
  gListeners.clear();
  gListenerSweep = false;
  gTimers.clear();
  gTweens.clear();
  for (auto& w : gSprites)
    if (auto s = w.lock()) s->tracked_ = false;
  gSprites.clear();
  gFrames = 0;
  gBaseFrame = 0;
  gBaseMs = 0;
}

}  // namespace engine
