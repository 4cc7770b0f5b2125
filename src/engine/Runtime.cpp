#include "engine/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "engine/BackgroundWrites.h"
#include "engine/DesktopSettings.h"
#include "engine/Fonts.h"
#include "engine/FrameTimeHistogram.h"
#include "engine/Gamepad.h"
#include "engine/Haptics.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/ScreenFit.h"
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
// Passes of the frame loop. Logic time stands still while the game is away,
// but the runner's own count goes on: scripts, --frames and the headless wall
// clock follow it, so away time passes on the clock as it does on a phone.
int64_t gTick = 0;
// Channels that were sounding when the game went away, sounding again on return.
std::vector<int> gHeldChannels;

std::vector<std::shared_ptr<FrameHook>> gHooks;
FrameHook gInputHook;
std::function<void()> gFrameSink;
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
FrameTimeHistogram gDriverUs;
int64_t gDriverThisFrame = 0;
// Update times minute by minute of game time, so a long run shows where
// along the way a frame got dear (p99 and max of each minute).
FrameTimeHistogram gMinuteUs;
int64_t gUpdateTotalUs = 0, gDriverTotalUs = 0;
nlohmann::json gMinutes = nlohmann::json::array();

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

// The replay being played, and where it stands.
std::optional<Replay> gReplay;
size_t gReplayPos = 0;
int64_t gReplayClockMs = 0;
// A windowed run reads the real clock, held still within a frame so a replay
// can give the game the very same readings.
bool gRealClock = false;
// Set by --replay without --data-dir: a folder of our own, removed at shutdown.
std::string gReplayDataDir;

// Every input goes through these, so the recorder sees it as the game does.
void feedTouch(TouchPhase phase, float x, float y, int id) {
  ReplayEvent e;
  e.frame = gTick;
  e.kind = ReplayEvent::Kind::Touch;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.id = id;
  recorder::add(e);
  dispatchTouch(phase, x, y, id);
}

void feedKey(const KeyEvent& k) {
  ReplayEvent e;
  e.frame = gTick;
  e.kind = ReplayEvent::Kind::Key;
  e.key = k.key;
  e.keyPhase = k.phase;
  e.text = k.name;
  recorder::add(e);
  dispatchKey(k);
}

void feedText(const std::string& text, bool editing) {
  ReplayEvent e;
  e.frame = gTick;
  e.kind = ReplayEvent::Kind::Text;
  e.text = text;
  e.editing = editing;
  recorder::add(e);
  dispatchTextInput(text, editing);
}

void pressKey(Key key, const char* name) {
  for (KeyPhase phase : {KeyPhase::Down, KeyPhase::Up}) {
    KeyEvent k;
    k.key = key;
    k.phase = phase;
    k.name = name;
    feedKey(k);
  }
}

void recordMark(ReplayEvent::Kind kind, int64_t ms = 0) {
  ReplayEvent e;
  e.frame = gTick;
  e.kind = kind;
  e.ms = ms;
  recorder::add(e);
}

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

void updateRunClock() {
  if (!gRunClock || gReplay) return;
  if (gRealClock) {
    using namespace std::chrono;
    gRunClock->setMs(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + gClockJumpMs);
    return;
  }
  gRunClock->setMs(gClockStartMs + gClockJumpMs + gTick * 1000 / fps());
}

// The wall clock as this runner frame begins, as recorded or played back.
void beginFrameClock() {
  if (gReplay && gRunClock) {
    const auto i = static_cast<size_t>(gTick);
    if (i == 0)
      gReplayClockMs = gReplay->clock.empty() ? 0 : gReplay->clock[0];
    else
      gReplayClockMs += i < gReplay->clock.size() ? gReplay->clock[i] : 1000 / fps();
    gRunClock->setMs(gReplayClockMs);
  } else if (gRealClock) {
    updateRunClock();
  }
  recorder::frame(gTick, clock().nowMs());
}

