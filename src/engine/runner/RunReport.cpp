/*
 * Gathers the timings of a run and turns them into one JSON object. Times go into histograms as
 * frames pass, and each full minute of updates is boiled down to a pair of numbers, so memory does
 * not grow with every frame. Build can be called on a const report: it reads what was gathered and
 * asks the added sections for their values at that moment.
 */
#include "engine/runner/RunReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/Time.h"
#include "engine/physics/Physics.h"

namespace engine::runner {
namespace {

// Finds the line that starts with field and reads the number after it: atol skips the blanks and
// stops at the unit, so "VmRSS:  5120 kB" gives 5120. Without the file or the field the result is
// 0.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return 0;
}

nlohmann::json percentiles(const FrameTimeHistogram& h) {
  nlohmann::json j;
  j["p50"] = h.percentile(0.5);
  j["p99"] = h.percentile(0.99);
  j["max"] = h.max();
  return j;
}

}  // namespace

int64_t microsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
}

// The start time, the end mark and the sections stay, so a first frame noted after this still
// counts its at_us from the report's construction.
void RunReport::clearTimes() {
  update.clear();
  draw.clear();
  scene.clear();
  driver.clear();
  driverWork.clear();
  withDriver.clear();
  updateCpu.clear();
  withDriverCpu.clear();
  firstFrames_ = nlohmann::json::object();
  minute_.clear();
  minuteCpu_.clear();
  minutes_ = nlohmann::json::array();
  minutesCpu_ = nlohmann::json::array();
  updateTotalUs_ = driverTotalUs_ = 0;
}

void RunReport::addUpdate(int64_t updateUs, int64_t driverUs, int64_t updateCpuUs, int64_t driverCpuUs) {
  update.add(updateUs);
  // Frames without driver time are left out here, so that zeros do not pull driver_us down;
  // withDriver takes them all.
  if (driverUs > 0) driver.add(driverUs);
  withDriver.add(updateUs + driverUs);
  updateCpu.add(updateCpuUs);
  withDriverCpu.add(updateCpuUs + driverCpuUs);
  minute_.add(updateUs);
  minuteCpu_.add(updateCpuUs);
  updateTotalUs_ += updateUs;
  driverTotalUs_ += driverUs;
  // At 60 fps a minute is 3600 updates, however long they took. Both minute histograms get one
  // value per call, so one count serves for both. A last, unfinished minute stays out of the
  // lists.
  if (minute_.count() >= static_cast<uint64_t>(60 * fps())) {
    minutes_.push_back({minute_.percentile(0.99), minute_.max()});
    minutesCpu_.push_back({minuteCpu_.percentile(0.99), minuteCpu_.max()});
    minute_.clear();
    minuteCpu_.clear();
  }
}

void RunReport::firstFrame(const std::string& sceneName, int64_t drawUs) {
  if (sceneName.empty() || firstFrames_.contains(sceneName)) return;
  firstFrames_[sceneName] = {{"at_us", microsSince(start_)},
                             {"draw_us", drawUs},
                             {"rss_kb", statusKb("VmRSS:")},
                             {"peak_rss_kb", statusKb("VmHWM:")}};
}

void RunReport::setSection(const std::string& key, std::function<nlohmann::json()> fn) {
  // A key set again replaces its function in place, so each key has one entry.
  for (auto& s : sections_)
    if (s.first == key) {
      s.second = std::move(fn);
      return;
    }
  sections_.emplace_back(key, std::move(fn));
}

nlohmann::json RunReport::build(int64_t runnerFrames) const {
  nlohmann::json j;
  j["frames"] = frameCount();
  j["runner_frames"] = runnerFrames;  // away frames too
  j["fps"] = fps();
  j["update_us"] = percentiles(update);
  j["draw_us"] = percentiles(draw);
  j["scene_us"] = percentiles(scene);
  j["driver_us"] = percentiles(driver);
  j["driver_work"] = percentiles(driverWork);
  j["update_driver_us"] = percentiles(withDriver);
  j["update_cpu_us"] = percentiles(updateCpu);
  j["update_driver_cpu_us"] = percentiles(withDriverCpu);
  j["first_frames"] = firstFrames_;
  j["scene_changes"] = scene.count();
  j["update_minutes_us"] = minutes_;  // [p99, max] of each whole minute
  j["update_minutes_cpu_us"] = minutesCpu_;
  j["update_total_us"] = updateTotalUs_;
  j["driver_total_us"] = driverTotalUs_;
  const auto mono = [](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  };
  j["start_mono_us"] = mono(start_);
  // A default time point means markFramesEnd was not called, and the key is left out.
  if (framesEnd_ != std::chrono::steady_clock::time_point{}) j["frames_end_mono_us"] = mono(framesEnd_);
  {
    // Sixteen digits and the closing zero fill the buffer exactly. The digest goes out as text
    // because many JSON readers keep numbers as doubles, which cannot hold all 64-bit values.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics::stepDigest()));
    j["physics_digest"] = hex;
  }
  // The functions run now, so what they refer to must still be alive. A section named like a key
  // above replaces it.
  for (const auto& [key, fn] : sections_)
    if (fn) j[key] = fn();
  return j;
}

}  // namespace engine::runner
