#pragma once
// The world the physics tests drive: a started world under game gravity,
// and the ball and plank bodies they drop on each other.
#include <gtest/gtest.h>

#include <memory>

#include "core/PhysicsConst.h"
#include "engine/physics/Physics.h"

namespace physicstest {

using namespace engine::physics;

inline constexpr float BALL_R = 10;

inline BodyDef ballDef(Filter f = PhysicsConst::NORMAL_FILTER, BodyType t = BodyType::Dynamic) {
  BodyDef d;
  d.type = t;
  d.shapes.push_back(ShapeDef::circle(BALL_R).withMaterial(0.5f, 1, 0).withFilter(f));
  return d;
}

inline BodyDef plankDef(float w, float h, BodyType t = BodyType::Static) {
  BodyDef d;
  d.type = t;
  d.shapes.push_back(ShapeDef::box(w, h).withMaterial(1, 1, 0).withFilter(PhysicsConst::NORMAL_FILTER));
  return d;
}

struct WorldFixture : ::testing::Test {
  std::unique_ptr<World> world = std::make_unique<World>();
  long bodiesBefore = liveBodies();
  void SetUp() override {
    world->setGravity(0, 50);
    world->start();
  }
  void steps(int n, int fps = 30) {
    for (int i = 0; i < n; ++i) world->step(1.0f / static_cast<float>(fps));
  }
};

}  // namespace physicstest
