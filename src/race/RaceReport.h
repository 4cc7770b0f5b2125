#pragma once
// What --report says about the races of this process: one entry per run
// (distance, score, big gems, how it ended, rivals met, item sections seen),
// the peaks of live display objects, bodies and memory, and a sample of the
// live counts at every minute of game time (to see that nothing grows).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace RaceReport {

struct Run {
  int distance = 0;
  long long score = 0;
  int bigGems = 0;
  std::string crash = "none";  // "fell", "blocked", "pinned", or "none" while running
  int rivals = 0;
  std::vector<std::string> itemSections;
  // The stretches the rider entered, in order: an item section's kind from its
  // box on, "road" between sections. The last one is where the run is (or ended).
  std::vector<std::string> stretches;
  // Filled in by the end of the run once it is recorded; a gold run retried
  // (and a run cut short by the frame budget) stays unrecorded.
  bool recorded = false;
  std::string gameMode = "normal";
  bool lifeSpent = false;
  bool challengeBeaten = false;
};

// Live counts at the end of each minute of game time, with the lowest and
// highest seen during that minute: a leak lifts the lows minute by minute.
struct Sample {
  int minute = 0;
  long displayObjects = 0, displayObjectsMin = 0, displayObjectsMax = 0;
  long bodies = 0, bodiesMin = 0, bodiesMax = 0;
  size_t timers = 0, tweens = 0, frameListeners = 0;
};

// Registers the report sections and the per-frame sampler; once per process.
void install();
// Starts a new run entry and returns its index.
size_t beginRun();
Run& run(size_t index);
const std::vector<Run>& runs();
// How many runs have been recorded so far.
int recordedRuns();
const std::vector<Sample>& samples();

// Called once a frame (by the installed hook): peaks and minute samples.
void sampleFrame();
long peakDisplayObjects();
long peakBodies();
// Peak resident memory of the process in kB (VmHWM, else VmRSS), 0 if unknown.
long residentPeakKb();

nlohmann::json runsJson();
nlohmann::json peakJson();
nlohmann::json samplesJson();

}  // namespace RaceReport
