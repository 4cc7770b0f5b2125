#include "services/Everyplay.h"

#include <cstdio>
#include <deque>

#include "core/SystemUtility.h"
#include "engine/Display.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Replay.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "services/NativeBridge.h"
#include "services/TobrelPlugin.h"
#include "ui/ReplayView.h"

namespace Everyplay {
namespace {
bool g_supported = false;
bool g_recording = false;
bool g_desktop = false;
bool g_picturesAlways = false;  // tests: pictures from the offscreen screen

// The desktop recorder's pictures: small, ten a second, the last minute kept
// (a long run's highlight costs at most about 30 MB).
constexpr int PICTURE_W = 128, PICTURE_H = 192;
constexpr double PICTURE_MS = 100;
constexpr size_t MAX_PICTURES = 600;

struct DesktopRun {
  int64_t startFrame = -1, endFrame = -1;  // runner frames
  double recordedMs = 0;                   // game time while recording
  double nextPictureMs = 0;
  std::shared_ptr<ReplayFrames> pictures;
};
DesktopRun g_run;
std::string g_lastSaved;
engine::GroupPtr g_viewLayer;

services::NativeBridge* supportedBridge() {
  return g_supported && !g_desktop ? services::bridge() : nullptr;
}

// Headless runs draw nothing unless asked: the recorder keeps to that.
bool picturesPossible() {
  return g_picturesAlways || !engine::render::isHeadless() || engine::options().draw;
}

std::string replayFileName() {
  const engine::LocalTime t = engine::localNow();
  char name[64];
  std::snprintf(name, sizeof name, "replay-%04d%02d%02d-%02d%02d%02d.replay", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return name;
}

void desktopShowView(long long score, std::function<void(const std::string&)> callback) {
  const int64_t last = g_run.endFrame >= 0 ? g_run.endFrame : engine::runnerFrames();
  const std::string path = engine::documentsPath(replayFileName());
  if (engine::recorder::isOn()) {
    if (engine::saveReplay(path, engine::recorder::snapshot(last)))
      g_lastSaved = path;
    else
      std::fprintf(stderr, "pedalrush: cannot save the replay %s\n", path.c_str());
  }
  auto cb = std::make_shared<std::function<void(const std::string&)>>(std::move(callback));
  // Like the phone's own view, above everything the game has on screen.
  if (g_viewLayer) g_viewLayer->removeSelf();
  g_viewLayer = engine::newGroup(&engine::stage());
  g_viewLayer->name = "replayViewLayer";
  ReplayView::open(*g_viewLayer, g_run.pictures, score, [cb](const DialogEvent& e) {
    if (e.name == "closed" && g_viewLayer) {
      g_viewLayer->removeSelf();
      g_viewLayer.reset();
    }
    if (*cb) (*cb)(e.name);
  });
}

}  // namespace

void init() {
  g_desktop =
      !services::isAvailable() && engine::platform() == engine::PlatformKind::Desktop && engine::recorder::isOn();
  g_supported = (services::isAvailable() && !SystemUtility::isAndroid()) || g_desktop;
  if (g_desktop) engine::addPostFrameHook(captureStep);
}

void initDesktopForTests() {
  g_desktop = true;
  g_supported = true;
  g_picturesAlways = true;
}

bool isSupported() {
  return g_supported;
}
bool isRecording() {
  return g_recording;
}

void startRecoding() {
  if (g_desktop) {
    g_recording = true;
    g_run = DesktopRun{};
    g_run.startFrame = engine::runnerFrames();
    auto pics = std::make_shared<ReplayFrames>();
    pics->w = PICTURE_W;
    pics->h = PICTURE_H;
    pics->frameMs = PICTURE_MS;
    g_run.pictures = pics;
  } else if (auto* b = supportedBridge()) {
    g_recording = true;
    b->startEveryplayRecoding();
  }
}
void resumeRecoding() {
  if (g_desktop) {
    g_recording = true;
  } else if (auto* b = supportedBridge()) {
    g_recording = true;
    b->resumeEveryplayRecoding();
  }
}
void stopRecoding() {
  if (g_desktop) {
    g_recording = false;
    g_run.endFrame = engine::runnerFrames();
  } else if (auto* b = supportedBridge()) {
    g_recording = false;
    b->stopEveryplayRecoding();
  }
}
void pauseRecoding() {
  if (g_desktop) {
    g_recording = false;
  } else if (auto* b = supportedBridge()) {
    g_recording = false;
    b->pauseEveryplayRecoding();
  }
}

void showView(long long score, std::function<void(const std::string&)> callback) {
  if (g_desktop) {
    desktopShowView(score, std::move(callback));
    return;
  }
  auto* b = supportedBridge();
  if (!b) return;
  TobrelPlugin::listeners().everyplay = std::move(callback);
  b->showEveryplayView(score);
}

void captureStep() {
  if (!g_desktop || !g_recording || !g_run.pictures) return;
  // Paused time is not in the replay: the pictures follow recorded time only.
  const bool due = g_run.recordedMs + 0.5 >= g_run.nextPictureMs;
  g_run.recordedMs += engine::frameMs();
  if (!due) return;
  g_run.nextPictureMs += PICTURE_MS;
  if (!picturesPossible() || !engine::render::isOpen()) return;
  // The picture is taken from the frame as it is drawn, after this update.
  engine::render::captureThisFrame(PICTURE_W, PICTURE_H, [pictures = g_run.pictures](const std::vector<uint32_t>& px) {
    std::vector<uint16_t> pic(px.size());
    for (size_t i = 0; i < pic.size(); ++i) {
      const uint32_t p = px[i];
      pic[i] = static_cast<uint16_t>(((p >> 8) & 0xf800) | ((p >> 5) & 0x07e0) | ((p >> 3) & 0x001f));
    }
    auto& frames = pictures->frames;
    if (frames.size() >= MAX_PICTURES) frames.erase(frames.begin());
    frames.push_back(std::move(pic));
  });
}

std::shared_ptr<const ReplayFrames> lastRunFrames() {
  return g_run.pictures;
}
std::optional<SavedRun> saveLastRun(const std::string& path) {
  if (!g_desktop || g_run.startFrame < 0 || !engine::recorder::isOn()) return std::nullopt;
  const int64_t last = g_run.endFrame >= 0 ? g_run.endFrame : engine::runnerFrames();
  if (!engine::saveReplay(path, engine::recorder::snapshot(last))) return std::nullopt;
  return SavedRun{path, g_run.startFrame, last};
}

const std::string& lastSavedReplay() {
  return g_lastSaved;
}

void resetForTests() {
  g_supported = false;
  g_recording = false;
  g_desktop = false;
  g_picturesAlways = false;
  g_run = DesktopRun{};
  g_lastSaved.clear();
  ReplayView::dismiss();
  if (g_viewLayer) g_viewLayer->removeSelf();
  g_viewLayer.reset();
}

}  // namespace Everyplay
