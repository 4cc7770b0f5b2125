#pragma once
// Computer-driven riders. They share the player's physics but steer
// themselves: a fan of probes looks ahead for walls and cliffs and makes the
// rival jump. The race's rival ("enemy") is held near the player by a rubber
// band on its speed limit and can stomp the player; the title's demo riders
// ("cpu") wear the player's costumes and are recycled at the end of the
// built course.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "race/Rider.h"

class PlayerRider;

class RivalRider : public Rider {
 public:
  static constexpr int PROBE_COUNT = 21;
  static constexpr float JUMP_FORCE = -60;

  RivalRider(CharaManager& manager, CharaType kind, WorldGroup& world, RiderCourse& course, float x, float y,
             float minSpin, std::shared_ptr<PlayerRider> player, RiderListener listener);
  ~RivalRider() override;

  // The rival's own limit only: gravity and the force scale stay.
  void setMaxSpeed(float speed) { maxSpeed_ = speed; }
  float maxSpeed() const { return maxSpeed_; }
  bool isJumpWanted() const { return jumpWanted_; }
  int lastWallId() const { return lastWallId_; }
  // Where the probes were placed this frame, in the world's frame.
  const std::array<engine::Vec2, PROBE_COUNT>& probes() const { return probes_; }
  // A probe has begun touching a course body: one jump wish per wall or cliff.
  void onProbeTouch(const engine::DisplayObject& other);

  void gameover() override;
  void dispose() override;

 protected:
  void step() override;

 private:
  void placeProbes(float vx, float vy);
  void probeCourse();
  void jump();
  void handleBegan(const engine::DisplayPtr& other);
  void handlePost(const engine::DisplayPtr& other, float force);
  void rubberBand();

  std::weak_ptr<PlayerRider> player_;
  float maxSpeed_ = 0;
  int lastWallId_ = -1;
  bool jumpWanted_ = false;
  bool ahead_ = false;
  // The probes are queries, not bodies: nothing moves in the broad phase.
  // What each probe touched last frame, so that only a new touch counts,
  // as a contact's beginning would.
  std::array<engine::Vec2, PROBE_COUNT> probes_{};
  std::array<std::vector<uint64_t>, PROBE_COUNT> touching_;
  bool probesPlaced_ = false;
};
