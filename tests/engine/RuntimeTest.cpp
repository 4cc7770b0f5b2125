/*
 * Checks the engine's frame loop at three depths: single logic frames called directly, a headless
 * engine fed with SDL events, and the built game started through the shell. The in-process tests
 * talk to the engine through free functions, so its scene, listeners, clock and frame counter are
 * shared state that must be set up before and reset after each test. The tests of the built game
 * see only what a user would: the exit code, the error output, and the reports and pictures
 * written to disk.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineTestUtil.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

class RuntimeTest : public enginetest::EngineTest {};

// Pins the order within a frame: timers, then frame listeners, then tweens, then post-frame hooks.
// Game code leans on this order, so a change to it shows here first.
TEST_F(RuntimeTest, LogicFrameRunsTheStepsInOrder) {
  std::vector<std::string> order;
  struct Probe : Scene {
    std::vector<std::string>* log;
    void create() override { log->push_back("scene"); }
  };
  // The factory sets log before handing the scene over, because create writes through that
  // pointer. It captures order by reference, so it must not run once the test body has returned.
  SceneManager::registerScene("Probe", [&] {
    auto s = std::make_unique<Probe>();
    s->log = &order;
    return s;
  });
  auto r = newRect(&stage(), 0, 0, 1, 1);
  TweenParams p;
  p.x = 1;
  // A tween of no length completes the first time it is updated, so its log entry marks exactly
  // when tweens run.
  p.time = 0;
  p.onComplete = [&](DisplayObject&) { order.push_back("tween"); };
  startTimer(0, [&](const TimerEvent&) {
    order.push_back("timer");
    startTween(r, p);  // made in frame 0: it moves from frame 1 on
  });
  // The frame number in the name shows that the counter still has the old value in both listeners
  // and hooks: frame 0 logs listener0 and hook0, and only then does the count go up.
  addFrameListener([&] { order.push_back("listener" + std::to_string(frameCount())); });
  addPostFrameHook([&] { order.push_back("hook" + std::to_string(frameCount())); });
  // Only a request: the scene is asked for before the first frame, but create is logged after
  // hook0 and before listener1.
  SceneManager::gotoScene("Probe");
  runLogicFrame();
  runLogicFrame();
  // The tween is started by the timer in frame 0, ahead of that frame's tween step, yet its entry
  // comes after listener1. Tweens made during a frame therefore wait for the next one.
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "listener0", "hook0", "scene", "listener1", "tween", "hook1"}));
  EXPECT_EQ(frameCount(), 2);
}

TEST_F(RuntimeTest, ReportHasTheFramesAndAddedSections) {
  // A section is a function, not a value; its result goes into the report under the given name.
  setReportSection("runs", [] { return nlohmann::json::array({1, 2}); });
  setReportSection("peak", [] { return nlohmann::json{{"objects", 3}}; });
  setReportSection("runs", [] { return nlohmann::json::array({5}); });  // replaced, not doubled
  for (int i = 0; i < 4; ++i) runLogicFrame();
  const auto j = buildReport();
  EXPECT_EQ(j["frames"], 4);
  EXPECT_EQ(j["fps"], 60);
  // Only the presence of the timings is checked, as their values differ from run to run.
  for (const char* k : {"update_us", "draw_us"})
    for (const char* q : {"p50", "p99", "max"}) EXPECT_TRUE(j[k].contains(q)) << k << q;
  EXPECT_EQ(j["runs"], nlohmann::json::array({5}));
  EXPECT_EQ(j["peak"]["objects"], 3);
}

TEST_F(RuntimeTest, ADriversTimeAndWorkAreCountedForTheirFrameOnly) {
  std::vector<int64_t> seen, work;
  int calls = 0;
  // The first call adds 300 + 200 = 500 microseconds and 40 + 2 = 42 units of work and reads both
  // totals at once. The second call adds nothing and must read 0, which shows that the totals are
  // cleared between frames.
  addFrameListener([&] {
    if (++calls == 1) {
      addDriverMicros(300);
      addDriverMicros(200);
      addDriverWork(40);
      addDriverWork(2);
    }
    seen.push_back(driverMicrosThisFrame());
    work.push_back(driverWorkThisFrame());
  });
  runLogicFrame();
  runLogicFrame();
  EXPECT_EQ(seen, (std::vector<int64_t>{500, 0}));
  EXPECT_EQ(work, (std::vector<int64_t>{42, 0}));
  const auto j = buildReport();
  for (const char* q : {"p50", "p99", "max"}) EXPECT_TRUE(j["driver_us"].contains(q)) << q;
}

TEST_F(RuntimeTest, TestSetUpGivesPrivateFoldersAndAFixedClock) {
  // Weekdays count from Sunday as 1, so Monday is 2.
  EXPECT_EQ(localNow().weekday, 2);  // a Monday
  EXPECT_EQ(localNow().hour, 12);
  // Kept as a copy, since it is compared after the reset has removed the folder and a new one has
  // taken its place.
  const std::string docs = documentsDir();
  EXPECT_NE(docs.find("pedalrush-test-"), std::string::npos);
  ASSERT_TRUE(writeFileAtomic(documentsPath("x.txt"), "x"));
  resetForTests();
  EXPECT_FALSE(std::filesystem::exists(docs));
  // Set up again after the reset, with another rate, to show that neither the rate nor the folder
  // carries over.
  initForTests(30);
  EXPECT_EQ(fps(), 30);
  EXPECT_NE(documentsDir(), docs);
}

// A headless engine fed with SDL events, as a window would deliver them.
class SdlEventsTest : public ::testing::Test {
 protected:
  // The test state is set up before init and, in TearDown, reset after shutdown, so the engine
  // lives wholly inside it. If init fails, the test body is skipped but TearDown still runs.
  void SetUp() override {
    initForTests(60);
    Options o;
    o.headless = true;
    o.dataDir = tempPath("events");
    ASSERT_TRUE(init(o));
  }
  void TearDown() override {
    shutdown();
    resetForTests();
  }
  // SDL copies the event into its queue, so the address of a local is enough.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled. A motion
    // carries a mask of held buttons, a press or release the one button that changed.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
    }
    push(e);
  }
  // Only the key symbol is set, not the scancode, so the engine has to name keys by symbol for
  // these tests to hold.
  static void key(SDL_Keycode k, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    push(e);
  }
  static void window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  }
};

TEST_F(SdlEventsTest, MouseBecomesTouchesAndKeysGetTheirNames) {
  std::vector<TouchPhase> phases;
  auto r = newRect(&stage(), 100, 100, 50, 50);
  r->setTouchListener([&](const TouchEvent& e) {
    phases.push_back(e.phase);
    // The focus keeps the touch with this rectangle: the move and the release at 300, 300 lie well
    // outside it and would otherwise miss it.
    setFocus(r.get());
    return true;
  });
  std::vector<std::pair<Key, std::string>> keys;
  setKeyListener([&](const KeyEvent& e) {
    if (e.phase == KeyPhase::Down) keys.emplace_back(e.key, e.name);
    return true;
  });
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  mouse(SDL_MOUSEMOTION, 300, 300);
  mouse(SDL_MOUSEBUTTONUP, 300, 300);
  // Escape and the Android back key both come out as Back, so games need to handle only one. The
  // volume keys must keep their own names.
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_VOLUMEUP, SDLK_VOLUMEDOWN, SDLK_SPACE, SDLK_UP, SDLK_RETURN})
    key(k);
  // One frame takes in the whole queue in the order pushed; nothing is held over for a later
  // frame.
  runFrame();
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
  const std::vector<std::pair<Key, std::string>> want = {
      {Key::Back, "back"},   {Key::Back, "back"}, {Key::VolumeUp, "volumeUp"}, {Key::VolumeDown, "volumeDown"},
      {Key::Space, "space"}, {Key::Up, "up"},     {Key::Enter, "enter"}};
  EXPECT_EQ(keys, want);
}

TEST_F(SdlEventsTest, LosingTheWindowSuspendsOnceAndCancelsAPress) {
  std::vector<SystemEventType> sys;
  setSystemListener([&](SystemEventType t) { sys.push_back(t); });
  std::vector<TouchPhase> phases;
  auto r = newRect(&stage(), 100, 100, 50, 50);
  r->setTouchListener([&](const TouchEvent& e) {
    phases.push_back(e.phase);
    // Taken on the press only, so that the cancel is delivered to the object that holds the touch.
    if (e.phase == TouchPhase::Began) setFocus(r.get());
    return true;
  });
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);  // the same going-away: no second suspend
  runFrame();
  // The press ends as Cancelled, not Ended, so a button held while the window goes away is not
  // taken as clicked.
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Cancelled}));
  mouse(SDL_MOUSEBUTTONUP, 100, 100);  // the lost press's release is ignored
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  window(SDL_WINDOWEVENT_RESTORED);
  runFrame();
  EXPECT_EQ(phases.size(), 2u);
  // Four window events make one pair: focus lost and minimized are one suspend, focus gained and
  // restored one resume.
  EXPECT_EQ(sys, (std::vector<SystemEventType>{SystemEventType::Suspend, SystemEventType::Resume}));
}

TEST_F(SdlEventsTest, QuitEventEndsTheLoop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  // The quit is read inside a frame and that frame is still finished, hence a count of 1 and not
  // 0.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(frameCount(), 1);
}

// ---- The built game, run headless ----

struct RunResult {
  // Stays -1 unless the process exited by itself, so a crash matches no expected code.
  int code = -1;
  std::string err;
};

RunResult runGame(const std::string& args) {
  // One error file serves all calls and is overwritten by each, so the text is copied into the
  // result before the next call.
  const std::string errFile = tempPath("stderr.txt");
  const std::string cmd = std::string(PEDALRUSH_BINARY) + " " + args + " 2>" + errFile;
  const int st = std::system(cmd.c_str());
  RunResult r;
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = readFile(errFile).value_or("");
  return r;
}

TEST_F(RuntimeTest, GameRefusesBadOptionsAndScriptsWithCodeTwo) {
  const std::string script = tempPath("bad.txt");
  ASSERT_TRUE(writeFileAtomic(script, "0 tap 10 10\n\n12 key menu\n"));
  RunResult r = runGame("--headless --frames 5 --data-dir " + tempPath("d") + " --input " + script);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(":3:"), std::string::npos) << r.err;
  r = runGame("--headless --no-such-option");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--no-such-option"), std::string::npos) << r.err;
  // Found only once the game is installed: it must come down whole, not abort.
  r = runGame("--headless --frames 5 --data-dir " + tempPath("d") + " --scene Menu");
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("no scene named \"Menu\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("bound"), std::string::npos) << r.err;
}

TEST_F(RuntimeTest, HeadlessRunsAreByteForByteRepeatable) {
  const std::string script = tempPath("s.txt");
  ASSERT_TRUE(writeFileAtomic(script, "20 tap 320 700\n30 screenshot " + tempPath("mid.png") + "\n"));
  std::string shots[2], mids[2];
  for (int i = 0; i < 2; ++i) {
    const std::string dir = tempPath("run" + std::to_string(i));
    const std::string shot = dir + "/end.png";
    // The seed and the clock are fixed and each run has fresh folders, so nothing saved by the
    // first can change the second.
    RunResult r =
        runGame("--headless --frames 60 --seed 5 --clock 2026-12-20T05:59:00 --data-dir " + dir + " --temp-dir " + dir +
                "/tmp --input " + script + " --screenshot " + shot + " --report " + dir + "/r.json");
    ASSERT_EQ(r.code, 0) << r.err;
    shots[i] = readFile(shot).value_or("");
    // Both runs write their scripted picture to the same path, so it must be read here, before the
    // next run replaces it.
    mids[i] = readFile(tempPath("mid.png")).value_or("");
    auto report = nlohmann::json::parse(readFile(dir + "/r.json").value_or("{}"));
    EXPECT_EQ(report["frames"], 60);
    EXPECT_EQ(report["fps"], 60);
    // Frame times are timed, not byte-identical: only their order is known.
    for (const char* k : {"update_us", "draw_us"}) {
      const auto& t = report[k];
      EXPECT_LE(t["p50"].get<int64_t>(), t["p99"].get<int64_t>()) << k;
      EXPECT_LE(t["p99"].get<int64_t>(), t["max"].get<int64_t>()) << k;
      EXPECT_GT(t["max"].get<int64_t>(), 0) << k;
    }
  }
  ASSERT_GT(shots[0].size(), 8u);
  // A PNG opens with an 8-byte signature whose bytes 1 to 3 spell PNG. This guards against two
  // equal files that are no pictures at all.
  EXPECT_EQ(shots[0].substr(1, 3), "PNG");
  EXPECT_EQ(shots[0], shots[1]);
  ASSERT_GT(mids[0].size(), 8u);
  EXPECT_EQ(mids[0], mids[1]);
}

TEST_F(RuntimeTest, FinalScreenshotIsTheLastFrameRun) {
  const std::string dir = tempPath("last");
  const std::string script = tempPath("last.txt");
  // Frames count from 0, so in a run of 40 the last is frame 39. The picture scripted there must
  // equal the one taken at the end, with no extra frame in between.
  ASSERT_TRUE(writeFileAtomic(script, "39 screenshot " + dir + "/scripted.png\n"));
  RunResult r = runGame("--headless --frames 40 --seed 1 --clock 2026-12-20T05:59:00 --data-dir " + dir + " --input " +
                        script + " --screenshot " + dir + "/end.png");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string scripted = readFile(dir + "/scripted.png").value_or("");
  ASSERT_FALSE(scripted.empty());
  EXPECT_EQ(readFile(dir + "/end.png").value_or(""), scripted);
}

TEST_F(RuntimeTest, QuitEventEndsTheRunEarly) {
  const std::string dir = tempPath("quit");
  const std::string script = tempPath("quit.txt");
  ASSERT_TRUE(writeFileAtomic(script, "9 quit\n"));
  RunResult r = runGame("--headless --frames 500 --data-dir " + dir + " --input " + script + " --report " + dir +
                        "/r.json --screenshot " + dir + "/end.png");
  ASSERT_EQ(r.code, 0) << r.err;
  auto report = nlohmann::json::parse(readFile(dir + "/r.json").value_or("{}"));
  // Frames 0 to 9 ran, the quitting one included, which makes 10 of the 500 asked for. The report
  // and the final screenshot are still written on an early end.
  EXPECT_EQ(report["frames"], 10);
  EXPECT_TRUE(fileExists(dir + "/end.png"));
}

TEST_F(RuntimeTest, FrameRateFileSetsTheRunRate) {
  const std::string dir = tempPath("fps30");
  // The folder is made by hand because the rate file has to be there before the game first starts.
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(writeFileAtomic(dir + "/fps.txt", "30"));
  RunResult r = runGame("--headless --frames 3 --data-dir " + dir + " --report " + dir + "/r.json");
  ASSERT_EQ(r.code, 0) << r.err;
  auto report = nlohmann::json::parse(readFile(dir + "/r.json").value_or("{}"));
  EXPECT_EQ(report["fps"], 30);
  EXPECT_EQ(report["frames"], 3);
}

}  // namespace
