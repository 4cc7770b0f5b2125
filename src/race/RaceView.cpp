/*
 * Finds how far the course can be ridden: the first road or ceiling segment still lacking a body
 * pulls the limit in.
 */
#include "race/RaceView.h"

#include <algorithm>

#include "course/BodyAttr.h"

float RaceView::builtUpTo(float limit) const {
  float x = limit;
  for (const auto* list : {&course.roads, &course.ceilings}) {
    for (const engine::DisplayPtr& seg : *list) {
      const BodyAttr* a = bodyAttr(seg.get());
      if (!a || seg->isRemoved() || seg->body()) continue;
      x = std::min(x, std::min(a->x1, a->x2));
      break;
    }
  }
  return x;
}