void jumpClock(int64_t ms) {
  recordMark(ReplayEvent::Kind::Clock, ms);
  if (gReplay) {
    // Only until the frame ends: the next frame's recorded clock has it in.
    gRunClock->setMs(gRunClock->nowMs() + ms);
    return;
  }
  gClockJumpMs += ms;
  updateRunClock();
}

// The replay's inputs of this runner frame, fed as they first came.
void runReplayEvents() {
  if (!gReplay) return;
  const auto& events = gReplay->events;
  while (gReplayPos < events.size() && events[gReplayPos].frame == gTick) {
    const ReplayEvent e = events[gReplayPos++];
    switch (e.kind) {
      case ReplayEvent::Kind::Touch:
        feedTouch(e.phase, e.x, e.y, e.id);
        break;
      case ReplayEvent::Kind::Key:
        feedKey(keyEvent(e.key, e.keyPhase, e.text.c_str()));
        break;
      case ReplayEvent::Kind::Text:
        feedText(e.text, e.editing);
        break;
      case ReplayEvent::Kind::Suspend:
        goAway();
        break;
      case ReplayEvent::Kind::Resume:
        comeBack();
        break;
      case ReplayEvent::Kind::Clock:
        jumpClock(e.ms);
        break;
    }
  }
}

// A script's key names, as the keyboard or a gamepad would send them.
KeyEvent scriptKey(const std::string& a) {
  static const std::pair<const char*, std::pair<Key, const char*>> kNames[] = {
      {"back", {Key::Back, "back"}},
      {"volumeup", {Key::VolumeUp, "volumeUp"}},
      {"volumedown", {Key::VolumeDown, "volumeDown"}},
      {"space", {Key::Space, "space"}},
      {"up", {Key::Up, "up"}},
      {"down", {Key::Down, "down"}},
      {"left", {Key::Left, "left"}},
      {"right", {Key::Right, "right"}},
      {"enter", {Key::Enter, "enter"}},
      {"pause", {Key::Pause, "start"}},
      {"dpup", {Key::Up, "dpup"}},
      {"dpdown", {Key::Down, "dpdown"}},
      {"dpleft", {Key::Left, "dpleft"}},
      {"dpright", {Key::Right, "dpright"}},
  };
  for (const auto& [n, k] : kNames)
    if (a == n) return keyEvent(k.first, KeyPhase::Down, k.second);
  return keyEvent(Key::Other, KeyPhase::Down, "");
}

