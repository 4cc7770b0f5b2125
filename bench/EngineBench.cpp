// Per-frame cost of the engine's own work: the logic frame, bounds, drawing.
#include <benchmark/benchmark.h>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

// A busy race frame: listeners, repeating timers and tweens that restart.
void BM_LogicFrame(benchmark::State& state) {
  initForTests(60);
  const int n = static_cast<int>(state.range(0));
  long work = 0;
  auto layer = newGroup(&stage());
  std::vector<std::shared_ptr<RectObject>> rects;
  for (int i = 0; i < n; ++i) {
    addFrameListener([&work] { ++work; });
    startTimer(
        50 + i % 7 * 10, [&work](const TimerEvent&) { ++work; }, 0);
    rects.push_back(newRect(layer.get(), static_cast<float>(i % 640), static_cast<float>(i % 960), 10, 10));
  }
  for (auto _ : state) {
    while (liveTweens() < static_cast<size_t>(n)) {
      TweenParams p;
      p.x = static_cast<float>(work % 640);
      p.time = 300;
      p.easing = Easing::OutExpo;
      startTween(rects[liveTweens() % rects.size()], p);
    }
    runLogicFrame();
  }
  benchmark::DoNotOptimize(work);
  resetForTests();
}
BENCHMARK(BM_LogicFrame)->Arg(50)->Arg(200);

// Bounds of a course-sized group (hit tests and culling ask for these).
void BM_GroupContentBounds(benchmark::State& state) {
  initForTests(60);
  auto world = newGroup(&stage());
  world->setScale(0.8f);
  for (int i = 0; i < state.range(0); ++i) {
    auto r = newRect(world.get(), static_cast<float>(i * 7), static_cast<float>(i % 50), 20, 20);
    r->setRotation(static_cast<float>(i));
  }
  for (auto _ : state) benchmark::DoNotOptimize(world->contentBounds());
  resetForTests();
}
BENCHMARK(BM_GroupContentBounds)->Arg(100)->Arg(1000);

// One offscreen frame of a screen's worth of shapes and texts.
void BM_DrawFrame(benchmark::State& state) {
  initForTests(60);
  render::init(true);
  auto world = newGroup(&stage());
  for (int i = 0; i < state.range(0); ++i) {
    auto g = newGroup(world.get());
    g->setPosition(static_cast<float>(i * 37 % 640), static_cast<float>(i * 53 % 960));
    g->setRotation(static_cast<float>(i * 11));
    newRoundedRect(g.get(), 0, 0, 40, 24, 6)->setFillColor(0.2f, 0.6f, 1);
    newCircle(g.get(), 20, 0, 8)->setFillColor(1, 0.8f, 0);
    if (i % 4 == 0) newText(g.get(), std::to_string(i * 7), 0, 20, "HuiFontP", 20);
  }
  for (auto _ : state) render::drawFrame();
  render::shutdown();
  resetForTests();
}
BENCHMARK(BM_DrawFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
