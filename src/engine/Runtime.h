#pragma once
// The frame loop and the runner's options.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Options {
  std::string dataDir, tempDir;
  bool headless = false;
  bool draw = false;               // with headless: draw every frame
  std::optional<int64_t> frames;   // quit after N frames
  std::optional<uint64_t> seed;
  std::optional<std::string> clock;
  std::string platform = "desktop";
  std::string inputFile;
  std::string screenshot;
  std::string scene;
  bool autoplay = false;
  std::string report;
  std::string coursePreview;
  double distance = 0;
  bool debugPhysics = false;
  bool debugNotifications = false;
};

// Parses argv; on a bad option prints a message and returns nullopt.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error);
const Options& options();

// Opens the window (or the offscreen renderer), fonts, audio.
bool init(const Options& opt);
void shutdown();

// One whole frame in the fixed order: input events, due timers, per-frame
// listeners, physics step and body sync, tweens, render, deferred scene change.
void runFrame();
// Runs frames until quit, --frames or exit; returns the exit code.
int run();
void requestQuit(int code = 0);

// Logic-only frame for tests: no input polling and no drawing.
void runLogicFrame();
// Sets up the engine for unit tests without a window (fps given).
void initForTests(int fps = 60);
void resetForTests();

// Saves the current frame as a PNG (renders it if needed).
bool saveScreenshot(const std::string& path);
// Full-resolution capture of the logical screen into the temp directory.
bool captureScreen(const std::string& fileName);

// Report: subsystems add their sections, written with --report at exit.
void setReportSection(const std::string& key, std::function<nlohmann::json()> fn);

// Hooks that run after the logic of each frame (autopilot, soak checks).
using FrameHook = std::function<void()>;
void addPostFrameHook(FrameHook fn);

}  // namespace engine
