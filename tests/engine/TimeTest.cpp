/*
 * Steps the logic clock by hand and checks timers, frame listeners, tweens, easing curves and
 * sprite frames against it. Time moves on in runLogicFrame alone, so the expected moments can be
 * worked out exactly whatever the speed of the machine. A frame does its work at the time nowMs()
 * gave before it and advances the clock at its end; the first frame is therefore the one at 0 ms.
 * The fixture's helpers build on that, running a number of frames, up to a given time, or until a
 * condition holds. The easing tests need no clock and call the curves directly.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Maths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

using namespace engine;

namespace {

class TimeTest : public enginetest::EngineTest {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) runLogicFrame();
  }
  // Runs frames up to and including the one at logic time ms.
  void runThrough(double ms) {
    for (;;) {
      // Read before the frame, because the frame works at this time and leaves the clock one step
      // further. From zero at 60 fps, runThrough(250) runs 16 frames, the last at 250 ms, and
      // leaves the clock at 266.7. The small margin absorbs rounding in the sum of frame times. At
      // least one frame runs, even if ms is already past.
      const double t = nowMs();
      runLogicFrame();
      if (t >= ms - 1e-6) break;
    }
  }
  // Runs frames until the predicate holds; returns logic time then (or -1).
  template <class F>
  double runUntil(F done, int limit = 1000) {
    // The limit turns a condition that never comes true into -1 instead of an endless loop.
    for (int i = 0; i < limit; ++i) {
      runLogicFrame();
      if (done()) return nowMs();
    }
    return -1;
  }
};

TEST_F(TimeTest, ClockAdvancesByWholeFramesWithoutDrift) {
  frames(60);
  EXPECT_EQ(frameCount(), 60);
  EXPECT_DOUBLE_EQ(nowMs(), 1000.0);
  // A new rate changes the length of the frames to come; the clock goes on from where it was.
  setFps(30);
  frames(30);
  EXPECT_DOUBLE_EQ(nowMs(), 2000.0);
  EXPECT_DOUBLE_EQ(frameMs(), 1000.0 / 30);
}

TEST_F(TimeTest, TimerFiresAfterItsDelay) {
  double firedAt = -1;
  startTimer(1000, [&](const TimerEvent&) { firedAt = nowMs(); });
  // Stops after the frame at 983.3 ms, the last one before the timer is due.
  runThrough(1000 - frameMs());
  EXPECT_LT(firedAt, 0);
  runThrough(1000);
  EXPECT_DOUBLE_EQ(firedAt, 1000.0);
  EXPECT_EQ(liveTimers(), 0u);
}

TEST_F(TimeTest, PausedTimerKeepsTheTimeLeft) {
  double firedAt = -1;
  auto t = startTimer(1000, [&](const TimerEvent&) { firedAt = nowMs(); });
  frames(18);  // 300 ms
  t->pause();
  EXPECT_NEAR(t->timeLeft(), 700, 1e-6);
  // Five seconds, many times the 700 ms left, so a timer still counting would have fired.
  frames(300);  // any wait
  EXPECT_LT(firedAt, 0);
  EXPECT_NEAR(t->timeLeft(), 700, 1e-6);
  const double resumedAt = nowMs();
  t->resume();
  const double at = runUntil([&] { return firedAt >= 0; });
  // A timer fires on a frame, hence the tolerance of one frame. runUntil also reads the clock
  // after the frame has ended, one step later than firedAt.
  EXPECT_NEAR(at - resumedAt, 700, 1000.0 / 60 + 1e-6);
  EXPECT_NEAR(firedAt - resumedAt, 700, 1000.0 / 60 + 1e-6);
}

TEST_F(TimeTest, RepeatingTimerCountsAndStops) {
  std::vector<int> counts;
  TimerPtr src;
  auto t = startTimer(
      100,
      [&](const TimerEvent& e) {
        counts.push_back(e.count);
        src = e.source;
      },
      3);
  // Two seconds would be enough for about twenty firings, so the list shows that the timer stopped
  // at three by itself.
  frames(120);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(src, t);
  EXPECT_TRUE(t->isDone());
  EXPECT_EQ(liveTimers(), 0u);
}

TEST_F(TimeTest, EndlessTimerForZeroOrNegativeIterations) {
  for (int iterations : {0, -1}) {
    int fired = 0;
    auto t = startTimer(
        50, [&](const TimerEvent&) { ++fired; }, iterations);
    // Relative to the current time, since the second pass starts with the clock already advanced.
    // The firing due at exactly 1000 ms is included: 1000 / 50 = 20.
    runThrough(nowMs() + 1000);  // 20 firings of 50 ms
    EXPECT_EQ(fired, 20) << iterations;
    EXPECT_FALSE(t->isDone());
    t->cancel();
    frames(10);
    EXPECT_EQ(fired, 20);
  }
}

TEST_F(TimeTest, CancelInsideOwnCallback) {
  int fired = 0;
  startTimer(
      10,
      [&](const TimerEvent& e) {
        ++fired;
        // With 0 iterations the timer would go on for ever; cancelling from inside must prevent
        // the next firing.
        e.source->cancel();
      },
      0);
  frames(30);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(liveTimers(), 0u);
}

TEST_F(TimeTest, TimerStartedInsideACallbackWaitsItsFullDelay) {
  double innerAt = -1, outerAt = -1;
  startTimer(100, [&](const TimerEvent&) {
    outerAt = nowMs();
    // Even a zero delay waits for a later frame; otherwise a callback that keeps starting such
    // timers could hold up the dispatch for good.
    startTimer(0, [&](const TimerEvent&) { innerAt = nowMs(); });
  });
  frames(20);
  ASSERT_GE(outerAt, 0);
  EXPECT_GT(innerAt, outerAt);  // not in the same dispatch
}

TEST_F(TimeTest, FrameListenersRunInOrderAndSurviveChangesDuringDispatch) {
  std::vector<int> calls;
  // Declared first and captured by reference, because the first listener uses the id of one that
  // is added after it.
  FrameListenerId b = 0, added = 0;
  addFrameListener([&] {
    calls.push_back(1);
    removeFrameListener(b);  // later in this very dispatch: must not run
    if (!added) added = addFrameListener([&] { calls.push_back(4); });
  });
  b = addFrameListener([&] { calls.push_back(2); });
  addFrameListener([&] { calls.push_back(3); });
  runLogicFrame();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  calls.clear();
  runLogicFrame();
  // The listener added during the first frame joins in the second. Removing b again here, now that
  // it is gone, disturbs nothing.
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(liveFrameListeners(), 3u);
}

TEST_F(TimeTest, FrameListenerRemovingItself) {
  int runs = 0;
  // The lambda needs its own id, known only once addFrameListener returns, so it is captured by
  // reference.
  FrameListenerId self = 0;
  self = addFrameListener([&] {
    ++runs;
    removeFrameListener(self);
  });
  frames(5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(liveFrameListeners(), 0u);
}

TEST(Easing, EndpointsAndShapes) {
  for (Easing e :
       {Easing::Linear, Easing::OutExpo, Easing::OutElastic, Easing::OutBounce, Easing::OutCubic, Easing::InOutQuad}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-6) << static_cast<int>(e);
    EXPECT_NEAR(ease(e, 1), 1, 1e-6) << static_cast<int>(e);
  }
  // Kept out of the list above because it ends where it began: 1 is reached halfway and the end
  // value is 0.
  EXPECT_NEAR(ease(Easing::ContinuousLoop, 0), 0, 1e-6);
  EXPECT_NEAR(ease(Easing::ContinuousLoop, 0.5f), 1, 1e-6);
  EXPECT_NEAR(ease(Easing::ContinuousLoop, 1), 0, 1e-6);
  // Out-curves run ahead of linear; elastic overshoots; bounce stays within.
  EXPECT_GT(ease(Easing::OutExpo, 0.3f), 0.3f);
  EXPECT_GT(ease(Easing::OutCubic, 0.3f), 0.3f);
  float peak = 0;
  // The highest point is searched for in steps of a hundredth, so the test doesn't fix where the
  // overshoot lies.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, ease(Easing::OutElastic, i / 100.0f));
  EXPECT_GT(peak, 1.0f);
  for (int i = 0; i <= 100; ++i) EXPECT_LE(ease(Easing::OutBounce, i / 100.0f), 1.0f + 1e-6f);
}

// The curves that raised two to a power keep their bits: the same values as
// the plain pow forms give, at every step a 30 or 60 fps tween can take.
TEST(Easing, PowerCurvesGiveThePowFormsBits) {
  const float c4 = (2 * 3.14159265358979f) / 3;
  for (int steps : {7, 30, 60, 90, 1000, 4096}) {
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      // The end is a case of its own: at t = 1 the formula gives 1 - 2^-10, about 0.999, and a
      // tween would stop just short of its target.
      const float expo = t >= 1 ? 1 : 1 - engine::math::pow(2.0f, -10 * t);
      const float elastic =
          t <= 0 || t >= 1 ? t : engine::math::pow(2.0f, -10 * t) * engine::math::sin((t * 10 - 0.75f) * c4) + 1;
      const float quad = t < 0.5f ? 2 * t * t : 1 - engine::math::pow(-2 * t + 2, 2.0f) / 2;
      // Bits are compared, not values within a tolerance: a difference in the last place or in the
      // sign of a zero fails too.
      EXPECT_EQ(std::bit_cast<uint32_t>(ease(Easing::OutExpo, t)), std::bit_cast<uint32_t>(expo)) << t;
      EXPECT_EQ(std::bit_cast<uint32_t>(ease(Easing::OutElastic, t)), std::bit_cast<uint32_t>(elastic)) << t;
      EXPECT_EQ(std::bit_cast<uint32_t>(ease(Easing::InOutQuad, t)), std::bit_cast<uint32_t>(quad)) << t;
    }
  }
  // Two to any power, whole or not, near or far, as pow has it.
  for (double y : {-1100.0, -1074.5, -1024.0, -1023.0, -10.0, -9.999, -3.5, -1e-9, -0.0, 0.0, 0.25, 1.0, 7.75, 1023.0,
                   1024.0, 1e6}) {
    // The powers run from results too small for a double (-1100), through subnormal ones (-1023),
    // to overflow (1024), the ranges where a shortcut through the exponent bits needs separate
    // care.
    EXPECT_EQ(std::bit_cast<uint64_t>(engine::math::powOf2(y)), std::bit_cast<uint64_t>(engine::math::pow(2.0, y)))
        << y;
  }
}

TEST_F(TimeTest, TweenReachesTargetAndCompletesOnce) {
  auto r = newRect(&stage(), 0, 0, 10, 10);
  int completions = 0;
  TweenParams p;
  p.x = 100;
  p.alpha = 0;
  p.time = 500;
  p.onComplete = [&](DisplayObject& o) {
    ++completions;
    // The callback is handed the tween's own target, not a copy.
    EXPECT_EQ(&o, r.get());
  };
  startTween(r, p);
  runThrough(250);
  // Halfway through 500 ms the default easing stands at half: x has gone 50 of 100.
  EXPECT_NEAR(r->x(), 50, 1e-3);
  EXPECT_NEAR(r->alpha(), 0.5, 1e-3);
  runThrough(500 - frameMs());
  EXPECT_EQ(completions, 0);
  runThrough(500);
  EXPECT_FLOAT_EQ(r->x(), 100);
  EXPECT_FLOAT_EQ(r->alpha(), 0);
  EXPECT_EQ(completions, 1);
  frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(liveTweens(), 0u);
}

TEST_F(TimeTest, TweenDelayHoldsTheStartValue) {
  auto r = newRect(&stage(), 10, 0, 10, 10);
  TweenParams p;
  p.x = 110;
  p.time = 100;
  p.delay = 200;
  startTween(r, p);
  runThrough(200 - frameMs());
  EXPECT_FLOAT_EQ(r->x(), 10);
  r->setX(20);  // the start value is read when the delay ends
  runThrough(250);
  // Halfway from the 20 read at 200 ms to 110: 20 + 90 / 2 = 65. A start value taken in startTween
  // would give 60.
  EXPECT_NEAR(r->x(), 65, 1e-3);
  runThrough(300);
  EXPECT_FLOAT_EQ(r->x(), 110);
}

TEST_F(TimeTest, CancelledTweenStopsAndNeverCompletes) {
  auto r = newRect(&stage(), 0, 0, 10, 10);
  bool completed = false;
  TweenParams p;
  p.y = 300;
  p.time = 300;
  p.onComplete = [&](DisplayObject&) { completed = true; };
  auto t = startTween(r, p);
  frames(6);
  t->cancel();
  const float at = r->y();
  frames(60);
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(r->y(), at);
  // Makes sure the tween had begun to move, or standing still afterwards would prove nothing.
  EXPECT_GT(at, 0);
}

TEST_F(TimeTest, PausedTweenKeepsItsProgress) {
  auto r = newRect(&stage(), 0, 0, 10, 10);
  TweenParams p;
  p.rotation = 90;
  p.time = 600;
  auto t = startTween(r, p);
  runThrough(200);
  t->pause();
  const float held = r->rotation();
  EXPECT_NEAR(held, 30, 1e-3);
  // About 1667 ms, more than the whole tween: one that went by the clock alone would jump to its
  // end on resuming.
  frames(100);
  EXPECT_FLOAT_EQ(r->rotation(), held);
  t->resume();
  frames(23);  // the 400 ms left are 24 frames of progress
  EXPECT_LT(r->rotation(), 90);
  frames(1);
  EXPECT_FLOAT_EQ(r->rotation(), 90);
}

TEST_F(TimeTest, TweenOnRemovedTargetFinishesQuietly) {
  auto r = newRect(&stage(), 0, 0, 10, 10);
  bool completed = false;
  TweenParams p;
  p.x = 100;
  p.time = 200;
  p.onComplete = [&](DisplayObject&) { completed = true; };
  auto t = startTween(r, p);
  frames(3);
  r->removeSelf();
  frames(30);
  EXPECT_TRUE(t->isDone());
  // A tween that loses its target counts as cancelled as well as done, which is why onComplete
  // stays silent.
  EXPECT_TRUE(t->isCancelled());
  EXPECT_FALSE(completed);
  EXPECT_EQ(liveTweens(), 0u);
}

TEST_F(TimeTest, ContinuousLoopComesBack) {
  auto r = newRect(&stage(), 0, 0, 10, 10);
  TweenParams p;
  p.xScale = 2;
  p.time = 1000;
  p.easing = Easing::ContinuousLoop;
  startTween(r, p);
  runThrough(500);
  EXPECT_NEAR(r->xScale(), 2, 1e-3);
  runThrough(1000);
  // Back at the scale it started with, although the target was 2: with this easing the target is
  // the turning point.
  EXPECT_NEAR(r->xScale(), 1, 1e-3);
}

TEST_F(TimeTest, PlayingSpriteAdvancesOnLogicTime) {
  // A sheet 12 wide cut into pieces 4 wide gives three pictures, each shown for 100 ms; frame()
  // counts from 1.
  auto s = newSprite(&stage(), enginetest::writePng("sheet.png", 12, 4), 4, 4, 3, 100);
  s->play();
  EXPECT_EQ(s->frame(), 1);
  frames(6);  // 100 ms
  EXPECT_EQ(s->frame(), 2);
  // 200 ms more are two steps: from 2 to 3, then round to 1.
  frames(12);
  EXPECT_EQ(s->frame(), 1);  // wrapped around
  s->pause();
  frames(30);
  EXPECT_EQ(s->frame(), 1);
}

}  // namespace
