#include "autoplay/RacePilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/SystemUtility.h"
#include "course/BodyAttr.h"
#include "course/CourseState.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

namespace {

constexpr float LOOK_BEHIND = 60;
constexpr float LOOK_AHEAD = 1400;

// Bounds of a course object in world units (its screen box brought back).
bool worldBounds(const WorldGroup& world, const engine::DisplayObject& obj, Autopilot::Hazard* out) {
  if (obj.isRemoved() || !obj.isVisible()) return false;
  const engine::Bounds b = obj.contentBounds();
  const engine::Vec2 a = world.contentToLocal(b.xMin, b.yMin);
  const engine::Vec2 c = world.contentToLocal(b.xMax, b.yMax);
  out->xMin = std::min(a.x, c.x);
  out->xMax = std::max(a.x, c.x);
  out->yMin = std::min(a.y, c.y);
  out->yMax = std::max(a.y, c.y);
  return out->xMax > out->xMin;
}

// The top of the road under x, the first ground below y.
bool roadBelow(const CourseState& cs, float x, float y, float* roadY) {
  bool found = false;
  for (const engine::DisplayPtr& seg : cs.roads) {
    const BodyAttr* a = bodyAttr(seg.get());
    if (!a || seg->isRemoved() || a->attr != Attr::Ground || a->x2 - a->x1 < 0.5f) continue;
    if (x < a->x1 || x > a->x2) continue;
    const float gy = a->y1 + (a->y2 - a->y1) * (x - a->x1) / (a->x2 - a->x1) - 2.5f;
    if (gy < y) continue;
    if (!found || gy < *roadY) *roadY = gy;
    found = true;
  }
  return found;
}

}  // namespace

// The look ahead rides the real shapes of the course under the rider's own
// rules; it is used wherever those rules are the whole story (not while a
// pot is carried or the propeller flies).
bool RacePilot::lookAhead(const RaceView& race, const std::function<void()>& tap) {
  const PlayerRider& p = race.player;
  const engine::physics::Body* ball = p.ballBody();
  if (!ball || !ball->isValid() || p.abilities().isPot() || p.playerModel() == "propeller") {
    pilot_.forget();
    return false;
  }
  const float px = p.x();
  const float fps = static_cast<float>(engine::fps());
  const engine::Vec2 vel = p.velocity();
  const LookAhead::Frame now{px, p.y(), vel.x, vel.y};
  const bool tapNow = pilot_.decide(frame_, now, fps, [&](LookAhead::Probe& probe) {
    const LookAhead::RiderRules r =
        LookAhead::rulesOf(p, race.forceScale, race.higherJumps, race.fallLimitY, frame_ - jumpFrame_);
    const float xMax = race.builtUpTo(px + LOOK_AHEAD);
    // A hanging trap lets go when its right side comes near enough the
    // screen's left; the camera follows the ball, so that is a ball position.
    std::vector<LookAhead::Probe::Trap> traps;
    const float scale = std::max(race.world.xScale(), 0.01f);
    for (const CourseObject& o : race.course.objects) {
      const BodyAttr* a = o.obj ? bodyAttr(o.obj.get()) : nullptr;
      if (!a || !a->isTrap || a->attr2 != Attr2::Drop || !o.obj->body()) continue;
      Autopilot::Hazard h;
      if (!worldBounds(race.world, *o.obj, &h)) continue;
      const float screenRight = race.world.localToContent(h.xMax, h.yMax).x;
      traps.push_back({o.obj->body(), px + (screenRight - CourseState::TRAP_RELEASE_SCREEN_X) / scale});
    }
    probe.capture(race.physics, *ball, r, px - LOOK_BEHIND, xMax, std::move(traps));
  });
  if (tapNow) {
    const int before = p.jumpCount();
    tap();
    if (p.jumpCount() != before) jumpFrame_ = frame_;
  }
  return true;
}

