/*
 * Each ride() advances x by the frame's time, then takes its height from roadY and the run's
 * distance from x.
 */
#include "course/StandInRider.h"

#include <cmath>

#include "core/RunState.h"
#include "course/CourseState.h"
#include "engine/Time.h"

bool StandInRider::roadY(float x, float* y) const {
  // Searched from the back, so the last of overlapping segments wins.
  for (auto it = course_.roads.rbegin(); it != course_.roads.rend(); ++it) {
    const BodyAttr* a = bodyAttr(it->get());
    if (!a || a->attr != Attr::Ground) continue;
    const float lo = std::min(a->x1, a->x2), hi = std::max(a->x1, a->x2);
    if (x >= lo && x <= hi) {
      *y = a->y1 + (a->y2 - a->y1) * (hi > lo ? (x - a->x1) / (a->x2 - a->x1) : 0);
      return true;
    }
  }
  return false;
}

void StandInRider::ride() {
  const double ms = engine::frameMs();
  rodeMs_ += ms;
  // After 12 s, floor(12000 / 5000) = 2 gives 370; 75 s reaches the cap.
  speed_ = std::min(500.0f, 350.0f + 10.0f * static_cast<float>(std::floor(rodeMs_ / 5000)));
  x_ += speed_ * static_cast<float>(ms / 1000);
  float ground;
  if (roadY(x_, &ground)) y_ = ground - 10;
  runState().scoreDistance = static_cast<int>(std::ceil(x_ / 20));
}
