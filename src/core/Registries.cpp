#include "core/Registries.h"

#include <algorithm>

namespace {
template <class T>
void eraseHandle(std::vector<std::shared_ptr<T>>& list, const T* h) {
  auto it = std::find_if(list.begin(), list.end(), [h](const std::shared_ptr<T>& p) { return p.get() == h; });
  if (it != list.end()) list.erase(it);
}

// Timers and tweens share one handle protocol: cancel, pause, resume,
// isCancelled. These serve both registries.
template <class T>
void cancelHandle(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& h) {
  if (!h) return;
  h->cancel();
  eraseHandle(list, h.get());
}

template <class T>
void cancelEach(std::vector<std::shared_ptr<T>>& list) {
  // Cancelling could list new handles; those go too.
  while (!list.empty()) {
    std::vector<std::shared_ptr<T>> taken;
    taken.swap(list);
    for (const auto& h : taken) h->cancel();
  }
}

template <class T>
const std::vector<std::shared_ptr<T>>& withoutCancelled(std::vector<std::shared_ptr<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::shared_ptr<T>& h) { return h->isCancelled(); }),
             list.end());
  return list;
}
}  // namespace

// ---------------------------------------------------------------- LoopManager

void LoopManager::subscribe(Entry& e) {
  // The engine may drop its copy of this closure while it runs (a loop that
  // removes itself); holding the function in a local keeps it alive.
  std::shared_ptr<std::function<void()>> fn = e.fn;
  e.live = engine::addFrameListener([fn] {
    std::shared_ptr<std::function<void()>> keep = fn;
    (*keep)();
  });
  e.subscribed = true;
}

LoopManager::Id LoopManager::add(std::function<void()> fn) {
  Entry e{nextKey_++, 0, std::make_shared<std::function<void()>>(std::move(fn)), false};
  subscribe(e);
  loops_.push_back(std::move(e));
  return loops_.back().key;
}

void LoopManager::remove(Id id) {
  auto it = std::find_if(loops_.begin(), loops_.end(), [id](const Entry& e) { return e.key == id; });
  if (it == loops_.end()) return;
  if (it->subscribed) engine::removeFrameListener(it->live);
  loops_.erase(it);
}

bool LoopManager::contains(Id id) const {
  return std::any_of(loops_.begin(), loops_.end(), [id](const Entry& e) { return e.key == id; });
}

void LoopManager::pauseAll() {
  for (Entry& e : loops_) {
    if (!e.subscribed) continue;
    engine::removeFrameListener(e.live);
    e.subscribed = false;
  }
}

void LoopManager::resumeAll() {
  // Listeners added after pauseAll are already subscribed; never twice.
  for (Entry& e : loops_)
    if (!e.subscribed) subscribe(e);
}

void LoopManager::clearAll() {
  while (!loops_.empty()) {
    if (loops_.front().subscribed) engine::removeFrameListener(loops_.front().live);
    loops_.erase(loops_.begin());
  }
}

// --------------------------------------------------------------- TimerManager

TimerManager::TimerManager() : state_(std::make_shared<State>()) {}
TimerManager::~TimerManager() {
  cancelAll();
}

engine::TimerPtr TimerManager::set(double delayMs, engine::TimerListener fn, int iterations) {
  // Everything the closure needs lives in a shared block copied to a local
  // first: the engine may drop the closure itself while it runs.
  struct Ctx {
    std::weak_ptr<State> registry;
    engine::TimerListener fn;
    int iterations;
  };
  auto ctx = std::make_shared<const Ctx>(Ctx{state_, std::move(fn), iterations});
  auto wrapped = [ctx](const engine::TimerEvent& e) {
    std::shared_ptr<const Ctx> c = ctx;
    engine::TimerEvent ev = e;
    if (c->fn) c->fn(ev);
    // The listener may have cancelled or destroyed this registry.
    std::shared_ptr<State> s = c->registry.lock();
    if (!s) return;
    if (c->iterations > 0 && ev.count >= c->iterations) eraseHandle(s->timers, ev.source.get());
  };
  engine::TimerPtr t = engine::startTimer(delayMs, std::move(wrapped), iterations);
  state_->timers.push_back(t);
  return t;
}

void TimerManager::cancel(const engine::TimerPtr& t) {
  cancelHandle(state_->timers, t);
}

void TimerManager::pauseAll() {
  for (const auto& t : state_->timers) t->pause();
}

void TimerManager::resumeAll() {
  for (const auto& t : state_->timers) t->resume();
}

void TimerManager::cancelAll() {
  cancelEach(state_->timers);
}

const std::vector<engine::TimerPtr>& TimerManager::timers() {
  return withoutCancelled(state_->timers);
}

// ---------------------------------------------------------- FrameTimerManager

FrameTimerManager::~FrameTimerManager() {
  *alive_ = false;
}

void FrameTimerManager::set(int frames, std::function<void()> fn) {
  // Zero or negative would never reach exactly zero and linger forever.
  timers_.push_back(Entry{std::max(frames, 1), std::move(fn)});
}

void FrameTimerManager::clear() {
  timers_.clear();
  ++epoch_;
}

void FrameTimerManager::update() {
  std::shared_ptr<bool> alive = alive_;
  const unsigned epoch = epoch_;
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = timers_[i];
    if (--e.frames != 0) continue;
    // The entry goes in pass two; moving the function out keeps it safe
    // from a vector that grows while it runs.
    std::function<void()> fn = std::move(e.onComplete);
    if (fn) fn();
    if (!*alive || epoch_ != epoch) return;
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Entry& e) { return e.frames == 0; }),
                timers_.end());
}

// ---------------------------------------------------------- TransitionManager

TransitionManager::TransitionManager() : state_(std::make_shared<State>()) {}
TransitionManager::~TransitionManager() {
  cancelAll();
}

engine::TweenPtr TransitionManager::to(engine::DisplayPtr obj, engine::TweenParams p) {
  struct Ctx {
    std::weak_ptr<State> registry;
    std::function<void(engine::DisplayObject&)> fn;
    const engine::Tween* handle = nullptr;
  };
  auto ctx = std::make_shared<Ctx>(Ctx{state_, std::move(p.onComplete), nullptr});
  p.onComplete = [ctx](engine::DisplayObject& target) {
    std::shared_ptr<Ctx> c = ctx;
    if (c->fn) c->fn(target);
    std::shared_ptr<State> s = c->registry.lock();
    if (s && c->handle) eraseHandle(s->transitions, c->handle);
  };
  engine::TweenPtr t = engine::startTween(std::move(obj), std::move(p));
  ctx->handle = t.get();
  state_->transitions.push_back(t);
  return t;
}

void TransitionManager::cancel(const engine::TweenPtr& t) {
  cancelHandle(state_->transitions, t);
}

void TransitionManager::pauseAll() {
  for (const auto& t : state_->transitions) t->pause();
}

void TransitionManager::resumeAll() {
  for (const auto& t : state_->transitions) t->resume();
}

void TransitionManager::cancelAll() {
  cancelEach(state_->transitions);
}

const std::vector<engine::TweenPtr>& TransitionManager::transitions() {
  return withoutCancelled(state_->transitions);
}