void RacePilot::step(const RaceView& race, const std::function<void()>& tap) {
  if (!race.running) return;
  // The autopilot drives the game; its thinking is not the game's work.
  const auto t0 = std::chrono::steady_clock::now();
  const bool timed = engine::framesTimed();
  const int64_t cpu0 = timed ? engine::threadCpuMicros() : 0;
  ++frame_;
  if (lookAhead(race, tap))
    engine::addDriverWork(pilot_.workThisFrame());
  else
    flightModel(race, tap);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  engine::addDriverMicros(us.count(), timed ? engine::threadCpuMicros() - cpu0 : 0);
}

// The older flight model, for the propeller and the pots.
void RacePilot::flightModel(const RaceView& race, const std::function<void()>& tap) {
  const PlayerRider& player = race.player;
  Autopilot::View& v = flightView_;
  v.road.clear();
  v.roof.clear();
  v.curtains.clear();
  v.hazards.clear();
  v.fps = static_cast<float>(engine::fps());

  const float px = player.x();
  const CourseState& cs = race.course;
  for (const engine::DisplayPtr& seg : cs.roads) {
    const BodyAttr* a = bodyAttr(seg.get());
    if (!a || seg->isRemoved()) continue;
    if (std::max(a->x1, a->x2) < px - LOOK_BEHIND || std::min(a->x1, a->x2) > px + LOOK_AHEAD) continue;
    Autopilot::Segment s;
    s.x1 = a->x1;
    s.y1 = a->y1;
    s.x2 = a->x2;
    s.y2 = a->y2;
    using Kind = Autopilot::Segment::Kind;
    if (a->attr == Attr::Wall)
      s.kind = Kind::Wall;
    else if (a->attr == Attr::WallDown)
      s.kind = Kind::Drop;
    // A hole's near side follows ground; its far side is what stops a rider.
    else if (a->attr == Attr::Cliff)
      s.kind = a->attr2 == Attr2::Last ? Kind::Edge : Kind::Wall;
    else
      s.kind = Kind::Ground;
    v.road.push_back(s);
  }
  for (const CourseObject& o : cs.objects) {
    if (!o.obj) continue;
    const BodyAttr* a = bodyAttr(o.obj.get());
    if (!a) continue;
    Autopilot::Hazard h;
    if (!worldBounds(race.world, *o.obj, &h)) continue;
    if (h.xMax < px - LOOK_BEHIND || h.xMin > px + LOOK_AHEAD) continue;
    if (a->attr2 == Attr2::Bridge || a->attr2 == Attr2::BridgeBom) {
      // A plank is road to land on.
      v.road.push_back({Autopilot::Segment::Kind::Ground, h.xMin, h.yMin, h.xMax, h.yMin});
    } else if (a->attr2 == Attr2::Drop && a->isTrap) {
      // A falling trap still hangs, but the course lets it go well before the
      // rider gets there: by then it lies on the road below it, or has gone
      // down a hole.
      float roadY = 0;
      if (roadBelow(cs, (h.xMin + h.xMax) / 2, h.yMax, &roadY))
        v.hazards.push_back({h.xMin, roadY - (h.yMax - h.yMin), h.xMax, roadY});
    } else if (a->attr2 == Attr2::Drop || a->attr2 == Attr2::Bird || a->attr2 == Attr2::Rockfall) {
      v.hazards.push_back(h);
    }
  }
  // The cave ceiling's steps hang down into the way.
  float ceilingEnd = 0;
  bool first = true;
  for (const engine::DisplayPtr& seg : cs.ceilings) {
    const BodyAttr* a = bodyAttr(seg.get());
    if (!a || seg->isRemoved()) continue;
    const bool mouth = first || a->x1 > ceilingEnd + 1;
    first = false;
    ceilingEnd = std::max(ceilingEnd, std::max(a->x1, a->x2));
    if (std::max(a->x1, a->x2) < px - LOOK_BEHIND || std::min(a->x1, a->x2) > px + LOOK_AHEAD) continue;
    const bool vertical = std::fabs(a->x2 - a->x1) <= 0.5f;
    // Where a ceiling begins, the rock's face rises from its line (from the
    // foot of its first piece when that is a step).
    if (mouth && a->attr != Attr::Cliff) {
      const float top = vertical ? std::min(a->y1, a->y2) : a->y1;
      const float foot = vertical ? std::max(a->y1, a->y2) : a->y1;
      v.hazards.push_back({a->x1 - 2.5f, top - 10000, a->x1 + 2.5f, foot});
    }
    if (!vertical) {
      v.roof.push_back({Autopilot::Segment::Kind::Ground, a->x1, a->y1, a->x2, a->y2});
      continue;
    }
    // Where the ceiling steps down, a smooth curtain hangs: it holds a rider
    // back until it drops below it, but does not stop it. Where it steps up,
    // the step faces away from a rider coming from the left.
    if (a->attr == Attr::WallDown) {
      v.curtains.push_back({Autopilot::Segment::Kind::Drop, a->x1, a->y1, a->x2, a->y2});
      continue;
    }
    if (a->attr == Attr::Wall) continue;
    // A ceiling cliff stands on the ceiling line over a hole in the road (it
    // is lifted by its length and 10 once made), walling the shaft above.
    const float lift = std::fabs(a->y2 - a->y1) >= 9999 ? 10010.0f : 0.0f;
    v.hazards.push_back({a->x1 - 2.5f, std::min(a->y1, a->y2) - lift, a->x1 + 2.5f, std::max(a->y1, a->y2) - lift});
  }
  const auto byEnd = [](const Autopilot::Segment& l, const Autopilot::Segment& r) {
    return std::max(l.x1, l.x2) < std::max(r.x1, r.x2);
  };
  std::stable_sort(v.road.begin(), v.road.end(), byEnd);
  std::stable_sort(v.roof.begin(), v.roof.end(), byEnd);
  std::stable_sort(v.curtains.begin(), v.curtains.end(), byEnd);

  Autopilot::RiderState& r = v.rider;
  const engine::Vec2 vel = player.velocity();
  r.x = px;
  r.y = player.y();
  r.vx = vel.x;
  r.vy = vel.y;
  // Touching the ceiling or a trap hanging from it lands the rider as far as
  // its jump count goes, but it is still in flight.
  r.grounded = player.isGrounded();
  if (r.grounded) {
    const engine::DisplayPtr ground = player.currentGround();
    const BodyAttr* ga = ground ? bodyAttr(ground.get()) : nullptr;
    const bool overhead = (ga && ga->isTrap) || std::any_of(cs.ceilings.begin(), cs.ceilings.end(),
                                                            [&](const engine::DisplayPtr& c) { return c == ground; });
    if (overhead) r.grounded = false;
  }
  r.jumpCount = player.jumpCount();
  r.maxSpeed = player.maxSpeed();
  r.speedFloor = !player.isBlocked();
  r.gravity = race.physics.gravity().y * engine::physics::POINTS_PER_METRE;
  // A one-step jump force F gives F / fps / mass m/s; at least the base force.
  const float force = -PlayerRider::jumpForce(race.higherJumps, 0);
  const float mass = player.ball()->body() ? player.ball()->body()->mass() : 0.1745f;
  const float k = race.forceScale;
  r.jumpSpeed = force * k * static_cast<float>(SystemUtility::fpsC()) / v.fps / std::max(mass, 0.01f) *
                engine::physics::POINTS_PER_METRE;
  r.fallLimitY = race.fallLimitY;
  r.canMultiJump = player.playerModel() != "propeller";
  if (px > bestX_ + 1) {
    bestX_ = px;
    stuckFrames_ = 0;
  } else {
    ++stuckFrames_;
  }
  r.stuckSeconds = static_cast<float>(stuckFrames_) / v.fps;

  if (Autopilot::shouldTap(v)) tap();
}
