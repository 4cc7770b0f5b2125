#pragma once
// Per-owner registries of per-frame listeners, timers, frame-counted timers
// and tweens. An owner pauses, resumes or clears all it started at once;
// destroying a registry clears it, so a lambda capturing its owner is safe.
//
// Callbacks may change or destroy their own registry (a timer that ends its
// owner, a loop that removes itself or clears everything): the registries
// keep what they are running alive and check their own liveness afterwards.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Time.h"

class LoopManager {
 public:
  using Id = engine::FrameListenerId;
  LoopManager() = default;
  ~LoopManager() { clearAll(); }
  LoopManager(const LoopManager&) = delete;
  LoopManager& operator=(const LoopManager&) = delete;

  // Subscribed at once, even after pauseAll; the id is the key for remove.
  Id add(std::function<void()> fn);
  void remove(Id id);
  void pauseAll();
  void resumeAll();  // resubscribes in list order
  void clearAll();
  size_t size() const { return loops_.size(); }
  bool contains(Id id) const;

 private:
  struct Entry {
    Id key;
    engine::FrameListenerId live;
    std::shared_ptr<std::function<void()>> fn;
    bool subscribed;
  };
  void subscribe(Entry& e);
  std::vector<Entry> loops_;
  Id nextKey_ = 1;
};

class TimerManager {
 public:
  TimerManager();
  ~TimerManager();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // iterations <= 0 fires forever; a finite timer leaves the list after its last firing.
  engine::TimerPtr set(double delayMs, engine::TimerListener fn, int iterations = 1);
  void cancel(const engine::TimerPtr& t);  // stops it and deletes it from the list
  void pauseAll();
  void resumeAll();
  void cancelAll();
  // Live handles; a finite timer stays listed through its last firing's
  // listener. A handle cancelled directly on the timer is swept out.
  const std::vector<engine::TimerPtr>& timers();

 private:
  struct State {
    std::vector<engine::TimerPtr> timers;
  };
  std::shared_ptr<State> state_;
};

class FrameTimerManager {
 public:
  FrameTimerManager() = default;
  ~FrameTimerManager();
  FrameTimerManager(const FrameTimerManager&) = delete;
  FrameTimerManager& operator=(const FrameTimerManager&) = delete;

  // Fires on the n-th update after it was set; n below 1 counts as 1.
  void set(int frames, std::function<void()> fn);
  // Pass one counts down the entries present when it starts; pass two drops
  // the finished ones. Entries set during pass one wait for the next update.
  void update();
  size_t size() const { return timers_.size(); }
  void clear();

 private:
  struct Entry {
    int frames;
    std::function<void()> onComplete;
  };
  std::vector<Entry> timers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  unsigned epoch_ = 0;  // bumped by clear, so an update in progress stops
};

class TransitionManager {
 public:
  TransitionManager();
  ~TransitionManager();
  TransitionManager(const TransitionManager&) = delete;
  TransitionManager& operator=(const TransitionManager&) = delete;

  // Starts a tween; the caller's onComplete runs first, then the handle leaves the list.
  engine::TweenPtr to(engine::DisplayPtr obj, engine::TweenParams p);
  void cancel(const engine::TweenPtr& t);  // onComplete never runs
  void pauseAll();
  void resumeAll();
  void cancelAll();
  // Running handles; one cancelled directly on the tween is swept out.
  const std::vector<engine::TweenPtr>& transitions();

 private:
  struct State {
    std::vector<engine::TweenPtr> transitions;
  };
  std::shared_ptr<State> state_;
};
