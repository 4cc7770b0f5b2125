// Per-frame cost of the registries every owner runs its work through.
#include <benchmark/benchmark.h>

#include "core/Registries.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {

// A race-sized frame: a few dozen frame timers counting down and refilling.
void BM_FrameTimerUpdate(benchmark::State& state) {
  FrameTimerManager ft;
  const int n = static_cast<int>(state.range(0));
  int fired = 0;
  for (int i = 0; i < n; ++i) ft.set(1 + i % 8, [&] { ++fired; });
  for (auto _ : state) {
    ft.update();
    while (ft.size() < static_cast<size_t>(n)) ft.set(8, [&] { ++fired; });
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameTimerUpdate)->Arg(16)->Arg(128);

// Frame listeners registered through a loop registry, dispatched once a frame.
void BM_LoopDispatch(benchmark::State& state) {
  engine::initForTests(60);
  {
    LoopManager loops;
    long calls = 0;
    for (int i = 0; i < state.range(0); ++i) loops.add([&] { ++calls; });
    for (auto _ : state) engine::dispatchFrameListeners();
    benchmark::DoNotOptimize(calls);
  }
  engine::resetForTests();
}
BENCHMARK(BM_LoopDispatch)->Arg(8)->Arg(64);

// Pause and resume of a registry holding the timers of a paused race.
void BM_TimerPauseResume(benchmark::State& state) {
  engine::initForTests(60);
  {
    TimerManager timers;
    for (int i = 0; i < state.range(0); ++i)
      timers.set(
          1000 + i, [](const engine::TimerEvent&) {}, 0);
    for (auto _ : state) {
      timers.pauseAll();
      timers.resumeAll();
    }
  }
  engine::resetForTests();
}
BENCHMARK(BM_TimerPauseResume)->Arg(32);

}  // namespace
