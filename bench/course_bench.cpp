// The course must never hitch a frame: one decision with its realisation,
// and one course-loop frame over a full window of road and objects.
#include <benchmark/benchmark.h>

#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/CourseManager.h"
#include "course/CourseState.h"
#include "course/StandInRider.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"

namespace {

struct Race {
  std::unique_ptr<engine::physics::World> physics;
  WorldGroupPtr world;
  std::unique_ptr<CourseManager> course;
  std::unique_ptr<StandInRider> rider;

  explicit Race(uint64_t seed) {
    engine::initForTests(60);
    SaveData::init();
    runState().reset();
    engine::seedRandom(seed);
    physics = std::make_unique<engine::physics::World>();
    physics->setGravity(0, 50);
    physics->start();
    world = WorldGroup::create(&engine::stage(), physics.get());
    course = std::make_unique<CourseManager>("run", world);
    course->createRoad(640, 0);
    course->start();
    rider = std::make_unique<StandInRider>(course->state());
    course->setCameraTarget(rider.get());
    course->setPlayer(rider.get());
  }
  // Rides until the given distance so patterns, sections and a full window exist.
  void rideTo(int metres) {
    while (runState().scoreDistance < metres) {
      rider->ride();
      engine::runLogicFrame();
    }
  }
  ~Race() {
    course.reset();
    world->removeSelf();
    world.reset();
    physics.reset();
    engine::resetForTests();
  }
};

void BM_CourseDecision(benchmark::State& state) {
  Race race(42);
  race.rideTo(1500);
  CourseState& s = race.course->state();
  for (auto _ : state) {
    s.excite = 100;  // densest gem arcs
    race.course->decideCourseType();
    // Keep the window the size a race sees: scroll to the new cursor and sweep.
    race.world->setX(-(s.cursorX - 700) * race.world->xScale());
    course::walkObjects(s);
    // Between decisions the race goes on: a frame of time and physics (Box2D
    // only settles destroyed bodies' moves in its step).
    state.PauseTiming();
    engine::advanceClock();
    engine::advanceTimers();
    race.physics->step(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(s.objects.size());
  state.counters["roads"] = static_cast<double>(s.roads.size());
  state.counters["bodies"] = static_cast<double>(engine::physics::liveBodies());
}
BENCHMARK(BM_CourseDecision);

void BM_CourseLoopFrame(benchmark::State& state) {
  Race race(7);
  race.rideTo(2500);
  CourseState& s = race.course->state();
  for (auto _ : state) {
    s.excite = 100;
    race.rider->ride();
    engine::advanceClock();
    engine::advanceTimers();
    course::runLoop(s);
    state.PauseTiming();
    race.physics->step(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(s.objects.size());
  state.counters["live"] = static_cast<double>(engine::liveDisplayObjects());
}
BENCHMARK(BM_CourseLoopFrame);

}  // namespace
