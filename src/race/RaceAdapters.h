#pragma once
// The riders see the world group and the course through two small
// interfaces of their own; these adapters let the race and the title hand
// them the real ones.
#include "course/CourseManager.h"
#include "course/WorldGroup.h"
#include "race/RiderCourse.h"

class WorldGroupRiderWorld : public RiderWorld {
 public:
  explicit WorldGroupRiderWorld(WorldGroup& g) : g_(g) {}
  engine::Group& group() override { return g_; }
  engine::Group& charaLayer() override { return *g_.charaLayer; }
  float scale() const override { return g_.scale; }
  void setScale(float s) override { g_.scale = s; }
  float defaultScale() const override { return g_.defaultScale; }
  engine::physics::World& physics() override { return *g_.physicsWorld; }

 private:
  WorldGroup& g_;
};

class CourseManagerRiderCourse : public RiderCourse {
 public:
  explicit CourseManagerRiderCourse(CourseManager& c) : c_(c) {}
  void exciteUp(float delta) override { c_.exciteUp(static_cast<int>(delta)); }
  void changeScale(bool zooming) override { c_.changeScale(zooming); }
  float getCameraLimitY() const override { return c_.getCameraLimitY(); }
  engine::Group* getTopLayer() override { return c_.getTopLayer(); }
  void setDBAppearFlg(bool on) override { c_.setDBAppearFlg(on); }
  void setDBTimer() override { c_.setDBTimer(); }
  void startBirdAttack() override { c_.startBirdAttack(); }
  void stopBirdAttack() override { c_.stopBirdAttack(); }
  void startRockAttack() override { c_.startRockAttack(); }
  void stopRockAttack() override { c_.stopRockAttack(); }
  void blackoutOn() override { c_.blackoutOn(); }

 private:
  CourseManager& c_;
};
