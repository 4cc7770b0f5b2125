#include "race/RaceReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Display.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "meta/MetaReport.h"
#include "progress/LifeTimer.h"

namespace RaceReport {
namespace {

std::vector<Run> g_runs;
std::vector<Sample> g_samples;
long g_peakObjects = 0, g_peakBodies = 0;
// Range of the live counts within the minute being sampled.
long g_minObjects = -1, g_maxObjects = 0, g_minBodies = -1, g_maxBodies = 0;
bool g_installed = false;

long readStatusKb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0) {
      std::sscanf(line + n, "%ld", &kb);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

}  // namespace

void install() {
  if (g_installed) return;
  g_installed = true;
  engine::setReportSection("runs", [] { return runsJson(); });
  engine::setReportSection("peak", [] { return peakJson(); });
  engine::setReportSection("minutes", [] { return samplesJson(); });
  engine::setReportSection("lives_refilled", [] { return LifeTimer::refilledCount(); });
  engine::addPostFrameHook([] { sampleFrame(); });
  MetaReport::install();
}

size_t beginRun() {
  g_runs.emplace_back();
  return g_runs.size() - 1;
}

Run& run(size_t index) {
  return g_runs.at(index);
}
const std::vector<Run>& runs() {
  return g_runs;
}
int recordedRuns() {
  return static_cast<int>(std::count_if(g_runs.begin(), g_runs.end(), [](const Run& r) { return r.recorded; }));
}
const std::vector<Sample>& samples() {
  return g_samples;
}

void sampleFrame() {
  const long objects = engine::liveDisplayObjects();
  const long bodies = engine::physics::liveBodies();
  g_peakObjects = std::max(g_peakObjects, objects);
  g_peakBodies = std::max(g_peakBodies, bodies);
  g_minObjects = g_minObjects < 0 ? objects : std::min(g_minObjects, objects);
  g_minBodies = g_minBodies < 0 ? bodies : std::min(g_minBodies, bodies);
  g_maxObjects = std::max(g_maxObjects, objects);
  g_maxBodies = std::max(g_maxBodies, bodies);
  const int64_t framesPerMinute = 60LL * engine::fps();
  const int64_t frame = engine::frameCount() + 1;  // this frame, counted from 1
  if (frame % framesPerMinute == 0) {
    Sample s;
    s.minute = static_cast<int>(frame / framesPerMinute);
    s.displayObjects = objects;
    s.displayObjectsMin = g_minObjects;
    s.displayObjectsMax = g_maxObjects;
    s.bodies = bodies;
    s.bodiesMin = g_minBodies;
    s.bodiesMax = g_maxBodies;
    g_minObjects = g_minBodies = -1;
    g_maxObjects = g_maxBodies = 0;
    s.timers = engine::liveTimers();
    s.tweens = engine::liveTweens();
    s.frameListeners = engine::liveFrameListeners();
    g_samples.push_back(s);
  }
}

long peakDisplayObjects() {
  return g_peakObjects;
}
long peakBodies() {
  return g_peakBodies;
}

long residentPeakKb() {
  const long hwm = readStatusKb("VmHWM:");
  return hwm > 0 ? hwm : readStatusKb("VmRSS:");
}

nlohmann::json runsJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const Run& r : g_runs) {
    a.push_back({{"distance", r.distance},
                 {"score", r.score},
                 {"big_gems", r.bigGems},
                 {"crash", r.crash},
                 {"rivals", r.rivals},
                 {"item_sections", r.itemSections},
                 {"recorded", r.recorded},
                 {"game_mode", r.gameMode},
                 {"life_spent", r.lifeSpent},
                 {"challenge_beaten", r.challengeBeaten}});
  }
  return a;
}

nlohmann::json peakJson() {
  return {{"display_objects", g_peakObjects}, {"bodies", g_peakBodies}, {"rss_kb", residentPeakKb()}};
}

nlohmann::json samplesJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const Sample& s : g_samples) {
    a.push_back({{"minute", s.minute},
                 {"display_objects", s.displayObjects},
                 {"display_objects_min", s.displayObjectsMin},
                 {"display_objects_max", s.displayObjectsMax},
                 {"bodies", s.bodies},
                 {"bodies_min", s.bodiesMin},
                 {"bodies_max", s.bodiesMax},
                 {"timers", s.timers},
                 {"tweens", s.tweens},
                 {"frame_listeners", s.frameListeners}});
  }
  return a;
}

void resetForTests() {
  g_runs.clear();
  g_samples.clear();
  g_peakObjects = g_peakBodies = 0;
  g_minObjects = g_minBodies = -1;
  g_maxObjects = g_maxBodies = 0;
  g_installed = false;  // the engine's test reset drops hooks and sections
  MetaReport::resetForTests();
}

}  // namespace RaceReport
