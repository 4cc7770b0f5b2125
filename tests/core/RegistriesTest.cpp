/*
 * Exercises the registries that hold running loops, timers, frame timers and tweens, with emphasis
 * on changes made while a callback is running. Most tests drive the engine frame by frame through
 * the fixture, and the managers react to those frames; FrameTimerManager advances only when its
 * own update is called. Entries leave a registry when they finish or are cancelled, and pausing
 * keeps them listed. A callback may remove itself, empty its registry or, for both timer kinds,
 * destroy it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Registries.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/render/Display.h"

namespace {

class RegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::initForTests(60); }
  void TearDown() override { engine::resetForTests(); }
  // At the 60 frames per second set above, n frames move the clock by about n times 16.7 ms, so 60
  // frames are one second.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }
};

// ---- LoopManager

TEST_F(RegistriesTest, LoopsRunEveryFrameInOrderAndStopWhenPaused) {
  LoopManager loops;
  std::string trace;
  loops.add([&] { trace += 'a'; });
  loops.add([&] { trace += 'b'; });
  frames(2);
  EXPECT_EQ(trace, "abab");
  loops.pauseAll();
  frames(3);
  EXPECT_EQ(trace, "abab");
  EXPECT_EQ(loops.size(), 2u);
  loops.resumeAll();
  frames(1);
  EXPECT_EQ(trace, "ababab");
}

TEST_F(RegistriesTest, LoopAddedAfterPauseAllRunsAtOnceAndIsNotDoubledByResume) {
  LoopManager loops;
  int paused = 0, added = 0;
  loops.add([&] { ++paused; });
  loops.pauseAll();
  // Pausing affects the loops present at that moment and is not a lasting state of the registry.
  // The later resume must not subscribe this running loop a second time: one more frame takes it
  // from 2 to 3, not 4.
  loops.add([&] { ++added; });
  frames(2);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(added, 2);
  loops.resumeAll();
  frames(1);
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(added, 3);
}

TEST_F(RegistriesTest, LoopRemovingItselfOrClearingAllInsideItsCallback) {
  LoopManager loops;
  int self = 0, other = 0;
  // Declared before the call because the callback captures it by reference and reads it on a later
  // frame, when add has already returned the real id.
  LoopManager::Id id = 0;
  id = loops.add([&] {
    ++self;
    loops.remove(id);
  });
  loops.add([&] { ++other; });
  frames(3);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 3);
  EXPECT_FALSE(loops.contains(id));

  int after = 0;
  // The loops run in the order they were added, so in the next frame "other" goes from 3 to 4
  // before the clear, and nothing runs in the frame after it.
  loops.add([&] { loops.clearAll(); });
  loops.add([&] { ++after; });  // removed by the clear before its turn
  frames(2);
  EXPECT_EQ(loops.size(), 0u);
  EXPECT_EQ(other, 4);
  EXPECT_EQ(after, 0);
}

TEST_F(RegistriesTest, DestroyedLoopRegistryUnsubscribes) {
  int n = 0;
  {
    LoopManager loops;
    loops.add([&] { ++n; });
    frames(1);
  }
  // The callback refers to the registry's scope-mate n, which is still alive here, so a leftover
  // subscription would show as a count above 1.
  frames(3);
  EXPECT_EQ(n, 1);
}

// ---- TimerManager

TEST_F(RegistriesTest, PausedTimerKeepsItsRemainingTime) {
  TimerManager timers;
  double firedAt = -1;
  timers.set(1000, [&](const engine::TimerEvent&) { firedAt = engine::nowMs(); });
  while (engine::nowMs() < 300) frames(1);
  // The timer was set before any frame ran, so this is also the time it has already served. With
  // about 300 ms gone, about 700 ms must remain after the resume, however long the pause.
  const double pausedAt = engine::nowMs();
  timers.pauseAll();
  frames(120);  // two seconds held
  EXPECT_LT(firedAt, 0);
  const double resumedAt = engine::nowMs();
  timers.resumeAll();
  while (firedAt < 0 && engine::nowMs() < resumedAt + 2000) frames(1);
  ASSERT_GE(firedAt, 0);
  // A timer can fire only on a frame, so the result may be off by up to one frame's length.
  EXPECT_NEAR(firedAt - resumedAt, 1000 - pausedAt, engine::frameMs() + 1e-6);
}

TEST_F(RegistriesTest, FiniteTimerLeavesTheListAfterItsLastFiringEndlessStays) {
  TimerManager timers;
  int once = 0;
  bool listedWhileFiring = false;
  timers.set(100, [&](const engine::TimerEvent& e) {
    ++once;
    // The entry is still listed during its last callback and is dropped only afterwards, so code
    // that walks the list from inside a callback finds the firing timer too.
    for (auto& t : timers.timers()) listedWhileFiring |= (t == e.source);
  });
  EXPECT_EQ(timers.timers().size(), 1u);
  // Three frames are about 50 ms, still short of the 100 ms delay.
  frames(3);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(timers.timers().size(), 1u);
  while (once == 0) frames(1);
  EXPECT_TRUE(listedWhileFiring);
  EXPECT_TRUE(timers.timers().empty());

  struct Case {
    int iterations;
  };
  // Both 0 and -1 mean endless. One second holds about 20 firings of a 50 ms timer, and asking for
  // 10 leaves room for rounding to whole frames.
  for (Case c : {Case{0}, Case{-1}}) {
    TimerManager forever;
    int count = 0;
    forever.set(
        50, [&](const engine::TimerEvent& e) { count = e.count; }, c.iterations);
    frames(60);
    EXPECT_GE(count, 10) << c.iterations;
    ASSERT_EQ(forever.timers().size(), 1u) << c.iterations;
  }
}

TEST_F(RegistriesTest, ThreeFiringTimerCountsAndLeaves) {
  TimerManager timers;
  std::vector<int> counts;
  timers.set(
      100, [&](const engine::TimerEvent& e) { counts.push_back(e.count); }, 3);
  // One second is far beyond the third firing at about 300 ms, so a fourth would be caught.
  frames(60);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(timers.timers().empty());
}

TEST_F(RegistriesTest, CancelledTimersNeverFireAndCallbacksMayCancelTheirRegistry) {
  TimerManager timers;
  int fired = 0;
  engine::TimerPtr t = timers.set(100, [&](const engine::TimerEvent&) { ++fired; });
  timers.cancel(t);
  EXPECT_TRUE(timers.timers().empty());

  int later = 0;
  timers.set(
      100,
      [&](const engine::TimerEvent&) {
        // This timer is endless and "later" would be due at 500 ms, inside the second that is run.
        // Counts of 1 and 0 therefore show that cancelAll stops both the firing timer and the
        // waiting one.
        ++fired;
        timers.cancelAll();
      },
      0);
  timers.set(500, [&](const engine::TimerEvent&) { ++later; });
  frames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(timers.timers().empty());
}

TEST_F(RegistriesTest, TimerCallbackMayDestroyItsRegistry) {
  auto timers = std::make_unique<TimerManager>();
  int fired = 0, other = 0;
  timers->set(
      100,
      [&](const engine::TimerEvent&) {
        ++fired;
        // The manager is destroyed while its own timer is being delivered, so nothing may touch
        // its members once the callback returns.
        timers.reset();
      },
      1);
  timers->set(
      100, [&](const engine::TimerEvent&) { ++other; }, 0);
  frames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timers);
  // The second timer was due in the same frame or later; once the registry is
  // gone it never fires again.
  const int before = other;
  frames(30);
  EXPECT_EQ(other, before);
  EXPECT_LE(other, 1);
}

// ---- FrameTimerManager

TEST_F(RegistriesTest, FrameTimerFiresOnTheNthUpdateAndLeaves) {
  struct Case {
    int frames;
    int firesOn;
  };
  // A count of 0 behaves like 1 and fires on the first update, not immediately inside set.
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{0, 1}}) {
    FrameTimerManager ft;
    int firedOn = 0;
    int update = 0;
    // The callback reads the loop variable by reference, so it records the number of the update
    // that fired it.
    ft.set(c.frames, [&] { firedOn = update; });
    for (update = 1; update <= 6; ++update) {
      ft.update();
      if (update < c.firesOn) {
        EXPECT_EQ(ft.size(), 1u) << c.frames;
      }
    }
    EXPECT_EQ(firedOn, c.firesOn) << c.frames;
    EXPECT_EQ(ft.size(), 0u) << c.frames;
  }
}

TEST_F(RegistriesTest, FrameTimersAddedDuringAnUpdateWaitForTheNext) {
  FrameTimerManager ft;
  std::string trace;
  ft.set(1, [&] {
    trace += 'a';
    // Added in the middle of the first update, so it is held back although its count is 1: the
    // trace is "ac" first and "acb" after the second update.
    ft.set(1, [&] { trace += 'b'; });
  });
  ft.set(1, [&] { trace += 'c'; });
  ft.update();
  EXPECT_EQ(trace, "ac");
  EXPECT_EQ(ft.size(), 1u);
  ft.update();
  EXPECT_EQ(trace, "acb");
  EXPECT_EQ(ft.size(), 0u);
}

TEST_F(RegistriesTest, FrameTimerCallbackMayClearOrDestroyItsRegistry) {
  FrameTimerManager ft;
  int later = 0;
  ft.set(1, [&] { ft.clear(); });
  // Due in the same update as the clear but registered after it, so it must be dropped before its
  // turn.
  ft.set(1, [&] { ++later; });
  ft.update();
  EXPECT_EQ(later, 0);
  EXPECT_EQ(ft.size(), 0u);

  auto owned = std::make_unique<FrameTimerManager>();
  // Stricter than the clear: the update loop itself has to stop once its object is gone.
  owned->set(1, [&] { owned.reset(); });
  owned->set(1, [&] { ++later; });
  owned->update();
  EXPECT_FALSE(owned);
  EXPECT_EQ(later, 0);
}

// ---- TransitionManager

TEST_F(RegistriesTest, CompletedTweenCallsBackAndLeavesCancelledNeverCompletes) {
  TransitionManager tr;
  auto a = engine::newRect(&engine::stage(), 0, 0, 10, 10);
  auto b = engine::newRect(&engine::stage(), 0, 0, 10, 10);
  engine::DisplayObject* completedWith = nullptr;
  bool cancelledCompleted = false;
  engine::TweenParams pa;
  pa.x = 100;
  pa.time = 200;
  pa.onComplete = [&](engine::DisplayObject& o) { completedWith = &o; };
  tr.to(a, pa);
  engine::TweenParams pb;
  pb.x = 100;
  pb.time = 200;
  pb.onComplete = [&](engine::DisplayObject&) { cancelledCompleted = true; };
  engine::TweenPtr tb = tr.to(b, pb);
  EXPECT_EQ(tr.transitions().size(), 2u);
  // About 50 ms of the 200 ms tween, so b is cancelled on its way and its position stays below
  // 100.
  frames(3);
  tr.cancel(tb);
  EXPECT_EQ(tr.transitions().size(), 1u);
  const float bStopped = b->x();
  frames(30);
  EXPECT_EQ(completedWith, a.get());
  EXPECT_FLOAT_EQ(a->x(), 100);
  EXPECT_FALSE(cancelledCompleted);
  EXPECT_FLOAT_EQ(b->x(), bStopped);
  EXPECT_LT(bStopped, 100);
  EXPECT_TRUE(tr.transitions().empty());
}

TEST_F(RegistriesTest, PausedTweensHoldAndCancelAllStopsEverything) {
  TransitionManager tr;
  auto a = engine::newRect(&engine::stage(), 0, 0, 10, 10);
  int completed = 0;
  engine::TweenParams p;
  p.x = 100;
  p.time = 500;
  p.onComplete = [&](engine::DisplayObject&) { ++completed; };
  tr.to(a, p);
  frames(6);
  tr.pauseAll();
  const float held = a->x();
  // The pause lasts about a second, longer than the 400 ms or so left of the tween, so one that
  // kept running would reach 100.
  frames(60);
  EXPECT_FLOAT_EQ(a->x(), held);
  tr.resumeAll();
  frames(60);
  EXPECT_EQ(completed, 1);

  // Two tweens on one object, both cancelled before a frame passes; a completion from either would
  // raise the count above 1.
  tr.to(a, p);
  tr.to(a, p);
  tr.cancelAll();
  frames(60);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(tr.transitions().empty());
}

}  // namespace
