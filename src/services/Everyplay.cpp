/*
 * Records a race in one of two ways, chosen in init: with the desktop's own recorder or with the
 * native one behind the bridge. On the desktop, starting opens a fresh Run, captureStep adds
 * pictures to it while recording is on, stopping notes the last frame, and showView saves the
 * replay and shows the pictures. With the bridge, calls are passed on and the view's events come
 * back through the plugin's listener. All of it shares the Recorder in the services state, so init
 * must come first.
 */
#include "services/Everyplay.h"

#include <cstdio>
#include <deque>

#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/runner/Replay.h"
#include "services/NativeBridge.h"
#include "services/ServicesState.h"
#include "services/TobrelPlugin.h"
#include "ui/ReplayView.h"

namespace Everyplay {
namespace {
ServicesState::Recorder& st() {
  return servicesState().recorder;
}

// The desktop recorder's pictures: small, ten a second, the last minute kept
// (a long run's highlight costs at most about 30 MB).
constexpr int PICTURE_W = 128, PICTURE_H = 192;
constexpr double PICTURE_MS = 100;
// 600 pictures at 100 ms cover 60 seconds; at 128 x 192 pixels of 2 bytes they take 29,491,200
// bytes.
constexpr size_t MAX_PICTURES = 600;

using DesktopRun = ServicesState::Recorder::Run;

// Null on the desktop as well, so callers test for the desktop first.
services::NativeBridge* supportedBridge() {
  return st().supported && !st().desktop ? services::bridge() : nullptr;
}

// Headless runs draw nothing unless asked: the recorder keeps to that.
bool picturesPossible() {
  return st().picturesAlways || !engine::render::isHeadless() || engine::options().draw;
}

// Fixed-width fields from year to second make the names sort by time.
std::string replayFileName() {
  const engine::LocalTime t = engine::localNow();
  char name[64];
  std::snprintf(name, sizeof name, "replay-%04d%02d%02d-%02d%02d%02d.replay", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return name;
}

void desktopShowView(long long score, std::function<void(const std::string&)> callback) {
  // An endFrame below 0 means no stop was noted, so the replay then runs up to the current frame.
  const int64_t last = st().run.endFrame >= 0 ? st().run.endFrame : engine::runnerFrames();
  const std::string path = engine::documentsPath(replayFileName());
  if (engine::recorder::isOn()) {
    if (engine::saveReplay(path, engine::recorder::snapshot(last)))
      st().lastSaved = path;
    else
      std::fprintf(stderr, "pedalrush: cannot save the replay %s\n", path.c_str());
  }
  // Copies of the handler below share this one function object.
  auto cb = std::make_shared<std::function<void(const std::string&)>>(std::move(callback));
  // Like the phone's own view, above everything the game has on screen.
  if (st().viewLayer) st().viewLayer->removeSelf();
  st().viewLayer = engine::newGroup(&engine::stage());
  st().viewLayer->name = "replayViewLayer";
  ReplayView::open(*st().viewLayer, st().run.pictures, score, [cb](const DialogEvent& e) {
    // The layer goes before the callback hears "closed", so the callback finds the view already
    // gone.
    if (e.name == "closed" && st().viewLayer) {
      st().viewLayer->removeSelf();
      st().viewLayer.reset();
    }
    if (*cb) (*cb)(e.name);
  });
}

}  // namespace

void init() {
  st().desktop =
      !services::isAvailable() && engine::platform() == engine::PlatformKind::Desktop && engine::recorder::isOn();
  st().supported = (services::isAvailable() && !SystemUtility::isAndroid()) || st().desktop;
  if (st().desktop) engine::addPostFrameHook(captureStep);
}

bool isSupported() {
  return st().supported;
}
bool isRecording() {
  return st().recording;
}

void startRecoding() {
  if (st().desktop) {
    st().recording = true;
    // A new Run with its own picture store leaves the pictures of the run before untouched for
    // whoever still holds them.
    st().run = DesktopRun{};
    st().run.startFrame = engine::runnerFrames();
    auto pics = std::make_shared<ReplayFrames>();
    pics->w = PICTURE_W;
    pics->h = PICTURE_H;
    pics->frameMs = PICTURE_MS;
    st().run.pictures = pics;
  } else if (auto* b = supportedBridge()) {
    st().recording = true;
    b->startEveryplayRecoding();
  }
}
void resumeRecoding() {
  if (st().desktop) {
    st().recording = true;
  } else if (auto* b = supportedBridge()) {
    st().recording = true;
    b->resumeEveryplayRecoding();
  }
}
void stopRecoding() {
  if (st().desktop) {
    st().recording = false;
    // Only a stop notes the end frame; a pause just turns recording off and leaves the Run open to
    // be resumed.
    st().run.endFrame = engine::runnerFrames();
  } else if (auto* b = supportedBridge()) {
    st().recording = false;
    b->stopEveryplayRecoding();
  }
}
void pauseRecoding() {
  if (st().desktop) {
    st().recording = false;
  } else if (auto* b = supportedBridge()) {
    st().recording = false;
    b->pauseEveryplayRecoding();
  }
}

void showView(long long score, std::function<void(const std::string&)> callback) {
  if (st().desktop) {
    desktopShowView(score, std::move(callback));
    return;
  }
  auto* b = supportedBridge();
  if (!b) return;
  // Set before the view is asked for, so an event sent during that call already finds its
  // listener.
  TobrelPlugin::listeners().everyplay = std::move(callback);
  b->showEveryplayView(score);
}

// Whether a picture is due is decided before this frame's time is added. The half millisecond of
// slack absorbs rounding: six frames of a sixtieth of a second may sum to just under 100 ms, and
// the picture would otherwise slip to the seventh.
void captureStep() {
  if (!st().desktop || !st().recording || !st().run.pictures) return;
  // Paused time is not in the replay: the pictures follow recorded time only.
  const bool due = st().run.recordedMs + 0.5 >= st().run.nextPictureMs;
  st().run.recordedMs += engine::frameMs();
  if (!due) return;
  // Steps along a fixed 100 ms grid instead of restarting from the present time, so lateness does
  // not add up. It moves on even when no picture can be taken.
  st().run.nextPictureMs += PICTURE_MS;
  if (!picturesPossible() || !engine::render::isOpen()) return;
  // The picture is taken from the frame as it is drawn, after this update.
  engine::render::captureThisFrame(
      PICTURE_W, PICTURE_H, [pictures = st().run.pictures](const std::vector<uint32_t>& px) {
        std::vector<uint16_t> pic(px.size());
        for (size_t i = 0; i < pic.size(); ++i) {
          const uint32_t p = px[i];
          // Packs 8-bit channels into 5, 6 and 5 bits by dropping the low ones: 0xff8040 becomes
          // 0xfc08.
          pic[i] = static_cast<uint16_t>(((p >> 8) & 0xf800) | ((p >> 5) & 0x07e0) | ((p >> 3) & 0x001f));
        }
        auto& frames = pictures->frames;
        // The oldest picture makes room, so the end of a long run is what remains.
        if (frames.size() >= MAX_PICTURES) frames.erase(frames.begin());
        frames.push_back(std::move(pic));
      });
}

std::shared_ptr<const ReplayFrames> lastRunFrames() {
  return st().run.pictures;
}
std::optional<SavedRun> saveLastRun(const std::string& path) {
  // A startFrame below 0 means no run has been started.
  if (!st().desktop || st().run.startFrame < 0 || !engine::recorder::isOn()) return std::nullopt;
  const int64_t last = st().run.endFrame >= 0 ? st().run.endFrame : engine::runnerFrames();
  if (!engine::saveReplay(path, engine::recorder::snapshot(last))) return std::nullopt;
  return SavedRun{path, st().run.startFrame, last};
}

const std::string& lastSavedReplay() {
  return st().lastSaved;
}

}  // namespace Everyplay
