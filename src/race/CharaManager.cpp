/*
 * Creates the riders, owns them and decides when they may be freed. addPlayer and addEnemy put
 * each new rider in riders_, and the two spawn methods build on addEnemy with a starting place,
 * push and speed limit. A disposed rider passes through retire into retired_, which keeps it alive
 * until the next rider is added or the manager is destroyed. Sounds, skill number and dice all go
 * through env_, where an empty function means silence or a fixed fallback.
 */
#include "race/CharaManager.h"

#include <algorithm>

#include "core/SecretMode.h"
#include "core/SystemUtility.h"
#include "engine/platform/Platform.h"
#include "progress/RaceRules.h"
#include "progress/SaveData.h"
#include "ui/AudioManager.h"

// Skill and costume are looked up at each call, so a change in the save data is seen without
// building a new environment.
RiderEnv defaultRiderEnv() {
  RiderEnv env;
  env.playSE = [](const std::string& key, int loops) { AudioManager::playSE(key, loops); };
  env.stopLoopSE = [](const std::string& key) { AudioManager::stopLoopSE(key); };
  env.playBGM = [](const std::string& track, int slot) { AudioManager::playBGM(track, slot); };
  env.pauseBGM = [](int slot) { AudioManager::pauseBGM(slot); };
  env.resumeBGM = [](int slot) { AudioManager::resumeBGM(slot); };
  env.stopBGM = [](int slot) { AudioManager::stopBGM(slot); };
  env.skillNo = [] { return RaceRules::skillNo(); };
  env.costumeID = [] { return SaveData::getCostumeID(); };
  env.random = [](int lo, int hi) { return static_cast<int>(engine::random(lo, hi)); };
  return env;
}

CharaManager::CharaManager(RiderEnv env) : env_(std::move(env)) {}

CharaManager::~CharaManager() {
  // Disposing moves riders into retired_, so that list is emptied afterwards.
  dispose();
  retired_.clear();
}

std::shared_ptr<PlayerRider> CharaManager::addPlayer(WorldGroup& world, RiderCourse& course, RiderListener listener) {
  sweepRetired();
  auto rider = std::make_shared<PlayerRider>(*this, world, course, std::move(listener));
  riders_.push_back(rider);
  return rider;
}

std::shared_ptr<RivalRider> CharaManager::addEnemy(CharaType kind, WorldGroup& world, RiderCourse& course, float x,
                                                   float y, float minSpin, std::shared_ptr<PlayerRider> player,
                                                   RiderListener listener) {
  sweepRetired();
  // This path makes RivalRider objects, so Player is turned into Enemy. Only an Enemy is given the
  // player; a Cpu rider gets null.
  if (kind == CharaType::Player) kind = CharaType::Enemy;
  auto rider =
      std::make_shared<RivalRider>(*this, kind, world, course, x, y, minSpin,
                                   kind == CharaType::Enemy ? std::move(player) : nullptr, std::move(listener));
  riders_.push_back(rider);
  return rider;
}

void CharaManager::dispose() {
  // Each rider leaves the list as it goes; work off a snapshot.
  auto snapshot = riders_;
  for (auto& r : snapshot) {
    if (!r->isDisposed()) r->dispose();
  }
  riders_.clear();
}

std::shared_ptr<RivalRider> CharaManager::spawnRaceRival(WorldGroup& world, RiderCourse& course,
                                                         std::shared_ptr<PlayerRider> player, RiderListener listener) {
  // Callers must expect null when the player has gone.
  if (!player || player->isDisposed()) return nullptr;
  const float x = world.charaLayer->contentToLocal(-30, 0).x;
  const float y = player->y() - 50;
  const float speed = player->maxSpeed();
  const float vx = player->velocity().x;
  auto rival = addEnemy(CharaType::Enemy, world, course, x, y, 3000, player, std::move(listener));
  // With a limit of 400 and a current speed of 300, the rival gets a limit of 450 and starts at
  // 350.
  rival->setMaxSpeed(speed + 50);
  rival->setVelocity(vx + 50, 0);
  const float c = static_cast<float>(SystemUtility::fpsC());
  rival->applyForce(30 * c, -30 * c);
  rival->setRotate(-30);
  return rival;
}

std::shared_ptr<RivalRider> CharaManager::spawnDemoRider(WorldGroup& world, RiderCourse& course,
                                                         RiderListener listener) {
  const engine::Vec2 at = world.charaLayer->contentToLocal(-10, 650);
  const float minSpin = 1000.0f + static_cast<float>(random(1, 500));
  auto rider = addEnemy(CharaType::Cpu, world, course, at.x, at.y, minSpin, nullptr, std::move(listener));
  rider->setVelocity(0, 0);
  const float c = static_cast<float>(SystemUtility::fpsC());
  rider->applyForce(50 * c, -50 * c);
  rider->setRotate(-30);
  rider->setMaxSpeed(400);
  return rider;
}

// Returns the first match, skipping rivals that have crashed or been disposed.
std::shared_ptr<RivalRider> CharaManager::liveEnemy() const {
  for (const auto& r : riders_) {
    if (r->charaType() == CharaType::Enemy && !r->isGameover() && !r->isDisposed())
      return std::static_pointer_cast<RivalRider>(r);
  }
  return nullptr;
}

void CharaManager::playSound(const std::string& key) {
  if (!env_.playSE) return;
  env_.playSE(SecretMode::isSecretSound() ? std::string("start") : key, 0);
}

int CharaManager::random(int lo, int hi) const {
  // Without a dice function the result is always lo, which makes throws and spawns repeatable.
  return env_.random ? env_.random(lo, hi) : lo;
}

void CharaManager::retire(Rider* rider) {
  auto it = std::find_if(riders_.begin(), riders_.end(), [rider](const auto& r) { return r.get() == rider; });
  if (it == riders_.end()) return;
  // Moving the pointer keeps the rider alive while its own dispose is still on the stack. A rider
  // not in the list is ignored.
  retired_.push_back(std::move(*it));
  riders_.erase(it);
}

// Called before a new rider is made, so it must not be reached from inside a retired rider's own
// callback.
void CharaManager::sweepRetired() {
  retired_.clear();
}
