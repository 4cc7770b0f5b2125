// The frame loop: start-up and shutdown of the platform, one frame in the
// fixed order, away and back, and the loop itself. The runner's harness
// around it (script, replay, recorder feed, wall clock, report) lives in
// engine/runner/, in one Runner object this file owns.
#include "engine/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Input.h"
#include "engine/LateAssets.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Platform.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"
#include "engine/runner/InputFeed.h"
#include "engine/runner/OwnedFolder.h"
#include "engine/runner/Replay.h"
#include "engine/runner/Runner.h"

namespace engine {
namespace {

using runner::feedKey;
using runner::feedText;
using runner::feedTouch;
using runner::keyEvent;
using runner::microsSince;
using runner::pressKey;
using runner::recordMark;

runner::Runner gRunner;
bool gQuit = false;
int gQuitCode = 0;
bool gSdlStarted = false, gAudioStarted = false;
bool gSuspended = false;
// Passes of the frame loop. Logic time stands still while the game is away,
// but the runner's own count goes on: scripts, --frames and the headless wall
// clock follow it, so away time passes on the clock as it does on a phone.
int64_t gTick = 0;
// Channels that were sounding when the game went away, sounding again on return.
std::vector<int> gHeldChannels;

std::vector<std::shared_ptr<FrameHook>> gHooks;
FrameHook gInputHook;
std::function<void()> gFrameSink;
int64_t gDriverThisFrame = 0;
int64_t gDriverCpuThisFrame = 0;
int64_t gDriverWorkThisFrame = 0;

// Folders made by initForTests, removed by resetForTests.
std::string gTestDir;
int gTestDirCount = 0;

void sendKey(SDL_Keycode code, KeyPhase phase) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      feedKey(keyEvent(Key::Back, phase, "back"));
      break;
    // Still the back key for the game; a text field being edited deletes with it.
    case SDLK_BACKSPACE:
      feedKey(keyEvent(Key::Back, phase, "backspace"));
      break;
    case SDLK_VOLUMEUP:
      feedKey(keyEvent(Key::VolumeUp, phase, "volumeUp"));
      break;
    case SDLK_VOLUMEDOWN:
      feedKey(keyEvent(Key::VolumeDown, phase, "volumeDown"));
      break;
    case SDLK_SPACE:
      feedKey(keyEvent(Key::Space, phase, "space"));
      break;
    case SDLK_UP:
      feedKey(keyEvent(Key::Up, phase, "up"));
      break;
    case SDLK_DOWN:
      feedKey(keyEvent(Key::Down, phase, "down"));
      break;
    case SDLK_LEFT:
      feedKey(keyEvent(Key::Left, phase, "left"));
      break;
    case SDLK_RIGHT:
      feedKey(keyEvent(Key::Right, phase, "right"));
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      feedKey(keyEvent(Key::Enter, phase, "enter"));
      break;
    // The keyboard's pause keys; P also resumes (the game tells them apart by name).
    case SDLK_PAUSE:
      feedKey(keyEvent(Key::Pause, phase, "pause"));
      break;
    case SDLK_p:
      feedKey(keyEvent(Key::Pause, phase, "p"));
      break;
    default:
      feedKey(keyEvent(Key::Other, phase, SDL_GetKeyName(code)));
      break;
  }
}

// The mouse press in progress, so losing the window can cancel it (the
// button-up may never arrive).
bool gMouseDown = false;
float gMouseX = 0, gMouseY = 0;

void holdSounds() {
  gHeldChannels.clear();
  for (int c = 0; c < audio::channelCount(); ++c) {
    if (audio::isPlaying(c) && !audio::isPaused(c)) {
      audio::pause(c);
      gHeldChannels.push_back(c);
    }
  }
}

void releaseSounds() {
  for (int c : gHeldChannels) audio::resume(c);
  gHeldChannels.clear();
}

