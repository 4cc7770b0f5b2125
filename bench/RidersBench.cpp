// Per-frame cost of the riders: the player and the race's rival rolling on
// flat ground (probes, speed rules, contact queues, physics), and the player
// in the star state throwing sparkles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/RunState.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "course/WorldGroup.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "race/CharaManager.h"

namespace {

// Takes the riders' calls to the course and does nothing with them, so the timings hold rider work
// without course reactions. The top layer is a real group owned here, and getTopLayer hands out a
// bare pointer to it, so this object must outlive its users.
struct QuietCourse : RiderCourse {
  engine::GroupPtr top = engine::newGroup(nullptr);
  void exciteUp(int) override {}
  void changeScale(bool) override {}
  float getCameraLimitY() const override { return 500; }
  engine::Group* getTopLayer() override { return top.get(); }
  void setDBAppearFlg(bool) override {}
  void setDBTimer() override {}
  void startBirdAttack() override {}
  void stopBirdAttack() override {}
  void startRockAttack() override {}
  void stopRockAttack() override {}
  void blackoutOn() override {}
};

// Sounds go nowhere and each choice is fixed. The random source returns its lower bound, so a
// request for 3 to 9 gives 3 and runs don't differ by chance.
RiderEnv quietEnv() {
  RiderEnv env;
  env.playSE = [](const std::string&, int) {};
  env.stopLoopSE = [](const std::string&) {};
  env.skillNo = [] { return 0; };
  env.costumeID = [] { return 1; };
  env.random = [](int lo, int) { return lo; };
  return env;
}

// A small race on one flat piece of ground. It needs the engine set up by setUp first, and must be
// gone before resetForTests; the benchmarks hold it in an inner block for that reason.
struct Track {
  engine::physics::World physics;
  WorldGroupPtr world;
  QuietCourse course;
  engine::DisplayPtr ground;
  std::unique_ptr<CharaManager> manager;
  std::shared_ptr<PlayerRider> player;

  Track() {
    physics.setGravity(0, 50);
    physics.start();
    world = WorldGroup::create(nullptr, &physics);
    // One static slab a million units long serves as the road, so no segments have to be laid
    // while the riders roll on.
    ground = engine::newRect(world->courseLayer.get(), 500000, 10, 1000000, 20);
    auto a = std::make_unique<BodyAttr>();
    a->attr = Attr::Ground;
    a->attr2 = Attr2::Normal;
    a->id = 1;
    // The ground object takes ownership of the attributes, before its body joins the world.
    ground->userData = std::move(a);
    engine::physics::BodyDef def;
    def.type = engine::physics::BodyType::Static;
    def.shapes.push_back(engine::physics::ShapeDef::box(1000000, 20).withMaterial(0.5f, 1, 0));
    physics.addBody(*ground, def);
    manager = std::make_unique<CharaManager>(quietEnv());
    player = manager->addPlayer(*world, course, nullptr);
    player->setMaxSpeed(500);
  }
  ~Track() {
    // The manager goes first, while the ground, world and physics its riders use still exist. The
    // physics member is declared first, so it is destroyed last.
    manager.reset();
    player.reset();
    ground->removeSelf();
    world->removeSelf();
  }
};

// Must run before a Track is made. The asset root is two levels above the executable's path:
// build/bench/riders gives build.
void setUp() {
  engine::initForTests(60);
  // The generated art lives in the build folder, one up from the benchmark.
  engine::setAssetRoot(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().string());
  runState().reset();
}

void BM_RidersFrame(benchmark::State& state) {
  setUp();
  {
    Track t;
    auto rival = t.manager->addEnemy(CharaType::Enemy, *t.world, t.course, -100, -10, 3000, t.player, nullptr);
    rival->setMaxSpeed(550);
    // One simulated second at 60 frames per second passes unmeasured, so the start of the ride
    // stays out of the timing.
    for (int i = 0; i < 60; ++i) engine::runLogicFrame();
    for (auto _ : state) engine::runLogicFrame();
    benchmark::DoNotOptimize(t.player->x());
  }
  engine::resetForTests();
}
BENCHMARK(BM_RidersFrame)->Unit(benchmark::kMicrosecond);

void BM_StarStateFrame(benchmark::State& state) {
  setUp();
  {
    Track t;
    for (int i = 0; i < 60; ++i) engine::runLogicFrame();
    int frame = 0;
    for (auto _ : state) {
      // Keep multi-jumping at the top of the arc so sparkles never stop.
      if (frame++ % 30 == 0) {
        // Only the vertical speed is cleared; the forward speed is kept. This happens on frames 0,
        // 30, 60 and so on, twice per simulated second.
        t.player->setVelocity(t.player->velocity().x, 0);
        t.player->jump();
      }
      engine::runLogicFrame();
    }
    benchmark::DoNotOptimize(t.player->x());
  }
  engine::resetForTests();
}
BENCHMARK(BM_StarStateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