void runScriptEvents() {
  auto& events = detail::scriptEvents();
  const int64_t frame = gTick;
  while (gScriptPos < events.size() && events[gScriptPos].frame < frame) ++gScriptPos;  // past frames never run
  while (gScriptPos < events.size() && events[gScriptPos].frame == frame) {
    const ScriptEvent ev = events[gScriptPos++];
    switch (ev.kind) {
      case ScriptEvent::Kind::Tap:
        feedTouch(TouchPhase::Began, ev.x, ev.y, 0);
        feedTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Down:
        feedTouch(TouchPhase::Began, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Move:
        feedTouch(TouchPhase::Moved, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Up:
        feedTouch(TouchPhase::Ended, ev.x, ev.y, 0);
        break;
      case ScriptEvent::Kind::Key: {
        const KeyEvent k = scriptKey(ev.arg);
        feedKey(keyEvent(k.key, KeyPhase::Down, k.name.c_str()));
        feedKey(keyEvent(k.key, KeyPhase::Up, k.name.c_str()));
        break;
      }
      case ScriptEvent::Kind::Suspend:
        goAway();
        break;
      case ScriptEvent::Kind::Resume:
        comeBack();
        break;
      case ScriptEvent::Kind::Clock:
        jumpClock(static_cast<int64_t>(ev.seconds * 1000.0 + 0.5));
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
  gDriverThisFrame = 0;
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
    if (SceneManager::hasPending() && !gOptions.report.empty()) {
      const auto t0 = std::chrono::steady_clock::now();
      SceneManager::processPending();
      gSceneUs.add(microsSince(t0));
    } else {
      SceneManager::processPending();
    }
    advanceClock();
  }
  ++gTick;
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
  gInputHook = nullptr;
}

void applyPlatform(const std::string& name) {
  setPlatform(name == "android" ? PlatformKind::Android : name == "ios" ? PlatformKind::IOS : PlatformKind::Desktop);
}

}  // namespace

const Options& options() {
  return gOptions;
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
  gReplay = r;
  gReplayPos = 0;
}

bool init(const Options& opt) {
  gOptions = opt;
  gQuit = false;
  gQuitCode = 0;
  applyPlatform(opt.platform);
  if (!opt.dataDir.empty()) setDocumentsDir(opt.dataDir);
  if (!opt.tempDir.empty()) setTempDir(opt.tempDir);
  if (gReplay) {
    // The replay's own documents, never over the player's save.
    if (opt.dataDir.empty()) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "pedalrush-replay-XXXXXX").string();
      if (!::mkdtemp(tmpl.data())) {
        std::fprintf(stderr, "pedalrush: cannot make a folder for the replay\n");
        return false;
      }
      gReplayDataDir = tmpl;
      setDocumentsDir(gReplayDataDir);
      if (opt.tempDir.empty()) setTempDir(gReplayDataDir + "/tmp");
    }
    if (!restoreFolder(documentsDir(), gReplay->documents)) {
      std::fprintf(stderr, "pedalrush: cannot write the replay's documents\n");
      return false;
    }
  }

  // The display configuration comes first of all.
  setFps(gReplay ? gReplay->fps : frameRateFromFile(documentsPath("fps.txt")));
  resetTime();

  // Always a known seed, so the run can be recorded.
  if (!gOptions.seed) gOptions.seed = static_cast<uint64_t>(std::time(nullptr));
  seedRandom(*gOptions.seed);

  gRealClock = false;
  gClockJumpMs = 0;
  if (gReplay) {
    gReplayClockMs = gReplay->clock.empty() ? 0 : gReplay->clock[0];
    gRunClock = std::make_shared<FakeClock>(gReplayClockMs);
    setClock(gRunClock);
  } else if (opt.headless || opt.clock) {
    gClockStartMs = opt.clock ? *parseLocalTime(*opt.clock) * 1000 : clock().nowMs();
    gRunClock = std::make_shared<FakeClock>(gClockStartMs);
    setClock(gRunClock);
  } else {
    gRealClock = true;
    gRunClock = std::make_shared<FakeClock>(0);
    setClock(gRunClock);
    updateRunClock();
  }

  // Everything from here on can be played again.
  Replay header;
  header.game = gameVersion();
  header.fps = fps();
  header.seed = *gOptions.seed;
  header.platform = opt.platform;
  header.autoplay = opt.autoplay;
  header.scene = opt.scene;
  header.frames = opt.frames;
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
  gScriptPos = 0;
  gTick = 0;
  gSuspended = false;
  gFinalShotDone = false;
  gUpdateUs.clear();
  gDrawUs.clear();
  gSceneUs.clear();
  gDriverUs.clear();
  gMinuteUs.clear();
  gMinutes = nlohmann::json::array();
  gUpdateTotalUs = gDriverTotalUs = 0;
  gFirstFrames = nlohmann::json::object();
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
  if (!gReplayDataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(gReplayDataDir, ec);
    gReplayDataDir.clear();
  }
}