void goAway() {
  if (gSuspended) return;
  gSuspended = true;
  recordMark(ReplayEvent::Kind::Suspend);
  if (gMouseDown) {
    gMouseDown = false;
    dispatchTouch(TouchPhase::Cancelled, gMouseX, gMouseY, 0);
  }
  dispatchSystem(SystemEventType::Suspend);
  holdSounds();
  // Away, the game may be ended without a word: what it saved is on disk first.
  flushBackgroundWrites();
}

void comeBack() {
  if (!gSuspended) return;
  gSuspended = false;
  recordMark(ReplayEvent::Kind::Resume);
  // Sounds first, so the game's own resume (the race's pause) can silence them.
  releaseSounds();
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
          const Vec2 p = render::outputToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          gMouseX = p.x;
          gMouseY = p.y;
          feedTouch(TouchPhase::Began, gMouseX, gMouseY, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (gMouseDown && e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
          const Vec2 p = render::outputToLogical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          gMouseX = p.x;
          gMouseY = p.y;
          feedTouch(TouchPhase::Moved, gMouseX, gMouseY, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (gMouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          gMouseDown = false;
          const Vec2 p = render::outputToLogical(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          feedTouch(TouchPhase::Ended, p.x, p.y, 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vec2 p = render::normalizedToLogical(e.tfinger.x, e.tfinger.y);
        const TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                              : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                       : TouchPhase::Moved;
        feedTouch(ph, p.x, p.y, fingerTouchId(e.tfinger.fingerId));
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
          if (!e.key.repeat) toggleFullscreen();
          break;
        }
        if (!e.key.repeat) sendKey(e.key.keysym.sym, KeyPhase::Down);
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
          break;
        sendKey(e.key.keysym.sym, KeyPhase::Up);
        break;
      case SDL_TEXTINPUT:
        feedText(e.text.text, false);
        break;
      case SDL_TEXTEDITING:
        feedText(e.edit.text, true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        goAway();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        comeBack();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN)
          goAway();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) comeBack();
        break;
      default:
        gamepad::handleEvent(e);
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
  gDriverThisFrame = 0;
  gDriverCpuThisFrame = 0;
  gDriverWorkThisFrame = 0;
  if (gInputHook) {
    const FrameHook hook = gInputHook;  // it may replace itself
    hook();
  }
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
  // Pictures asked for a frame that drew nothing (headless) are drawn now.
  render::serveCaptures();
  if (!gSuspended) {
    if (SceneManager::hasPending() && !gRunner.options.report.empty()) {
      const auto t0 = std::chrono::steady_clock::now();
      SceneManager::processPending();
      gRunner.report.scene.add(microsSince(t0));
    } else {
      SceneManager::processPending();
    }
    advanceClock();
  }
  ++gTick;
  gRunner.clock.afterFrame(gTick);
  // A save that failed or worked again on the background writer is told here,
  // on the game thread.
  deliverDocumentsWriteNews();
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
  gInputHook = nullptr;
}

void applyPlatform(const std::string& name) {
  setPlatform(name == "android" ? PlatformKind::Android : name == "ios" ? PlatformKind::IOS : PlatformKind::Desktop);
}

}  // namespace

const Options& options() {
  return gRunner.options;
}

void suspend() {
  goAway();
}
void resume() {
  comeBack();
}
bool isSuspended() {
  return gSuspended;
}
int64_t runnerFrames() {
  return gTick;
}

void playReplay(const Replay& r) {
  gRunner.replay.set(r);
}

bool init(const Options& opt) {
  gRunner.options = opt;
  gRunner.script.load(opt.script);
  gQuit = false;
  gQuitCode = 0;
  applyPlatform(opt.platform);
  setRestartsInPlace(restartsInPlaceFor(opt));
#ifndef __EMSCRIPTEN__
  // A binary copied away from its pictures, sounds and font would only stop
  // at the first picture drawn: say where the files were looked for. (The
  // browser's files arrive in packages of their own.)
  {
    std::error_code ec;
    const std::filesystem::path root(assetRoot());
    if (!std::filesystem::is_regular_file(fonts::fontPath(), ec) ||
        !std::filesystem::is_directory(root / "images", ec)) {
      std::fprintf(stderr,
                   "pedalrush: the game's files are not in %s (fonts/, images/, audios/): start the game from its "
                   "build or install folder, or set PEDALRUSH_ASSET_ROOT\n",
                   root.string().c_str());
      return false;
    }
  }
#endif
  if (!opt.dataDir.empty()) setDocumentsDir(opt.dataDir);
  if (!opt.tempDir.empty()) setTempDir(opt.tempDir);
  // Replay folders of processes killed mid-replay go when the next replay
  // makes its own (as a verified ride does): the shared temporary folder is
  // not listed by every start.
  if (gRunner.replay.active() && opt.dataDir.empty())
    runner::sweepDeadOwnedFolders(std::filesystem::temp_directory_path().string(), runner::kReplayFolderPrefix);
  if (!gRunner.replay.prepareDocuments(opt.dataDir, opt.tempDir)) return false;
  const bool replaying = gRunner.replay.active();

  // The display configuration comes first of all.
  setFps(replaying ? gRunner.replay.replay().fps : frameRateFromFile(documentsPath("fps.txt")));
  resetTime();

  // Always a known seed, so the run can be recorded.
  if (!gRunner.options.seed) gRunner.options.seed = static_cast<uint64_t>(std::time(nullptr));
  seedRandom(*gRunner.options.seed);

  using Mode = runner::RunClock::Mode;
  if (replaying) {
    gRunner.clock.start(Mode::Replay, 0, &gRunner.replay.replay().clock);
  } else if (opt.headless || opt.clock) {
    gRunner.clock.start(Mode::Headless, opt.clock ? *parseLocalTime(*opt.clock) * 1000 : clock().nowMs(), nullptr);
  } else {
    gRunner.clock.start(Mode::Real, 0, nullptr);
  }

  // Everything from here on can be played again.
  Replay header;
  header.game = gameVersion();
  header.fps = fps();
  header.seed = *gRunner.options.seed;
  header.platform = opt.platform;
  header.autoplay = opt.autoplay;
  header.scene = opt.scene;
  header.documents = snapshotFolder(documentsDir());
  recorder::start(header);

  if (!opt.headless) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(opt.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pedalrush: SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  gSdlStarted = true;
  IMG_Init(IMG_INIT_PNG);
  if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "pedalrush: TTF_Init: %s\n", TTF_GetError());
  if (!render::init(opt.headless, opt.windowWidth, opt.windowHeight)) return false;
  if (!opt.headless) {
    const DesktopSettings ds = loadDesktopSettings(desktopSettingsPath());
    if (opt.fullscreen.value_or(ds.fullscreen)) render::setFullscreen(true);
    gamepad::init();
  }
  {
    // The shape the run is played in (fullscreen included), so a replay
    // puts the edge-kept buttons where they were.
    int w = 0, h = 0;
    render::windowSize(w, h);
    recorder::setWindow(w, h);
  }
  gAudioStarted = audio::init(opt.headless);
  physics::setDebugDraw(opt.debugPhysics);
  // FILE,FROM-TO adds every body of those steps.
  if (!opt.tracePhysics.empty()) {
    std::string file = opt.tracePhysics;
    long long from = -1, to = -1;
    if (size_t comma = file.rfind(','); comma != std::string::npos) {
      std::sscanf(file.c_str() + comma + 1, "%lld-%lld", &from, &to);
      file.resize(comma);
    }
    physics::traceSteps(file, from, to);
  }
  SceneManager::sceneLayer();  // first on the stage, below every later layer
  if (!opt.headless) SDL_StartTextInput();

  gamepad::setKeySink(feedKey);
  gTick = 0;
  gSuspended = false;
  gRunner.finalShotDone = false;
  gRunner.outputFailed = false;
  gRunner.report.clearTimes();
  return true;
}

void shutdown() {
  clearGameState();
  flushBackgroundWrites();
  gamepad::shutdown();
  render::shutdown();
  if (gAudioStarted) audio::shutdown();
  gAudioStarted = false;
  fonts::closeAll();
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  if (gSdlStarted) SDL_Quit();
  gSdlStarted = false;
  recorder::stop();
  gRunner.replay.removeDocuments();
}

void endHeadlessProcess(int code) {
#if defined(__SANITIZE_ADDRESS__)
  (void)code;
#else
  clearGameState();
  flushBackgroundWrites();
  recorder::stop();
  gRunner.replay.removeDocuments();
  std::fflush(nullptr);
  std::_Exit(code);
#endif
}

namespace {
// Away with nothing that counts frames (no script lines left, no --frames,
// no replay), the loop may sleep a good while: only the window's return wakes it.
int awayWaitMs(Uint32 frameMs) {
  const bool counted = gRunner.options.frames || gRunner.replay.active() || gRunner.script.hasMore();
  return counted ? static_cast<int>(frameMs) : 250;
}
}  // namespace

void toggleFullscreen() {
  if (render::isHeadless() || !render::isOpen()) return;
  const bool on = !render::isFullscreen();
  if (!render::setFullscreen(on)) {
    std::fprintf(stderr, "pedalrush: cannot switch fullscreen: %s\n", SDL_GetError());
    return;
  }
  DesktopSettings ds = loadDesktopSettings(desktopSettingsPath());
  ds.fullscreen = on;
  if (!saveDesktopSettings(desktopSettingsPath(), ds))
    std::fprintf(stderr, "pedalrush: cannot write %s\n", desktopSettingsPath().c_str());
}

void requestQuit(int code) {
  gQuit = true;
  gQuitCode = code;
}

namespace detail {

void stepFrame(bool present) {
  // The CPU clock is a system call: read outside the wall time measured.
  const int64_t cpu0 = gRunner.options.report.empty() ? 0 : threadCpuMicros();
  const auto t0 = std::chrono::steady_clock::now();
  // The wall clock as this runner frame begins, as recorded or played back.
  gRunner.clock.beginFrame(gTick);
  recorder::frame(gTick, clock().nowMs());
  pollSdlEvents();
  // A window resized, or the page's insets changed: the edges move first.
  updateScreenFit();
  gRunner.script.run(gTick, gRunner.clock, gRunner.shotsThisFrame);
  gRunner.replay.run(gTick, gRunner.clock);
  // Away, nothing runs: no timers, no listeners, no physics, no logic time.
  if (!gSuspended) runLogic();
  const Options& opt = gRunner.options;
  // Timed only for a report.
  const bool sample = !opt.report.empty();
  if (sample) {
    const int64_t wallUs = microsSince(t0);
    gRunner.report.addUpdate(std::max<int64_t>(0, wallUs - gDriverThisFrame), gDriverThisFrame,
                             std::max<int64_t>(0, threadCpuMicros() - cpu0 - gDriverCpuThisFrame), gDriverCpuThisFrame);
    if (gDriverWorkThisFrame > 0) gRunner.report.driverWork.add(gDriverWorkThisFrame);
  }

  const bool lastFrame = opt.frames && gTick + 1 >= *opt.frames;
  const bool wantShot = !gRunner.shotsThisFrame.empty() || (lastFrame && !opt.screenshot.empty());
  // A window away from the player shows what it showed when it left.
  const bool draw = (!render::isHeadless() && present && !gSuspended) || opt.draw || wantShot;
  if (draw && render::isOpen()) {
    const auto t1 = std::chrono::steady_clock::now();
    render::drawFrame();
    render::present();
    const int64_t drawUs = microsSince(t1);
    if (sample) {
      gRunner.report.draw.add(drawUs);
      gRunner.report.firstFrame(SceneManager::currentName(), drawUs);
    }
  }
  if (lastFrame && !opt.screenshot.empty()) gRunner.shotsThisFrame.push_back(opt.screenshot);
  gRunner.takeShots();
  if (gFrameSink) gFrameSink();
  endFrame();
}

bool loopDone() {
  if (gQuit || exitRequested()) return true;
  if (gRunner.options.frames && gTick >= *gRunner.options.frames) return true;
  // A recording that ended by a closed window ends where it ended.
  return gRunner.replay.active() && gTick >= gRunner.replay.replay().length;
}

int finishRun() {
  gRunner.report.markFramesEnd();
  physics::traceSteps("");  // written out whole, for a page that reads it next
  flushBackgroundWrites();
  return gRunner.finish(exitRequested() ? exitCode() : gQuitCode);
}

}  // namespace detail

void runFrame() {
  detail::stepFrame(true);
}

void typeText(const std::string& text, int deletes) {
  for (int i = 0; i < deletes; ++i) pressKey(Key::Back, "backspace");
  if (!text.empty()) feedText(text, false);
}

void submitText() {
  pressKey(Key::Enter, "enter");
}

void pressBackKey() {
  pressKey(Key::Back, "back");
}

int run() {
#ifdef __EMSCRIPTEN__
  detail::runInBrowser();  // never returns
#endif
  const double frameSeconds = 1.0 / fps();
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t next = SDL_GetPerformanceCounter();
  while (!detail::loopDone()) {
    runFrame();
    if (!render::isHeadless()) {
      // Hold the frame rate; after a long stall, start counting afresh.
      next += static_cast<uint64_t>(frameSeconds * static_cast<double>(freq));
      const uint64_t nowC = SDL_GetPerformanceCounter();
      if (next > nowC) {
        const auto ms = static_cast<Uint32>((next - nowC) * 1000 / freq);
        // Away, the loop sleeps until the window comes back (or a frame's
        // time has passed, for a script's next line).
        if (gSuspended)
          SDL_WaitEventTimeout(nullptr, awayWaitMs(ms));
        else
          SDL_Delay(ms);
      } else if (nowC - next > freq / 4) {
        next = nowC;
      }
    }
  }
  return detail::finishRun();
}

void runLogicFrame() {
  runLogic();
  endFrame();
}

void addDriverMicros(int64_t micros, int64_t cpuMicros) {
  gDriverThisFrame += micros;
  gDriverCpuThisFrame += cpuMicros;
}

int64_t driverCpuMicrosThisFrame() {
  return gDriverCpuThisFrame;
}

bool framesTimed() {
  return !gRunner.options.report.empty();
}

int64_t threadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t driverMicrosThisFrame() {
  return gDriverThisFrame;
}

void addDriverWork(int64_t units) {
  gDriverWorkThisFrame += units;
}

int64_t driverWorkThisFrame() {
  return gDriverWorkThisFrame;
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
  flushBackgroundWrites();
  gRunner.report.clearSections();
  gQuit = false;
  gQuitCode = 0;
  gSuspended = false;
  gHeldChannels.clear();
  gTick = 0;
  gRunner.script.reset();
  gRunner.shotsThisFrame.clear();
  gRunner.finalShotDone = false;
  gRunner.outputFailed = false;
  gRunner.clock.reset();
  gRunner.replay.reset();
  recorder::stop();
  clearExitRequest();
  setRestartsInPlace(false);
  fonts::closeAll();
  while (TTF_WasInit() > 0) TTF_Quit();
  physics::setDebugDraw(false);
  resetScreenFitForTests();
  resetHapticsForTests();
  lateAssetsArrived();
  notifications::resetForTests();
  while (takeStorageNotice() != StorageNotice::None) {
  }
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
  gRunner.report.setSection(key, std::move(fn));
}

nlohmann::json buildReport() {
  return gRunner.report.build(gTick);
}

void setFrameSink(std::function<void()> fn) {
  gFrameSink = std::move(fn);
}

void setInputHook(FrameHook fn) {
  gInputHook = std::move(fn);
}

void addPostFrameHook(FrameHook fn) {
  gHooks.push_back(std::make_shared<FrameHook>(std::move(fn)));
}

}  // namespace engine
