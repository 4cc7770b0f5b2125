#pragma once
// The abilities an item box gives the player's rider: the motor, the
// propeller, the helmet, the cave light and the magic pots. Each is a model
// on the rider's picture with start effects when it is attached and end
// effects when it is thrown off. At most one is carried at a time.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "course/CourseRider.h"
#include "engine/Time.h"

class PlayerRider;

class Abilities {
 public:
  explicit Abilities(PlayerRider& rider) : rider_(rider) {}
  Abilities(const Abilities&) = delete;
  Abilities& operator=(const Abilities&) = delete;

  // Throws off whatever is carried, then attaches the ability of kind
  // ("motor", "propeller", "rockfall", "cave", "db", "db2"). An unknown
  // kind is ignored.
  void attach(const std::string& kind);
  void deleteModelAll();

  bool isModel() const { return !models_.empty(); }
  bool has(const std::string& kind) const { return models_.count(kind) != 0; }
  bool isPot() const { return has("db") || has("db2"); }
  const std::string& playerModel() const { return playerModel_; }
  const std::map<std::string, RiderModel>& models() const { return models_; }
  // The cave light's overlay in the course's top layer, while carried.
  const engine::GroupPtr& caveOverlay() const { return effCaveGroup_; }

  // Propeller puffs every intervalMs, each living lifeMs; stop restores the wing.
  void startPuffs(double intervalMs, double lifeMs);
  void stopPuffs();

  // The rider is going away: its looping sounds stop and the cave overlay
  // leaves the top layer, without the end effects of a throw-off.
  void silence();
  void disposeOverlay();

  static bool isKnownKind(const std::string& kind);

 private:
  RiderModel buildModel(const std::string& kind);
  void throwOff(const std::string& kind, RiderModel& model);
  void startEffects(const std::string& kind);
  void setBallBody(float radius, float density);
  void cancelMotorSteps();
  void stopPuffsOn(RiderModel& model);
  void endEffects(const std::string& kind);
  std::string potImage() const;

  PlayerRider& rider_;
  std::map<std::string, RiderModel> models_;
  std::string playerModel_ = "normal";
  engine::GroupPtr effCaveGroup_;
  std::optional<float> savedSpeed_, savedSpin_;
  engine::TimerPtr puffTimer_;
  engine::TimerPtr caveFadeTimer_;
  std::vector<engine::TimerPtr> motorSteps_;
};
