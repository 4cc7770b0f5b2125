#pragma once
// Per-owner registries of per-frame listeners, timers, frame-counted timers
// and tweens. An owner pauses, resumes or clears all it started at once;
// destroying a registry clears it, so a lambda capturing its owner is safe.
#include <functional>
#include <vector>

#include "engine/Time.h"

class LoopManager {
 public:
  using Id = engine::FrameListenerId;
  LoopManager() = default;
  ~LoopManager() { clearAll(); }
  LoopManager(const LoopManager&) = delete;
  LoopManager& operator=(const LoopManager&) = delete;

  Id add(std::function<void()> fn);  // subscribed at once, even after pauseAll
  void remove(Id id);
  void pauseAll();
  void resumeAll();                  // resubscribes in list order
  void clearAll();
  size_t size() const { return loops_.size(); }

 private:
  struct Entry { Id key; engine::FrameListenerId live; std::function<void()> fn; bool subscribed; };
  std::vector<Entry> loops_;
  Id nextKey_ = 1;
};

class TimerManager {
 public:
  TimerManager() = default;
  ~TimerManager() { cancelAll(); }
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // iterations <= 0 fires forever; a finite timer leaves the list after its last firing.
  engine::TimerPtr set(double delayMs, engine::TimerListener fn, int iterations = 1);
  void cancel(const engine::TimerPtr& t);  // stops it and deletes it from the list
  void pauseAll();
  void resumeAll();
  void cancelAll();
  const std::vector<engine::TimerPtr>& timers();  // live handles only

 private:
  std::vector<engine::TimerPtr> timers_;
};

class FrameTimerManager {
 public:
  // Fires on the n-th update after it was set (n >= 1).
  void set(int frames, std::function<void()> fn);
  void update();
  size_t size() const { return timers_.size(); }
  void clear() { timers_.clear(); }

 private:
  struct Entry { int frames; std::function<void()> onComplete; };
  std::vector<Entry> timers_;
};

class TransitionManager {
 public:
  TransitionManager() = default;
  ~TransitionManager() { cancelAll(); }
  TransitionManager(const TransitionManager&) = delete;
  TransitionManager& operator=(const TransitionManager&) = delete;

  engine::TweenPtr to(engine::DisplayPtr obj, engine::TweenParams p);
  void cancel(const engine::TweenPtr& t);
  void pauseAll();
  void resumeAll();
  void cancelAll();
  const std::vector<engine::TweenPtr>& transitions();  // running handles only

 private:
  std::vector<engine::TweenPtr> transitions_;
};
