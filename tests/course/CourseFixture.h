#pragma once
// Shared set-up for the course tests: an engine without a window, a physics
// world, the world group, a course and a stand-in rider, plus scripted draws.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/CourseManager.h"
#include "course/CourseState.h"
#include "course/StandInRider.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "progress/SaveData.h"

// Draws handed out in order; each is checked against the range asked for.
// Once the script runs out every draw takes the low end of its range.
struct ScriptedDraws {
  std::deque<int64_t> values;
  int64_t operator()(int64_t a, int64_t b) {
    if (values.empty()) return a;
    const int64_t v = values.front();
    values.pop_front();
    EXPECT_GE(v, a) << "scripted draw below range " << a << ".." << b;
    EXPECT_LE(v, b) << "scripted draw above range " << a << ".." << b;
    return v;
  }
};

class CourseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::initForTests(30);
    engine::setAssetRoot(PEDALRUSH_BUILD_DIR);
    SaveData::init();
    runState().reset();
    physics = std::make_unique<engine::physics::World>();
    physics->setGravity(0, 50);
    physics->start();
    world = WorldGroup::create(&engine::stage(), physics.get());
  }
  void TearDown() override {
    course.reset();
    rider.reset();
    if (world) world->removeSelf();
    world.reset();
    physics.reset();
    engine::resetForTests();
  }

  CourseManager& makeCourse(const std::string& mode = "run", CourseOptions opt = {}) {
    course = std::make_unique<CourseManager>(mode, world, std::move(opt));
    rider = std::make_unique<StandInRider>(course->state());
    return *course;
  }
  CourseState& st() { return course->state(); }

 public:
  CourseManager& makeCourseForTest() { return makeCourse(); }
  StandInRider* standIn() { return rider.get(); }
  engine::physics::World& physicsWorld() { return *physics; }

 protected:
  void script(std::initializer_list<int64_t> v) {
    draws = std::make_shared<ScriptedDraws>();
    draws->values.assign(v.begin(), v.end());
    auto d = draws;
    st().draw = [d](int64_t a, int64_t b) { return (*d)(a, b); };
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }

  std::unique_ptr<engine::physics::World> physics;
  WorldGroupPtr world;
  std::unique_ptr<CourseManager> course;
  std::unique_ptr<StandInRider> rider;
  std::shared_ptr<ScriptedDraws> draws;
};

// The fixture outside a TEST_F, for tests that build two courses in turn.
class CourseRunHarness : public CourseFixture {
 public:
  CourseRunHarness() { SetUp(); }
  ~CourseRunHarness() override { TearDown(); }
  void TestBody() override {}
};

inline const BodyAttr& attrs(const engine::DisplayPtr& o) {
  return *bodyAttr(o.get());
}
