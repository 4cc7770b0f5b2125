// The speed targets, each printed as a ratio beside its target:
//   update p99 against a bare Box2D step of the same world, over ten seeds;
//   update max against its own p99, seed by seed;
//   cold start to the first title frame against drawing that frame;
//   resident memory at the title against the figure before the rework;
//   software drawing of a race's frames, batched against plain;
//   headless simulation speed against real time.
// Times are the thread's CPU time where a frame is compared with a frame, so
// a busy machine that takes the core away does not count as the game's cost.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "app/GameScenes.h"
#include "app/Title.h"
#include "autoplay/LookAhead.h"
#include "autoplay/RacePilot.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/render/Renderer.h"
#include "progress/SaveData.h"
#include "race/GameScene.h"
#include "race/RaceReport.h"
#include "ui/AudioManager.h"

namespace {

// ---- Shared set-up ----

std::string buildDir() {
  if (const char* env = std::getenv("PEDALRUSH_ASSET_ROOT"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().parent_path().string();
}

double threadMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double at(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void report(benchmark::State& state, const std::string& key, const char* what, double ratio, double target,
            bool atMost) {
  const bool met = atMost ? ratio <= target : ratio >= target;
  state.counters[key + "_ratio"] = ratio;
  state.counters[key + "_target"] = target;
  state.counters[key + "_met"] = met ? 1 : 0;
  std::printf("%-44s %8.3f   target %s %.2f   %s\n", what, ratio, atMost ? "<=" : ">=", target,
              met ? "met" : "NOT MET");
  std::fflush(stdout);
}

void startEngine(int fps) {
  engine::initForTests(fps, buildDir());
  restartBenchGame();
  SaveData::init();
  GameScenes::registerAll();
}

void stopEngine() {
  engine::resetForTests();
  restartBenchGame();
}

// A fresh autoplayed race for the seed, past the zoom-in.
GameScene* startRace(uint64_t seed, int fps) {
  engine::seedRandom(seed);
  runState().reset();
  engine::SceneManager::gotoScene("ForRetry");
  engine::runLogicFrame();
  for (int i = 0; i < 5 && !GameScene::current(); ++i) engine::runLogicFrame();
  GameScene* g = GameScene::current();
  if (!g) return nullptr;
  g->setDriver(std::make_unique<RacePilot>());
  for (int i = 0; i < fps * 2; ++i) engine::runLogicFrame();
  return g;
}

// ---- The bare world: the race's live bodies, with nothing of the game ----

b2World* liveWorld() {
  const auto& worlds = engine::physics::worlds();
  return worlds.empty() ? nullptr : &worlds.front()->impl().world;
}

std::unique_ptr<b2World> cloneWorld(const b2World& from) {
  auto w = std::make_unique<b2World>(from.GetGravity());
  std::map<const b2Body*, b2Body*> map;
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    d.linearVelocity = b->GetLinearVelocity();
    d.angularVelocity = b->GetAngularVelocity();
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.allowSleep = b->IsSleepingAllowed();
    d.awake = b->IsAwake();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.enabled = b->IsEnabled();
    d.gravityScale = b->GetGravityScale();
    b2Body* c = w->CreateBody(&d);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      c->CreateFixture(&fd);
    }
    map[b] = c;
  }
  for (b2Joint* j = const_cast<b2World&>(from).GetJointList(); j; j = j->GetNext()) {
    if (j->GetType() != e_revoluteJoint) continue;
    auto* r = static_cast<b2RevoluteJoint*>(j);
    b2RevoluteJointDef jd;
    jd.bodyA = map[j->GetBodyA()];
    jd.bodyB = map[j->GetBodyB()];
    jd.localAnchorA = r->GetLocalAnchorA();
    jd.localAnchorB = r->GetLocalAnchorB();
    jd.referenceAngle = r->GetReferenceAngle();
    jd.collideConnected = j->GetCollideConnected();
    w->CreateJoint(&jd);
  }
  return w;
}

// ---- Update against the bare step, and update max against its p99 ----

// One seed's race, frame by frame: the game's update and, beside it, one
// step of a bare Box2D world cloned from the race's live bodies.
bool rideSeed(int seed, int fps, int maxFrames, std::vector<double>& mine, std::vector<double>& bare) {
  GameScene* game = startRace(static_cast<uint64_t>(seed), fps);
  if (!game) return false;
  std::unique_ptr<b2World> shadow;
  for (int f = 0; f < maxFrames && !game->isCrashed(); ++f) {
    // The bare world follows the race: rebuilt from its live bodies now and
    // then, stepped once a frame beside it.
    if (f % 30 == 0)
      if (b2World* live = liveWorld()) shadow = cloneWorld(*live);
    const double t0 = threadMicros();
    engine::runLogicFrame();
    // The autopilot that drives the race is left out: a player has none.
    mine.push_back(std::max(0.0, threadMicros() - t0 - static_cast<double>(engine::driverMicrosThisFrame())));
    const double s0 = threadMicros();
    if (shadow) shadow->Step(1.0f / static_cast<float>(fps), 8, 3);
    bare.push_back(threadMicros() - s0);
  }
  return true;
}

// Each seed rides three times; the race is the same each time, so a frame's
// cost is its least over the three: a core taken away by another process
// does not count, a frame that is slow every time stays slow.
void leastOf(std::vector<double>& into, const std::vector<double>& run) {
  if (into.empty()) {
    into = run;
    return;
  }
  into.resize(std::min(into.size(), run.size()));
  for (size_t i = 0; i < into.size(); ++i) into[i] = std::min(into[i], run[i]);
}

void BM_UpdateAgainstBareStep(benchmark::State& state) {
  constexpr int fps = 60, seeds = 10, maxFrames = 6000, runs = 3;
  std::vector<double> update, bare;
  double worstMaxOverP99 = 0;
  for (auto _ : state) {
    for (int seed = 1; seed <= seeds; ++seed) {
      std::vector<double> mine, shadow;
      for (int r = 0; r < runs; ++r) {
        startEngine(fps);
        std::vector<double> m, b;
        if (!rideSeed(seed, fps, maxFrames, m, b)) {
          state.SkipWithError("the race scene did not start (are the images built?)");
          stopEngine();
          return;
        }
        stopEngine();
        leastOf(mine, m);
        leastOf(shadow, b);
      }
      const double p99 = at(mine, 0.99), mx = at(mine, 1.0);
      if (p99 > 0) worstMaxOverP99 = std::max(worstMaxOverP99, mx / p99);
      update.insert(update.end(), mine.begin(), mine.end());
      bare.insert(bare.end(), shadow.begin(), shadow.end());
    }
  }
  const double up99 = at(update, 0.99), bp99 = at(bare, 0.99);
  state.counters["update_p50_us"] = at(update, 0.5);
  state.counters["update_p99_us"] = up99;
  state.counters["update_max_us"] = at(update, 1.0);
  state.counters["bare_p99_us"] = bp99;
  report(state, "p99", "update p99 / bare Box2D step p99", bp99 > 0 ? up99 / bp99 : 0, 2.5, true);
  report(state, "max", "update max / p99 (worst of ten seeds)", worstMaxOverP99, 4.0, true);
}
BENCHMARK(BM_UpdateAgainstBareStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Headless simulation against real time ----

void BM_HeadlessAgainstRealTime(benchmark::State& state) {
  constexpr int fps = 60, runs = 3;
  int64_t frames = 0;
  double wallSeconds = 0, withPilotSeconds = 0;
  int64_t worstWork = 0, worstPilotUs = 0;
  for (auto _ : state) {
    // Each seed's race three times, the quickest counted: the same race each
    // time, so the others only add what the machine's other work took.
    for (uint64_t seed : {1, 2, 3}) {
      double best = 0, bestWith = 0;
      int n = 0;
      for (int r = 0; r < runs; ++r) {
        startEngine(fps);
        GameScene* game = startRace(seed, fps);
        if (!game) {
          stopEngine();
          state.SkipWithError("the race scene did not start (are the images built?)");
          return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        n = 0;
        int64_t driverUs = 0;  // the autopilot's thinking: no part of the game
        while (!game->isCrashed() && n < 20000) {
          engine::runLogicFrame();
          driverUs += engine::driverMicrosThisFrame();
          worstPilotUs = std::max(worstPilotUs, engine::driverMicrosThisFrame());
          worstWork = std::max(worstWork, engine::driverWorkThisFrame());
          ++n;
        }
        const double with = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double s = with - static_cast<double>(driverUs) / 1e6;
        best = r == 0 ? s : std::min(best, s);
        bestWith = r == 0 ? with : std::min(bestWith, with);
        stopEngine();
      }
      wallSeconds += best;
      withPilotSeconds += bestWith;
      frames += n;
    }
  }
  const double gameSeconds = static_cast<double>(frames) / fps;
  state.counters["game_seconds"] = gameSeconds;
  state.counters["autopilot_work_max"] = static_cast<double>(worstWork);
  state.counters["autopilot_work_budget"] = LookAhead::Pilot::Settings{}.workPerFrame;
  report(state, "speed", "headless game time / wall time", wallSeconds > 0 ? gameSeconds / wallSeconds : 0, 1500,
         false);
  report(state, "speed_pilot", "the same with the autopilot counted",
         withPilotSeconds > 0 ? gameSeconds / withPilotSeconds : 0, 600, false);
  // The autopilot's own worst frame (wall time, so a busy machine shows in it).
  report(state, "pilot_ms", "autopilot's worst frame (ms)", static_cast<double>(worstPilotUs) / 1000, 2, true);
}
BENCHMARK(BM_HeadlessAgainstRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Scene changes and the title's tap ----

// The dearest frame of a stretch of frames, in wall time and in the thread's
// own time (which a busy machine does not inflate).
struct Worst {
  double wallUs = 0, cpuUs = 0;
  void frame(const std::function<void()>& fn) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = threadMicros();
    fn();
    cpuUs = std::max(cpuUs, threadMicros() - c0);
    wallUs = std::max(wallUs, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - w0).count());
  }
};

// Frames until the race runs, from a scene change asked for now.
Worst intoRace(const char* via) {
  Worst w;
  engine::SceneManager::gotoScene(via);
  for (int i = 0; i < 10 && !GameScene::current(); ++i) w.frame([] { engine::runLogicFrame(); });
  for (int i = 0; i < 5; ++i) w.frame([] { engine::runLogicFrame(); });
  return w;
}

// A race built straight after start (nothing read ahead, as --scene Game
// builds one), a race started from the title after its first second, the
// title's tap (its start: the main menu over the title) and a restart (the
// retry bounce into a new race), each the dearest frame over fresh engines.
void BM_SceneChangesAndTaps(benchmark::State& state) {
  constexpr int runs = 5;
  Worst cold, title, tap, fromTitle, restart;
  for (auto _ : state) {
    for (int r = 0; r < runs; ++r) {
      for (int fps : {60, 30}) {
        startEngine(fps);
        const Worst c = intoRace("ForRetry");
        stopEngine();
        startEngine(fps);
        engine::SceneManager::gotoScene("Title");
        Worst t;
        for (int i = 0; i < fps; ++i) t.frame([] { engine::runLogicFrame(); });
        auto* scene = dynamic_cast<Title*>(engine::SceneManager::current());
        if (!scene) {
          state.SkipWithError("the title did not start (are the images built?)");
          stopEngine();
          return;
        }
        Worst k;
        k.frame([&] {
          scene->start();
          engine::runLogicFrame();
        });
        for (int i = 0; i < fps / 2; ++i) k.frame([] { engine::runLogicFrame(); });
        const Worst f = intoRace("ForRetry");
        for (int i = 0; i < fps * 2; ++i) engine::runLogicFrame();
        const Worst again = intoRace("ForRetry");
        stopEngine();
        for (auto [into, from] :
             {std::pair{&cold, &c}, {&title, &t}, {&tap, &k}, {&fromTitle, &f}, {&restart, &again}}) {
          into->wallUs = std::max(into->wallUs, from->wallUs);
          into->cpuUs = std::max(into->cpuUs, from->cpuUs);
        }
      }
    }
  }
  const std::pair<const char*, const Worst*> rows[] = {{"race built cold (no title first)", &cold},
                                                       {"title frames", &title},
                                                       {"title's tap", &tap},
                                                       {"into a race from the title", &fromTitle},
                                                       {"restart into a new race", &restart}};
  int i = 0;
  for (const auto& [what, w] : rows) {
    const std::string key = "scene" + std::to_string(i++);
    state.counters[key + "_cpu_ms"] = w->cpuUs / 1000;
    report(state, key, (std::string(what) + ", worst frame wall ms").c_str(), w->wallUs / 1000, 8, true);
    std::printf("%-44s %8.3f   (the thread's own time)\n", "  the same in CPU ms", w->cpuUs / 1000);
  }
}
BENCHMARK(BM_SceneChangesAndTaps)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Software drawing of a race's frames, batched against plain ----

void BM_DrawBatchedAgainstPlain(benchmark::State& state) {
  constexpr int fps = 60;
  std::vector<double> plain, batched;
  int calls[2] = {0, 0};
  for (auto _ : state) {
    startEngine(fps);
    if (!engine::render::init(true)) {
      state.SkipWithError("no software renderer");
      return;
    }
    for (uint64_t seed : {2, 3}) {
      GameScene* game = startRace(seed, fps);
      if (!game) break;
      for (int f = 0; f < 5000 && !game->isCrashed(); ++f) {
        engine::runLogicFrame();
        if (f % 2) continue;
        // The same frame both ways, taking turns at going first.
        for (int k = 0; k < 2; ++k) {
          const bool isPlain = ((f / 2) + k) % 2 == 0;
          engine::render::setPlainDrawing(isPlain);
          const double t0 = threadMicros();
          engine::render::drawFrame();
          (isPlain ? plain : batched).push_back(threadMicros() - t0);
          calls[isPlain ? 0 : 1] += engine::render::drawCallsLastFrame();
        }
      }
    }
    engine::render::setPlainDrawing(false);
    engine::render::shutdown();
    stopEngine();
  }
  state.counters["plain_p50_us"] = at(plain, 0.5);
  state.counters["plain_p99_us"] = at(plain, 0.99);
  state.counters["batched_p50_us"] = at(batched, 0.5);
  state.counters["batched_p99_us"] = at(batched, 0.99);
  state.counters["plain_calls"] = plain.empty() ? 0 : calls[0] / static_cast<double>(plain.size());
  state.counters["batched_calls"] = batched.empty() ? 0 : calls[1] / static_cast<double>(batched.size());
  const double p = at(plain, 0.99);
  report(state, "draw", "software draw p99, batched / plain", p > 0 ? at(batched, 0.99) / p : 0, 0.5, true);
}
BENCHMARK(BM_DrawBatchedAgainstPlain)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Cold start and the title's memory, in fresh processes ----

// Resident memory at the title before the rework (the same run, 60 frames,
// peak resident set of the whole process), measured on the build machine.
// Override with PEDALRUSH_TITLE_RSS_BEFORE_KB when measuring elsewhere.
constexpr long TITLE_RSS_BEFORE_KB = 61380;

struct Launch {
  double titleAtUs = 0, titleDrawUs = 0;
  long maxRssKb = 0;
  bool ok = false;
};

Launch launch(const std::string& dataDir, int frames) {
  Launch out;
  const std::string exe = buildDir() + "/pedalrush";
  const std::string report = dataDir + "/report.json";
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string f = std::to_string(frames);
    execl(exe.c_str(), exe.c_str(), "--headless", "--draw", "--frames", f.c_str(), "--data-dir", dataDir.c_str(),
          "--report", report.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return out;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
  out.maxRssKb = ru.ru_maxrss;
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("first_frames") || !j["first_frames"].contains("Title")) return out;
  out.titleAtUs = j["first_frames"]["Title"]["at_us"].get<double>();
  out.titleDrawUs = j["first_frames"]["Title"]["draw_us"].get<double>();
  out.ok = true;
  return out;
}

void BM_ColdStartAndTitleMemory(benchmark::State& state) {
  std::vector<double> start, draw, rss;
  for (auto _ : state) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("pedalrush-coldstart-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The first launch makes the save file; the ones measured find it, as
    // every start after the first does.
    if (!launch(dir, 3).ok) {
      state.SkipWithError("the game binary did not run (is it built beside the benchmarks?)");
      return;
    }
    for (int i = 0; i < 7; ++i) {
      const Launch l = launch(dir, 3);
      if (!l.ok) continue;
      start.push_back(l.titleAtUs);
      draw.push_back(l.titleDrawUs);
    }
    for (int i = 0; i < 3; ++i) {
      const Launch l = launch(dir, 60);
      if (l.ok) rss.push_back(static_cast<double>(l.maxRssKb));
    }
    std::filesystem::remove_all(dir);
  }
  const double s = at(start, 0.5), d = at(draw, 0.5), m = at(rss, 0.5);
  long before = TITLE_RSS_BEFORE_KB;
  if (const char* env = std::getenv("PEDALRUSH_TITLE_RSS_BEFORE_KB"); env && *env) before = std::atol(env);
  state.counters["title_at_ms"] = s / 1000;
  state.counters["title_draw_ms"] = d / 1000;
  state.counters["title_rss_kb"] = m;
  report(state, "start", "cold start to title / drawing that frame", d > 0 ? s / d : 0, 1.5, true);
  report(state, "rss", "title resident memory / before", m / static_cast<double>(before), 0.5, true);
}
BENCHMARK(BM_ColdStartAndTitleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
