#pragma once
// What a rider needs of the world it rides in and of the course under it.
// Kept as two small interfaces so the race, the title and tests can hand the
// riders whatever object plays those roles (the course, or a stand-in).
#include "engine/Display.h"
#include "engine/Physics.h"

// The race's world group as the riders see it: the layer they draw into,
// the zoom numbers they change around cannon shots and the pot, and the
// physics world their bodies live in.
class RiderWorld {
 public:
  virtual ~RiderWorld() = default;
  // The world group itself (its screen transform places riders on screen).
  virtual engine::Group& group() = 0;
  virtual engine::Group& charaLayer() = 0;
  // Target zoom; the camera eases the group's own scale towards it.
  virtual float scale() const = 0;
  virtual void setScale(float s) = 0;
  virtual float defaultScale() const = 0;
  virtual engine::physics::World& physics() = 0;
};

// The course operations the riders call.
class RiderCourse {
 public:
  virtual ~RiderCourse() = default;
  virtual void exciteUp(float delta) = 0;
  virtual void changeScale(bool zooming) = 0;
  virtual float getCameraLimitY() const = 0;
  virtual engine::Group* getTopLayer() = 0;
  virtual void setDBAppearFlg(bool on) = 0;
  virtual void setDBTimer() = 0;
  virtual void startBirdAttack() = 0;
  virtual void stopBirdAttack() = 0;
  virtual void startRockAttack() = 0;
  virtual void stopRockAttack() = 0;
  virtual void blackoutOn() = 0;
};
