#include "engine/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/Fonts.h"
#include "engine/FrameTimeHistogram.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {
namespace detail {
std::vector<ScriptEvent>& scriptEvents();
}

namespace {

Options gOptions;
bool gQuit = false;
int gQuitCode = 0;
bool gSdlStarted = false, gAudioStarted = false;
bool gSuspended = false;

std::vector<std::shared_ptr<FrameHook>> gHooks;
std::vector<std::pair<std::string, std::function<nlohmann::json()>>> gSections;

// Script playback.
size_t gScriptPos = 0;
std::vector<std::string> gShotsThisFrame;
bool gFinalShotDone = false;  // --screenshot written from the last --frames frame

// The headless wall clock: its start, plus script jumps, plus game time.
std::shared_ptr<FakeClock> gRunClock;
int64_t gClockStartMs = 0, gClockJumpMs = 0;

// Frame timing for the report, bounded however long the run.
FrameTimeHistogram gUpdateUs, gDrawUs;
// Scene changes (build, teardown, the loading work) are timed on their own,
// so a frame that changes scene does not hide its cost.
FrameTimeHistogram gSceneUs;

// The first frame drawn in each scene: how long after the start it was on
// screen, what drawing it took, and the memory then (the cold-start figures).
const auto gProcessStart = std::chrono::steady_clock::now();
nlohmann::json gFirstFrames = nlohmann::json::object();

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return 0;
}

// Folders made by initForTests, removed by resetForTests.
std::string gTestDir;
int gTestDirCount = 0;

int64_t microsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
}

KeyEvent keyEvent(Key k, KeyPhase phase, const char* name) {
  KeyEvent e;
  e.key = k;
  e.phase = phase;
  e.name = name;
  return e;
}

void sendKey(SDL_Keycode code, KeyPhase phase) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      dispatchKey(keyEvent(Key::Back, phase, "back"));
      break;
    // Still the back key for the game; a text field being edited deletes with it.
    case SDLK_BACKSPACE:
      dispatchKey(keyEvent(Key::Back, phase, "backspace"));
      break;
    case SDLK_VOLUMEUP:
      dispatchKey(keyEvent(Key::VolumeUp, phase, "volumeUp"));
      break;
    case SDLK_VOLUMEDOWN:
      dispatchKey(keyEvent(Key::VolumeDown, phase, "volumeDown"));
      break;
    case SDLK_SPACE:
      dispatchKey(keyEvent(Key::Space, phase, "space"));
      break;
    case SDLK_UP:
      dispatchKey(keyEvent(Key::Up, phase, "up"));
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      dispatchKey(keyEvent(Key::Enter, phase, "enter"));
      break;
    default:
      dispatchKey(keyEvent(Key::Other, phase, SDL_GetKeyName(code)));
      break;
  }
}

// The mouse press in progress, so losing the window can cancel it (the
// button-up may never arrive).
bool gMouseDown = false;
float gMouseX = 0, gMouseY = 0;

void suspend() {
  if (gSuspended) return;
  gSuspended = true;
  if (gMouseDown) {
    gMouseDown = false;
    dispatchTouch(TouchPhase::Cancelled, gMouseX, gMouseY, 0);
  }
  dispatchSystem(SystemEventType::Suspend);
}

void resume() {
  if (!gSuspended) return;
  gSuspended = false;
  dispatchSystem(SystemEventType::Resume);
}

// Finger ids are 64-bit; touches are told apart by small ints, the mouse is 0.
int fingerTouchId(SDL_FingerID f) {
  return 1 + static_cast<int>(static_cast<uint64_t>(f) % 1000000);
}

