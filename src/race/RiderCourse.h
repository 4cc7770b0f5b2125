#pragma once
// The course operations a rider calls, as a small interface, so the race,
// the title and tests can hand the riders the course or a stand-in.
#include <optional>

#include "course/WorldGroup.h"
#include "engine/render/Display.h"

class CourseManager;

class RiderCourse {
 public:
  virtual ~RiderCourse() = default;
  virtual void exciteUp(int delta) = 0;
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
  // World x where the built road ends, when the course knows it cheaply;
  // otherwise riders measure the world group's content instead.
  virtual std::optional<float> roadEndX() const { return std::nullopt; }
};

// The riders' view of a real course. Must outlive the riders that use it
// (the race and the title keep it beside their course).
class CourseLink : public RiderCourse {
 public:
  explicit CourseLink(CourseManager& course) : course_(course) {}
  void exciteUp(int delta) override;
  void changeScale(bool zooming) override;
  float getCameraLimitY() const override;
  engine::Group* getTopLayer() override;
  void setDBAppearFlg(bool on) override;
  void setDBTimer() override;
  void startBirdAttack() override;
  void stopBirdAttack() override;
  void startRockAttack() override;
  void stopRockAttack() override;
  void blackoutOn() override;
  std::optional<float> roadEndX() const override;

 private:
  CourseManager& course_;
};
