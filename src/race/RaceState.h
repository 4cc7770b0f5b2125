#pragma once
// What the race keeps between scenes: the race scene in play (for the keys'
// tests and the autopilot) and what --report says of the runs. Owned by the
// Game, which binds it.
#include <vector>

#include "core/Binding.h"
#include "race/RaceReport.h"

class GameScene;

struct RaceState {
  GameScene* current = nullptr;
  struct Report {
    std::vector<RaceReport::Run> runs;
    std::vector<RaceReport::Sample> samples;
    long peakObjects = 0, peakBodies = 0;
    // Range of the live counts within the minute being sampled.
    long minObjects = -1, maxObjects = 0, minBodies = -1, maxBodies = 0;
    bool installed = false;
  } report;
};

using RaceBinding = Binding<RaceState>;
inline RaceState& raceState() {
  return RaceBinding::current();
}
