// A whole race frame without drawing: riders, course, physics, HUD, the
// race loop and the autopilot that keeps the rider going. Reported with the
// frame-time percentiles, at 60 and at 30 frames per second; the goal is a
// p99 well under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchGame.h"
#include "app/GameScenes.h"
#include "autoplay/RacePilot.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "progress/SaveData.h"
#include "race/GameScene.h"
#include "race/RaceReport.h"
#include "ui/AudioManager.h"

namespace {

// The generated art lives beside the game binary, one folder up from here.
std::string assetRoot() {
  if (const char* env = std::getenv("PEDALRUSH_ASSET_ROOT"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().parent_path().string();
}

GameScene* startRace(int fps) {
  runState().reset();
  // Through the retry bounce: the finished race is torn down on the way.
  engine::SceneManager::gotoScene("ForRetry");
  engine::runLogicFrame();
  for (int i = 0; i < 5 && !GameScene::current(); ++i) engine::runLogicFrame();
  GameScene* g = GameScene::current();
  if (g) {
    g->setDriver(std::make_unique<RacePilot>());
    // Past the zoom-in, so the frames measured are the race itself.
    for (int i = 0; i < fps * 2; ++i) engine::runLogicFrame();
  }
  return g;
}

void BM_RaceFrame(benchmark::State& state) {
  const int fps = static_cast<int>(state.range(0));
  engine::initForTests(fps, assetRoot());
  restartBenchGame();
  SaveData::init();
  GameScenes::registerAll();
  GameScene* game = startRace(fps);
  if (!game) {
    state.SkipWithError("the race scene did not start (are the images built?)");
    return;
  }
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::runLogicFrame();
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (game->isCrashed()) {
      state.PauseTiming();
      game = startRace(fps);
      state.ResumeTiming();
      if (!game) break;
    }
  }
  if (!us.empty()) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
  }
  engine::resetForTests();
  restartBenchGame();
}
BENCHMARK(BM_RaceFrame)->Arg(60)->Arg(30)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
