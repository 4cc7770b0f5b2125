// One physics step of a race-sized world: a window of road segments, gem
// lines, two riders rolling with contact listeners and a rival's fan of 21
// probes placed by hand every frame. The whole frame must stay well under
// 1 ms, so the step should be a small part of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/PhysicsConst.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"

using namespace engine;
using namespace engine::physics;

namespace {

struct RaceWorld {
  World world;
  std::vector<DisplayPtr> objects;
  std::shared_ptr<CircleObject> player, rival;
  std::vector<std::shared_ptr<CircleObject>> probes;
  int events = 0;

  RaceWorld() {
    world.setGravity(0, 50);
    world.start();
    // 60 segments of 40 points, gently rolling.
    for (int i = 0; i < 60; ++i) {
      auto seg = newRect(nullptr, i * 40.0f + 20, 200 + 10 * std::sin(i * 0.3f), 40, 5);
      BodyDef d;
      d.type = BodyType::Static;
      d.shapes.push_back(ShapeDef::box(40, 5).withMaterial(0.5f, 1, 0.15f).withFilter(PhysicsConst::NORMAL_FILTER));
      world.addBody(*seg, d);
      objects.push_back(seg);
    }
    // 100 gems in lines above the road.
    for (int i = 0; i < 100; ++i) {
      auto gem = newCircle(nullptr, i * 24.0f, 120 - (i % 10) * 4.0f, 8);
      BodyDef d;
      d.type = BodyType::Static;
      d.shapes.push_back(ShapeDef::circle(8).withFilter(PhysicsConst::SCORE_ITEM_FILTER).asSensor());
      world.addBody(*gem, d);
      objects.push_back(gem);
    }
    auto rider = [this](float x, Filter f) {
      auto ball = newCircle(nullptr, x, 150, 10);
      BodyDef d;
      d.shapes.push_back(ShapeDef::circle(10).withMaterial(0.5f, 1, 0).withFilter(f));
      Body* b = world.addBody(*ball, d);
      b->onCollision = [this](const CollisionEvent&) { ++events; };
      b->onPostCollision = [this](const PostCollisionEvent&) { ++events; };
      b->setLinearVelocity(350, 0);
      return ball;
    };
    player = rider(100, PhysicsConst::PLAYER_FILTER);
    rival = rider(60, PhysicsConst::ENEMY_FILTER);
    for (int i = 0; i < 21; ++i) {
      auto p = newCircle(nullptr, 0, 0, 1);
      BodyDef d;
      d.shapes.push_back(ShapeDef::circle(1).withMaterial(0.5f, 1, 0.15f).withFilter(PhysicsConst::JUDGE_FILTER));
      world.addBody(*p, d)->onCollision = [this](const CollisionEvent&) { ++events; };
      probes.push_back(p);
    }
  }

  void frame() {
    Vec2 v = rival->body()->linearVelocity();
    float a = std::atan2(v.y, v.x) * 57.2958f - 90;
    float r = 20 + std::fabs(v.x - 100) / 10;
    for (int i = 0; i < 21; ++i) {
      float ang = (a + 10.0f * static_cast<float>(i)) / 57.2958f;
      probes[static_cast<size_t>(i)]->setPosition(rival->x() + r * std::cos(ang), rival->y() + r * std::sin(ang));
    }
    for (auto* b : {player->body(), rival->body()}) {
      if (b->angularVelocity() < 1500) b->setAngularVelocity(1500);
      Vec2 bv = b->linearVelocity();
      if (bv.x > 350) b->setLinearVelocity(350, bv.y);
    }
    world.step(1.0f / 60);
    // Keep the riders on the built window.
    if (player->x() > 2200) {
      player->setPosition(100, 150);
      rival->setPosition(60, 150);
    }
  }
};

void BM_RaceWorldStep(benchmark::State& state) {
  RaceWorld w;
  for (int i = 0; i < 60; ++i) w.frame();  // settle onto the road
  for (auto _ : state) {
    w.frame();
  }
  benchmark::DoNotOptimize(w.events);
  state.counters["bodies"] = static_cast<double>(w.world.bodyCount());
}
BENCHMARK(BM_RaceWorldStep);

void BM_DebugOutlines(benchmark::State& state) {
  RaceWorld w;
  for (auto _ : state) {
    auto lines = w.world.debugLines();
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_DebugOutlines);

}  // namespace
