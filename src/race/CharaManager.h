#pragma once
// Makes and runs the riders of a race or of the title: one player rider and
// any number of rivals. Holds the force scale k every rider shares and the
// riders' sound routine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "race/PlayerRider.h"
#include "race/Rider.h"
#include "race/RivalRider.h"

// Where the riders' sounds, skill, costume and dice come from. The default
// is the game's audio manager, save data and random source; tests pass
// their own to watch what the riders do.
struct RiderEnv {
  std::function<void(const std::string& key, int loops)> playSE;
  std::function<void(const std::string& key)> stopLoopSE;
  std::function<void(const std::string& track, int slot)> playBGM;
  std::function<void(int slot)> pauseBGM;
  std::function<void(int slot)> resumeBGM;
  std::function<void(int slot)> stopBGM;
  std::function<int()> skillNo;
  std::function<int()> costumeID;
  std::function<int(int lo, int hi)> random;  // whole numbers, closed range
};
RiderEnv defaultRiderEnv();

class CharaManager {
 public:
  explicit CharaManager(RiderEnv env = defaultRiderEnv());
  ~CharaManager();
  CharaManager(const CharaManager&) = delete;
  CharaManager& operator=(const CharaManager&) = delete;

  std::shared_ptr<PlayerRider> addPlayer(WorldGroup& world, RiderCourse& course, RiderListener listener);
  std::shared_ptr<RivalRider> addEnemy(CharaType kind, WorldGroup& world, RiderCourse& course, float x, float y,
                                       float minSpin, std::shared_ptr<PlayerRider> player, RiderListener listener);
  // Disposes every rider still in the list, first to last.
  void dispose();

  // The race's rival: just off the left edge, 50 above the player, rolling
  // 50 faster than the player's limit.
  std::shared_ptr<RivalRider> spawnRaceRival(WorldGroup& world, RiderCourse& course,
                                             std::shared_ptr<PlayerRider> player, RiderListener listener);
  // A title demo rider entering at the screen's left edge.
  std::shared_ptr<RivalRider> spawnDemoRider(WorldGroup& world, RiderCourse& course, RiderListener listener);

  float forceScale() const { return k_; }
  void setForceScale(float k) { k_ = k; }
  const std::vector<std::shared_ptr<Rider>>& riders() const { return riders_; }
  // The one live rival of kind "enemy", or null.
  std::shared_ptr<RivalRider> liveEnemy() const;

  // The riders' sound routine: while the secret sound is on every cue
  // plays "start" instead.
  void playSound(const std::string& key);
  const RiderEnv& env() const { return env_; }
  int skillNo() const { return env_.skillNo ? env_.skillNo() : 0; }
  int random(int lo, int hi) const;

  // Called by a rider's dispose: it leaves the list but is kept alive until
  // a safe point, since it may be disposing itself from its own callback.
  void retire(Rider* rider);

 private:
  void sweepRetired();
  RiderEnv env_;
  float k_ = 1;
  std::vector<std::shared_ptr<Rider>> riders_;
  std::vector<std::shared_ptr<Rider>> retired_;
};
