#include "services/Everyplay.h"

#include "core/SystemUtility.h"
#include "services/NativeBridge.h"
#include "services/TobrelPlugin.h"

namespace Everyplay {
namespace {
bool g_supported = false;
bool g_recording = false;

services::NativeBridge* supportedBridge() {
  return g_supported ? services::bridge() : nullptr;
}
}  // namespace

void init() {
  g_supported = services::isAvailable() && !SystemUtility::isAndroid();
}
bool isSupported() {
  return g_supported;
}
bool isRecording() {
  return g_recording;
}

void startRecoding() {
  if (auto* b = supportedBridge()) {
    g_recording = true;
    b->startEveryplayRecoding();
  }
}
void resumeRecoding() {
  if (auto* b = supportedBridge()) {
    g_recording = true;
    b->resumeEveryplayRecoding();
  }
}
void stopRecoding() {
  if (auto* b = supportedBridge()) {
    g_recording = false;
    b->stopEveryplayRecoding();
  }
}
void pauseRecoding() {
  if (auto* b = supportedBridge()) {
    g_recording = false;
    b->pauseEveryplayRecoding();
  }
}

void showView(long long score, std::function<void(const std::string&)> callback) {
  auto* b = supportedBridge();
  if (!b) return;
  TobrelPlugin::listeners().everyplay = std::move(callback);
  b->showEveryplayView(score);
}

void resetForTests() {
  g_supported = false;
  g_recording = false;
}

}  // namespace Everyplay
