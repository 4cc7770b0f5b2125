#pragma once
// A small world for rider tests: the engine on logic time at a chosen frame
// rate, a physics world, the world group, a recording stand-in course and a
// rider manager whose sounds, skill and dice the test controls.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/RunState.h"
#include "core/SecretMode.h"
#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "course/WorldGroup.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "race/CharaManager.h"

namespace ridertest {

struct FakeCourse : RiderCourse {
  std::vector<int> excites;
  int changeScaleCalls = 0;
  float limit = 500;
  engine::GroupPtr top = engine::newGroup(nullptr);
  std::vector<bool> dbAppear;
  int dbTimers = 0, birdStarts = 0, birdStops = 0, rockStarts = 0, rockStops = 0, blackouts = 0;

  void exciteUp(int d) override { excites.push_back(d); }
  void changeScale(bool zooming) override {
    if (!zooming) ++changeScaleCalls;
  }
  float getCameraLimitY() const override { return limit; }
  engine::Group* getTopLayer() override { return top.get(); }
  void setDBAppearFlg(bool on) override { dbAppear.push_back(on); }
  void setDBTimer() override { ++dbTimers; }
  void startBirdAttack() override { ++birdStarts; }
  void stopBirdAttack() override { ++birdStops; }
  void startRockAttack() override { ++rockStarts; }
  void stopRockAttack() override { ++rockStops; }
  void blackoutOn() override { ++blackouts; }
  std::optional<float> roadEnd;  // none: riders measure the world group
  std::optional<float> roadEndX() const override { return roadEnd; }
};

// Engine set-up comes first so everything below is made on a fresh clock.
struct EngineAtFps {
  explicit EngineAtFps(int fps) {
    engine::initForTests(fps);
    engine::setAssetRoot(PEDALRUSH_BUILD_DIR);  // the generated art
    runState().reset();
    SecretMode::setSecretSound(false);
  }
  ~EngineAtFps() { engine::resetForTests(); }
};

struct RiderRig : EngineAtFps {
  engine::physics::World physics;
  WorldGroupPtr world;
  FakeCourse course;
  std::vector<std::string> sounds, loops, stopped, music;
  int skill = 0;
  int dice = 0;  // added to the low end of every draw, clamped to the range
  std::vector<RiderReport> reports;
  std::vector<engine::DisplayPtr> bodies;
  std::unique_ptr<CharaManager> manager;
  std::shared_ptr<PlayerRider> player;

  explicit RiderRig(int fps = 60) : EngineAtFps(fps) {
    physics.setGravity(0, 50);
    physics.start();
    world = WorldGroup::create(nullptr, &physics);
    RiderEnv env;
    env.playSE = [this](const std::string& key, int loop) { (loop < 0 ? loops : sounds).push_back(key); };
    env.stopLoopSE = [this](const std::string& key) { stopped.push_back(key); };
    env.playBGM = [this](const std::string& t, int slot) { music.push_back("play " + t + " " + std::to_string(slot)); };
    env.pauseBGM = [this](int slot) { music.push_back("pause " + std::to_string(slot)); };
    env.resumeBGM = [this](int slot) { music.push_back("resume " + std::to_string(slot)); };
    env.stopBGM = [this](int slot) { music.push_back("stop " + std::to_string(slot)); };
    env.skillNo = [this] { return skill; };
    env.costumeID = [] { return 1; };
    env.random = [this](int lo, int hi) { return std::min(hi, lo + dice); };
    manager = std::make_unique<CharaManager>(std::move(env));
  }

  ~RiderRig() {
    manager.reset();
    player.reset();
    for (auto& b : bodies) b->removeSelf();
    world->removeSelf();
  }

  PlayerRider& addPlayer(float maxSpeed = 350) {
    player = manager->addPlayer(*world, course, [this](const RiderReport& r) { reports.push_back(r); });
    player->setMaxSpeed(maxSpeed);
    return *player;
  }

  // A static course body with its attributes, top-left at (x, y).
  engine::DisplayPtr addBox(Attr attr, Attr2 attr2, float x, float y, float w, float h, int id = -1) {
    auto r = engine::newRect(world->courseLayer.get(), x + w / 2, y + h / 2, w, h);
    auto a = std::make_unique<BodyAttr>();
    a->attr = attr;
    a->attr2 = attr2;
    a->id = id;
    r->userData = std::move(a);
    engine::physics::BodyDef def;
    def.type = engine::physics::BodyType::Static;
    def.shapes.push_back(engine::physics::ShapeDef::box(w, h).withMaterial(0.5f, 1, 0));
    physics.addBody(*r, def);
    bodies.push_back(r);
    return r;
  }
  // Flat ground whose top is at y = 0.
  engine::DisplayPtr addGround(float x0 = -1000, float x1 = 20000, int id = 1) {
    return addBox(Attr::Ground, Attr2::Normal, x0, 0, x1 - x0, 20, id);
  }
  // A bodiless course object carrying attributes (for contacts fed by hand).
  engine::DisplayPtr addThing(Attr attr, Attr2 attr2 = Attr2::None, float x = 0, float y = 0) {
    auto r = engine::newRect(world->courseLayer.get(), x, y, 10, 10);
    auto a = std::make_unique<BodyAttr>();
    a->attr = attr;
    a->attr2 = attr2;
    r->userData = std::move(a);
    bodies.push_back(r);
    return r;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }
  // Whole frames covering ms of logic time.
  void ms(double t) { frames(static_cast<int>(std::lround(t / engine::frameMs()))); }

  // Contacts as the physics world delivers them to a rider's ball.
  static void began(Rider& r, const engine::DisplayPtr& other) {
    engine::physics::CollisionEvent e;
    e.phase = engine::physics::ContactPhase::Began;
    e.self = r.ball().get();
    e.other = other.get();
    e.otherPtr = other;
    r.ball()->body()->onCollision(e);
  }
  static void ended(Rider& r, const engine::DisplayPtr& other) {
    engine::physics::CollisionEvent e;
    e.phase = engine::physics::ContactPhase::Ended;
    e.self = r.ball().get();
    e.other = other.get();
    e.otherPtr = other;
    r.ball()->body()->onCollision(e);
  }
  static void post(Rider& r, const engine::DisplayPtr& other, float force) {
    engine::physics::PostCollisionEvent e;
    e.self = r.ball().get();
    e.other = other.get();
    e.otherPtr = other;
    e.force = force;
    r.ball()->body()->onPostCollision(e);
  }
  static void pre(Rider& r, const engine::DisplayPtr& other) {
    engine::physics::PreCollisionEvent e;
    e.self = r.ball().get();
    e.other = other.get();
    e.otherPtr = other;
    r.ball()->body()->onPreCollision(e);
  }

  // Rides on flat ground until the rider is grounded (at most 3 s).
  bool settle(Rider& r) {
    for (int i = 0; i < 3 * engine::fps(); ++i) {
      engine::runLogicFrame();
      if (r.isGrounded()) return true;
    }
    return false;
  }

  int count(const std::vector<std::string>& list, const std::string& key) const {
    return static_cast<int>(std::count(list.begin(), list.end(), key));
  }
};

}  // namespace ridertest
