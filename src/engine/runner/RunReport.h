#pragma once
// What a run reports with --report: frame times (bounded however long the
// run), the first frame of each scene, and the sections the game adds.
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/runner/FrameTimeHistogram.h"

namespace engine::runner {

class RunReport {
 public:
  RunReport() : start_(std::chrono::steady_clock::now()) {}
  void clearTimes();
  void clearSections() { sections_.clear(); }
  FrameTimeHistogram update, draw, driver;
  FrameTimeHistogram driverWork;  // the driver's work units of each frame it worked
  // Each frame's update and driver together: what an autoplayed frame took.
  FrameTimeHistogram withDriver;
  // Scene changes (build, teardown, the loading work) are timed on their
  // own, so a frame that changes scene does not hide its cost.
  FrameTimeHistogram scene;
  // The first frame drawn in a scene: how long after the start it was on
  // screen, what drawing it took, and the memory then (cold-start figures).
  void firstFrame(const std::string& sceneName, int64_t drawUs);
  // One frame's update (the driver left out) and the driver's own time, in
  // wall time and in the game thread's CPU time (which a busy machine that
  // takes the core away does not inflate).
  void addUpdate(int64_t updateUs, int64_t driverUs, int64_t updateCpuUs = 0, int64_t driverCpuUs = 0);
  FrameTimeHistogram updateCpu, withDriverCpu;
  void setSection(const std::string& key, std::function<nlohmann::json()> fn);
  // The moment the frame loop ended, on the system's monotonic clock, so a
  // bench that started the process can tell how long its exit took.
  void markFramesEnd() { framesEnd_ = std::chrono::steady_clock::now(); }
  nlohmann::json build(int64_t runnerFrames) const;

 private:
  std::chrono::steady_clock::time_point start_, framesEnd_{};
  nlohmann::json firstFrames_ = nlohmann::json::object();
  // Update times minute by minute of game time, so a long run shows where
  // along the way a frame got dear (p99 and max of each minute).
  FrameTimeHistogram minute_, minuteCpu_;
  int64_t updateTotalUs_ = 0, driverTotalUs_ = 0;
  nlohmann::json minutes_ = nlohmann::json::array(), minutesCpu_ = nlohmann::json::array();
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
};

int64_t microsSince(std::chrono::steady_clock::time_point t0);

}  // namespace engine::runner