namespace {
// Away with nothing that counts frames (no script lines left, no --frames,
// no replay), the loop may sleep a good while: only the window's return wakes it.
int awayWaitMs(Uint32 frameMs) {
  const bool counted = gOptions.frames || gReplay || gScriptPos < detail::scriptEvents().size();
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
  const auto t0 = std::chrono::steady_clock::now();
  beginFrameClock();
  pollSdlEvents();
  // A window resized, or the page's insets changed: the edges move first.
  updateScreenFit();
  runScriptEvents();
  runReplayEvents();
  // Away, nothing runs: no timers, no listeners, no physics, no logic time.
  if (!gSuspended) runLogic();
  // Timed only for a report.
  const bool sample = !gOptions.report.empty();
  if (sample) {
    const int64_t updateUs = std::max<int64_t>(0, microsSince(t0) - gDriverThisFrame);
    gUpdateUs.add(updateUs);
    gMinuteUs.add(updateUs);
    gUpdateTotalUs += updateUs;
    gDriverTotalUs += gDriverThisFrame;
    if (gMinuteUs.count() >= static_cast<uint64_t>(60 * fps())) {
      gMinutes.push_back({gMinuteUs.percentile(0.99), gMinuteUs.max()});
      gMinuteUs.clear();
    }
    if (gDriverThisFrame > 0) gDriverUs.add(gDriverThisFrame);
  }

  const bool lastFrame = gOptions.frames && gTick + 1 >= *gOptions.frames;
  const bool wantShot = !gShotsThisFrame.empty() || (lastFrame && !gOptions.screenshot.empty());
  // A window away from the player shows what it showed when it left.
  const bool draw = (!render::isHeadless() && present && !gSuspended) || gOptions.draw || wantShot;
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
  if (gFrameSink) gFrameSink();
  endFrame();
}

bool loopDone() {
  if (gQuit || exitRequested()) return true;
  if (gOptions.frames && gTick >= *gOptions.frames) return true;
  // A recording that ended by a closed window ends where it ended.
  return gReplay && !gOptions.frames && gTick >= gReplay->length;
}

// The end of a run, however it ended: the screenshot, the recording and the report.
int finishRun() {
  physics::traceSteps("");  // written out whole, for a page that reads it next
  flushBackgroundWrites();
  // Ended some other way than by --frames: the frame as it stands now.
  if (!gOptions.screenshot.empty() && !gFinalShotDone && !saveScreenshot(gOptions.screenshot)) {
    std::fprintf(stderr, "pedalrush: cannot write screenshot %s\n", gOptions.screenshot.c_str());
  }
  if (!gOptions.record.empty() && !saveReplay(gOptions.record, recorder::snapshot())) {
    std::fprintf(stderr, "pedalrush: cannot write replay %s\n", gOptions.record.c_str());
  }
  if (!gOptions.report.empty()) {
    std::ofstream out(gOptions.report);
    out << buildReport().dump(2) << "\n";
    if (!out) std::fprintf(stderr, "pedalrush: cannot write report %s\n", gOptions.report.c_str());
  }
  return exitRequested() ? exitCode() : gQuitCode;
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

void addDriverMicros(int64_t micros) {
  gDriverThisFrame += micros;
}

int64_t driverMicrosThisFrame() {
  return gDriverThisFrame;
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
  gSections.clear();
  gQuit = false;
  gQuitCode = 0;
  gSuspended = false;
  gHeldChannels.clear();
  gTick = 0;
  gScriptPos = 0;
  gShotsThisFrame.clear();
  gFinalShotDone = false;
  gRunClock.reset();
  gRealClock = false;
  gReplay.reset();
  gReplayPos = 0;
  recorder::stop();
  clearExitRequest();
  fonts::closeAll();
  while (TTF_WasInit() > 0) TTF_Quit();
  physics::setDebugDraw(false);
  resetScreenFitForTests();
  resetHapticsForTests();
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
  j["runner_frames"] = gTick;  // away frames too
  j["fps"] = fps();
  j["update_us"] = percentiles(gUpdateUs);
  j["draw_us"] = percentiles(gDrawUs);
  j["scene_us"] = percentiles(gSceneUs);
  j["driver_us"] = percentiles(gDriverUs);
  j["update_minutes_us"] = gMinutes;  // [p99, max] of each whole minute
  j["update_total_us"] = gUpdateTotalUs;
  j["driver_total_us"] = gDriverTotalUs;
  j["first_frames"] = gFirstFrames;
  j["scene_changes"] = gSceneUs.count();
  {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics::stepDigest()));
    j["physics_digest"] = hex;
  }
  for (const auto& [key, fn] : gSections)
    if (fn) j[key] = fn();
  return j;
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