void pollSdlEvents() {
  if (!gSdlStarted) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        requestQuit(0);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          gMouseDown = true;
          gMouseX = static_cast<float>(e.button.x);
          gMouseY = static_cast<float>(e.button.y);
          dispatchTouch(TouchPhase::Began, gMouseX, gMouseY, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (gMouseDown && e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
          gMouseX = static_cast<float>(e.motion.x);
          gMouseY = static_cast<float>(e.motion.y);
          dispatchTouch(TouchPhase::Moved, gMouseX, gMouseY, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (gMouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          gMouseDown = false;
          dispatchTouch(TouchPhase::Ended, static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vec2 p = render::normalizedToLogical(e.tfinger.x, e.tfinger.y);
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                              : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                       : TouchPhase::Moved;
        dispatchTouch(ph, p.x, p.y, fingerTouchId(e.tfinger.fingerId));
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat) sendKey(e.key.keysym.sym, KeyPhase::Down);
        break;
      case SDL_KEYUP:
        sendKey(e.key.keysym.sym, KeyPhase::Up);
        break;
      case SDL_TEXTINPUT:
        dispatchTextInput(e.text.text, false);
        break;
      case SDL_TEXTEDITING:
        dispatchTextInput(e.edit.text, true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        suspend();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        resume();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) suspend();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) resume();
        break;
      default:
        break;
    }
  }
}

void updateRunClock() {
  if (!gRunClock) return;
  gRunClock->setMs(gClockStartMs + gClockJumpMs + frameCount() * 1000 / fps());
}

void runScriptEvents() {
  auto& events = detail::scriptEvents();
  const int64_t frame = frameCount();
  while (gScriptPos < events.size() && events[gScriptPos].frame < frame) ++gScriptPos;  // past frames never run
  while (gScriptPos < events.size() && events[gScriptPos].frame == frame) {
    const ScriptEvent ev = events[gScriptPos++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Tap:
        dispatchTouch(TouchPhase::Began, ev.x, ev.y, 0);
        dispatchTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Down:
        dispatchTouch(TouchPhase::Began, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Move:
        dispatchTouch(TouchPhase::Moved, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Up:
        dispatchTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Key: {
        const Key k = ev.arg == "back" ? Key::Back : ev.arg == "volumeup" ? Key::VolumeUp : Key::VolumeDown;
        const char* name = ev.arg == "back" ? "back" : ev.arg == "volumeup" ? "volumeUp" : "volumeDown";
        dispatchKey(keyEvent(k, KeyPhase::Down, name));
        dispatchKey(keyEvent(k, KeyPhase::Up, name));
        break;
      }
      case ScriptEvent::Kind::Suspend:
        suspend();
        break;
      case ScriptEvent::Kind::Resume:
        resume();
        break;
      case ScriptEvent::Kind::Clock:
        if (!gRunClock) {
          // A windowed run on the real clock: from here on the clock is ours.
          gClockStartMs = clock().nowMs() - frameCount() * 1000 / fps();
          gRunClock = std::make_shared<FakeClock>(clock().nowMs());
          setClock(gRunClock);
        }
        gClockJumpMs += static_cast<int64_t>(ev.seconds * 1000.0 + 0.5);
        updateRunClock();
        break;
      case ScriptEvent::Kind::Screenshot:
        gShotsThisFrame.push_back(ev.arg);
        break;
      case ScriptEvent::Kind::Quit:
        requestQuit(0);
        break;
    }
  }
}

std::vector<physics::World*> gWorldScratch;

void stepWorlds() {
  gWorldScratch.assign(physics::worlds().begin(), physics::worlds().end());
  const float dt = 1.0f / static_cast<float>(fps());
  for (physics::World* w : gWorldScratch) {
    // A world may be destroyed by an earlier world's contact handling.
    const auto& live = physics::worlds();
    if (std::find(live.begin(), live.end(), w) == live.end()) continue;
    if (w->isRunning()) w->step(dt);
  }
}

void runLogic() {
  audio::pumpEvents();
  advanceTimers();
  dispatchFrameListeners();
  stepWorlds();
  advanceTweens();
  advanceSprites();
  for (size_t i = 0; i < gHooks.size(); ++i) {
    std::shared_ptr<FrameHook> h = gHooks[i];  // a hook may add hooks
    if (*h) (*h)();
  }
}

void endFrame() {
  if (SceneManager::hasPending() && !gOptions.report.empty()) {
    const auto t0 = std::chrono::steady_clock::now();
    SceneManager::processPending();
    gSceneUs.add(microsSince(t0));
  } else {
    SceneManager::processPending();
  }
  advanceClock();
  updateRunClock();
}

nlohmann::json percentiles(const FrameTimeHistogram& h) {
  nlohmann::json j;
  j["p50"] = h.percentile(0.5);
  j["p99"] = h.percentile(0.99);
  j["max"] = h.max();
  return j;
}

// What a run or a test leaves behind: the scene, the stage, timers, tweens,
// listeners and hooks.
void clearGameState() {
  SceneManager::reset();
  for (auto* root : {&stage(), &systemOverlay()}) {
    while (root->numChildren() > 0) root->child(root->numChildren() - 1)->removeSelf();
  }
  resetTime();
  resetInput();
  gHooks.clear();
}

void applyPlatform(const std::string& name) {
  setPlatform(name == "android" ? PlatformKind::Android : name == "ios" ? PlatformKind::IOS : PlatformKind::Desktop);
}

}  // namespace

const Options& options() {
  return gOptions;
}

bool init(const Options& opt) {
  gOptions = opt;
  gQuit = false;
  gQuitCode = 0;
  applyPlatform(opt.platform);
  if (!opt.dataDir.empty()) setDocumentsDir(opt.dataDir);
  if (!opt.tempDir.empty()) setTempDir(opt.tempDir);

  // The display configuration comes first of all.
  setFps(frameRateFromFile(documentsPath("fps.txt")));
  resetTime();

  if (opt.seed)
    seedRandom(*opt.seed);
  else
    seedRandom(static_cast<uint64_t>(std::time(nullptr)));

  if (opt.headless || opt.clock) {
    gClockStartMs = opt.clock ? *parseLocalTime(*opt.clock) * 1000 : clock().nowMs();
    gClockJumpMs = 0;
    gRunClock = std::make_shared<FakeClock>(gClockStartMs);
    setClock(gRunClock);
  }

  if (!opt.headless) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(opt.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pedalrush: SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  gSdlStarted = true;
  IMG_Init(IMG_INIT_PNG);
  if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "pedalrush: TTF_Init: %s\n", TTF_GetError());
  if (!render::init(opt.headless)) return false;
  gAudioStarted = audio::init(opt.headless);
  physics::setDebugDraw(opt.debugPhysics);
  SceneManager::sceneLayer();  // first on the stage, below every later layer
  if (!opt.headless) SDL_StartTextInput();

  gScriptPos = 0;
  gFinalShotDone = false;
  gUpdateUs.clear();
  gDrawUs.clear();
  gSceneUs.clear();
  gFirstFrames = nlohmann::json::object();
  return true;
}

void shutdown() {
  clearGameState();
  render::shutdown();
  if (gAudioStarted) audio::shutdown();
  gAudioStarted = false;
  fonts::closeAll();
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  if (gSdlStarted) SDL_Quit();
  gSdlStarted = false;
}

void requestQuit(int code) {
  gQuit = true;
  gQuitCode = code;
}

void runFrame() {
  const auto t0 = std::chrono::steady_clock::now();
  pollSdlEvents();
  runScriptEvents();
  runLogic();
  // Timed only for a report.
  const bool sample = !gOptions.report.empty();
  if (sample) gUpdateUs.add(microsSince(t0));

  const bool lastFrame = gOptions.frames && frameCount() + 1 >= *gOptions.frames;
  const bool wantShot = !gShotsThisFrame.empty() || (lastFrame && !gOptions.screenshot.empty());
  const bool draw = !render::isHeadless() || gOptions.draw || wantShot;
  if (draw && render::isOpen()) {
    const auto t1 = std::chrono::steady_clock::now();
    render::drawFrame();
    render::present();
    const int64_t drawUs = microsSince(t1);
    if (sample) gDrawUs.add(drawUs);
    const std::string& scene = SceneManager::currentName();
    if (sample && !scene.empty() && !gFirstFrames.contains(scene)) {
      gFirstFrames[scene] = {{"at_us", microsSince(gProcessStart)},
                             {"draw_us", drawUs},
                             {"rss_kb", statusKb("VmRSS:")},
                             {"peak_rss_kb", statusKb("VmHWM:")}};
    }
  }
  if (lastFrame && !gOptions.screenshot.empty()) gShotsThisFrame.push_back(gOptions.screenshot);
  for (const auto& path : gShotsThisFrame) {
    if (!render::saveDrawn(path)) std::fprintf(stderr, "pedalrush: cannot write screenshot %s\n", path.c_str());
    if (path == gOptions.screenshot) gFinalShotDone = true;
  }
  gShotsThisFrame.clear();
  endFrame();
}

int run() {
  const double frameSeconds = 1.0 / fps();
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t next = SDL_GetPerformanceCounter();
  while (!gQuit && !exitRequested()) {
    if (gOptions.frames && frameCount() >= *gOptions.frames) break;
    runFrame();
    if (!render::isHeadless()) {
      // Hold the frame rate; after a long stall, start counting afresh.
      next += static_cast<uint64_t>(frameSeconds * static_cast<double>(freq));
      const uint64_t nowC = SDL_GetPerformanceCounter();
      if (next > nowC) {
        SDL_Delay(static_cast<Uint32>((next - nowC) * 1000 / freq));
      } else if (nowC - next > freq / 4) {
        next = nowC;
      }
    }
  }
  // Ended some other way than by --frames: the frame as it stands now.
  if (!gOptions.screenshot.empty() && !gFinalShotDone && !saveScreenshot(gOptions.screenshot)) {
    std::fprintf(stderr, "pedalrush: cannot write screenshot %s\n", gOptions.screenshot.c_str());
  }
  if (!gOptions.report.empty()) {
    std::ofstream out(gOptions.report);
    out << buildReport().dump(2) << "\n";
    if (!out) std::fprintf(stderr, "pedalrush: cannot write report %s\n", gOptions.report.c_str());
  }
  return exitRequested() ? exitCode() : gQuitCode;
}

void runLogicFrame() {
  runLogic();
  endFrame();
}

void initForTests(int f, const std::string& root) {
  resetForTests();
  if (!root.empty()) {
    setAssetRoot(root);
  } else if (const char* env = std::getenv("PEDALRUSH_ASSET_ROOT"); env && *env) {
    setAssetRoot(env);
  }
  setFps(f == 30 ? 30 : 60);
  resetTime();
  setFps(f == 30 ? 30 : 60);
  seedRandom(1);
  setClock(std::make_shared<FakeClock>(makeLocalTime(2026, 1, 5, 12, 0, 0) * 1000));
  setPlatform(PlatformKind::Desktop);
  if (!TTF_WasInit()) TTF_Init();
  gTestDir = (std::filesystem::temp_directory_path() /
              ("pedalrush-test-" + std::to_string(::getpid()) + "-" + std::to_string(++gTestDirCount)))
                 .string();
  std::filesystem::remove_all(gTestDir);
  setDocumentsDir(gTestDir + "/documents");
  setTempDir(gTestDir + "/tmp");
  SceneManager::sceneLayer();
}

void resetForTests() {
  clearGameState();
  gSections.clear();
  gQuit = false;
  gQuitCode = 0;
  gSuspended = false;
  gScriptPos = 0;
  gShotsThisFrame.clear();
  gFinalShotDone = false;
  gRunClock.reset();
  clearExitRequest();
  fonts::closeAll();
  while (TTF_WasInit() > 0) TTF_Quit();
  physics::setDebugDraw(false);
  if (!gTestDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(gTestDir, ec);
    gTestDir.clear();
  }
}

bool saveScreenshot(const std::string& path) {
  return render::savePng(path);
}

bool captureScreen(const std::string& fileName) {
  return render::savePng(tempPath(fileName));
}

void setReportSection(const std::string& key, std::function<nlohmann::json()> fn) {
  for (auto& s : gSections)
    if (s.first == key) {
      s.second = std::move(fn);
      return;
    }
  gSections.emplace_back(key, std::move(fn));
}

nlohmann::json buildReport() {
  nlohmann::json j;
  j["frames"] = frameCount();
  j["fps"] = fps();
  j["update_us"] = percentiles(gUpdateUs);
  j["draw_us"] = percentiles(gDrawUs);
  j["scene_us"] = percentiles(gSceneUs);
  j["first_frames"] = gFirstFrames;
  j["scene_changes"] = gSceneUs.count();
  for (const auto& [key, fn] : gSections)
    if (fn) j[key] = fn();
  return j;
}

void addPostFrameHook(FrameHook fn) {
  gHooks.push_back(std::make_shared<FrameHook>(std::move(fn)));
}

}  // namespace engine
