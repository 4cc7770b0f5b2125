/*
 * Gathers figures about the races of the process and turns them into JSON on request. All of it
 * lives in the bound RaceState, so a state must be bound before any call. A race takes an index
 * from beginRun and fills its entry through run, while the hook set by install calls sampleFrame
 * to follow the live counts. The JSON functions only read what has been gathered, apart from the
 * memory figure, which is read on the spot.
 */
#include "race/RaceReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "meta/MetaReport.h"
#include "progress/LifeTimer.h"
#include "race/RaceState.h"

namespace RaceReport {
namespace {

RaceState::Report& st() {
  return raceState().report;
}

// Finds the line that starts with field and reads the number after it: "VmHWM:   51234 kB" gives
// 51234. The result is 0 when the file cannot be opened or has no such line.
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
  // A second hook would run the sampler twice a frame.
  if (st().installed) return;
  st().installed = true;
  engine::setReportSection("runs", [] { return runsJson(); });
  engine::setReportSection("peak", [] { return peakJson(); });
  engine::setReportSection("minutes", [] { return samplesJson(); });
  engine::setReportSection("lives_refilled", [] { return LifeTimer::refilledCount(); });
  engine::addPostFrameHook([] { sampleFrame(); });
  MetaReport::install();
}

// Callers keep the index and not a reference, because a later run can make the vector grow and
// move its entries.
size_t beginRun() {
  st().runs.emplace_back();
  return st().runs.size() - 1;
}

// Throws std::out_of_range for an index beginRun never gave.
Run& run(size_t index) {
  return st().runs.at(index);
}
const std::vector<Run>& runs() {
  return st().runs;
}
int recordedRuns() {
  return static_cast<int>(std::count_if(st().runs.begin(), st().runs.end(), [](const Run& r) { return r.recorded; }));
}
const std::vector<Sample>& samples() {
  return st().samples;
}

void sampleFrame() {
  const long objects = engine::liveDisplayObjects();
  const long bodies = engine::physics::liveBodies();
  st().peakObjects = std::max(st().peakObjects, objects);
  st().peakBodies = std::max(st().peakBodies, bodies);
  // -1 means no frame of this minute has been counted yet, so the first count is taken as it is;
  // starting from 0 would pin the low at 0.
  st().minObjects = st().minObjects < 0 ? objects : std::min(st().minObjects, objects);
  st().minBodies = st().minBodies < 0 ? bodies : std::min(st().minBodies, bodies);
  st().maxObjects = std::max(st().maxObjects, objects);
  st().maxBodies = std::max(st().maxBodies, bodies);
  const int64_t framesPerMinute = 60LL * engine::fps();
  const int64_t frame = engine::frameCount() + 1;  // this frame, counted from 1
  // At 60 fps a minute is 3600 frames, so frame 3600 closes minute 1 and frame 7200 minute 2. A
  // last minute cut short leaves no sample.
  if (frame % framesPerMinute == 0) {
    Sample s;
    s.minute = static_cast<int>(frame / framesPerMinute);
    s.displayObjects = objects;
    s.displayObjectsMin = st().minObjects;
    s.displayObjectsMax = st().maxObjects;
    s.bodies = bodies;
    s.bodiesMin = st().minBodies;
    s.bodiesMax = st().maxBodies;
    // Reset only after the copy into s, so the next minute starts its own range. The peaks stay,
    // as they cover the whole process.
    st().minObjects = st().minBodies = -1;
    st().maxObjects = st().maxBodies = 0;
    s.timers = engine::liveTimers();
    s.tweens = engine::liveTweens();
    s.frameListeners = engine::liveFrameListeners();
    st().samples.push_back(s);
  }
}

long peakDisplayObjects() {
  return st().peakObjects;
}
long peakBodies() {
  return st().peakBodies;
}

long residentPeakKb() {
  const long hwm = readStatusKb("VmHWM:");
  // The fallback is the memory resident at this moment, which can be below the true peak.
  return hwm > 0 ? hwm : readStatusKb("VmRSS:");
}

nlohmann::json runsJson() {
  nlohmann::json a = nlohmann::json::array();
  // Unrecorded runs are listed too, with "recorded" false.
  for (const Run& r : st().runs) {
    a.push_back({{"distance", r.distance},
                 {"score", r.score},
                 {"big_gems", r.bigGems},
                 {"crash", r.crash},
                 {"rivals", r.rivals},
                 {"item_sections", r.itemSections},
                 {"stretches", r.stretches},
                 {"recorded", r.recorded},
                 {"game_mode", r.gameMode},
                 {"life_spent", r.lifeSpent},
                 {"challenge_beaten", r.challengeBeaten}});
  }
  return a;
}

nlohmann::json peakJson() {
  return {{"display_objects", st().peakObjects}, {"bodies", st().peakBodies}, {"rss_kb", residentPeakKb()}};
}

nlohmann::json samplesJson() {
  nlohmann::json a = nlohmann::json::array();
  for (const Sample& s : st().samples) {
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

}  // namespace RaceReport
