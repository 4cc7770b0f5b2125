#pragma once
// The race's driver for --autoplay: each frame it looks at the race through
// its view and taps through the race's own tap when a good player would.
// The look ahead plans wherever the rider's own rules are the whole story;
// the older flight model drives the propeller and the pots.
#include <functional>

#include "autoplay/Autopilot.h"
#include "autoplay/LookAhead.h"
#include "race/RaceView.h"

class RacePilot : public RaceDriver {
 public:
  void step(const RaceView& race, const std::function<void()>& tap) override;

 private:
  bool lookAhead(const RaceView& race, const std::function<void()>& tap);
  void flightModel(const RaceView& race, const std::function<void()>& tap);

  Autopilot::View flightView_;  // reused every frame
  float bestX_ = -1e9f;
  int stuckFrames_ = 0;
  LookAhead::Pilot pilot_;
  int frame_ = 0;
  int jumpFrame_ = -1000;  // the frame of the last jump tapped
};
