#pragma once
// A rider without physics that rides the course's road at the race's speeds
// (350 points/s, 10 more every 5 s up to 500) and sets the run's distance as
// the race does. Used by the course preview, tests and benchmarks, where the
// rules that hang on distance and time must fire as in a race.
#include <map>
#include <string>

#include "course/CourseRider.h"

struct CourseState;

class StandInRider : public CourseRider {
 public:
  explicit StandInRider(const CourseState& course) : course_(course) {}
  float x() const override { return x_; }
  float y() const override { return y_; }
  bool isGameover() const override { return gameover_; }
  bool isModel() const override { return !models_.empty(); }
  const std::map<std::string, RiderModel>& models() const override { return models_; }
  void deleteModelAll() override {
    models_.clear();
    ++deleteCalls;
  }

  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  void setGameover(bool g) { gameover_ = g; }
  // One frame of riding: forward at the current speed, onto the road's
  // height at the new x (over a hole it keeps its height).
  void ride();
  float speed() const { return speed_; }
  // Height of the road at x, if a ground segment spans it.
  bool roadY(float x, float* y) const;

  int deleteCalls = 0;

 private:
  const CourseState& course_;
  float x_ = 100, y_ = -10;
  float speed_ = 350;
  double rodeMs_ = 0;
  bool gameover_ = false;
  std::map<std::string, RiderModel> models_;
};
