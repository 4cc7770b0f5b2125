#include "autoplay/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "race/PlayerRider.h"

namespace Autopilot {
namespace {

constexpr float STEP_S = 1.0f / 120.0f;
constexpr float MAX_FLIGHT_S = 2.5f;

bool isVertical(const Segment& s) {
  return std::fabs(s.x2 - s.x1) < 0.5f;
}

// Index of the first segment whose right end lies at or beyond x.
size_t firstEndingAfter(const std::vector<Segment>& road, float x) {
  auto it =
      std::lower_bound(road.begin(), road.end(), x, [](const Segment& s, float v) { return std::max(s.x1, s.x2) < v; });
  return static_cast<size_t>(it - road.begin());
}

// Height of the ground under x (the highest ground segment spanning it).
bool groundYAt(const std::vector<Segment>& road, float x, size_t from, float* y) {
  bool found = false;
  for (size_t i = from; i < road.size(); ++i) {
    const Segment& s = road[i];
    if (s.x1 > x + 0.5f) break;
    if (s.kind != Segment::Kind::Ground || isVertical(s)) continue;
    if (x < s.x1 || x > s.x2) continue;
    const float t = (x - s.x1) / (s.x2 - s.x1);
    const float gy = s.y1 + (s.y2 - s.y1) * t;
    if (!found || gy < *y) *y = gy;
    found = true;
  }
  return found;
}

// Height of the ceiling over x (the lowest piece spanning it).
bool roofAt(const std::vector<Segment>& roof, float x, float* y) {
  bool found = false;
  for (size_t i = firstEndingAfter(roof, x); i < roof.size(); ++i) {
    const Segment& s = roof[i];
    if (s.x1 > x + 0.5f) break;
    if (isVertical(s) || x < s.x1 || x > s.x2) continue;
    const float cy = s.y1 + (s.y2 - s.y1) * (x - s.x1) / (s.x2 - s.x1);
    if (!found || cy > *y) *y = cy;
    found = true;
  }
  return found;
}

bool inHazard(const View& v, float x, float y) {
  const float r = v.rider.radius;
  for (const Hazard& h : v.hazards)
    if (x + r > h.xMin && x - r < h.xMax && y + r > h.yMin && y - r < h.yMax) return true;
  return false;
}

float roadEnd(const View& v) {
  return v.road.empty() ? 0 : std::max(v.road.back().x1, v.road.back().x2);
}

}  // namespace

namespace {

// The state of a flight after each step, for the tap planner.
struct ArcState {
  float t, x, y, vy;
};

Flight fly(const View& v, float x, float y, float vx, float vy, std::vector<ArcState>* trace) {
  const RiderState& r = v.rider;
  if (r.speedFloor) vx = std::max(vx, Rider::speedFloor(r.maxSpeed));  // the speed floor holds in the air too
  const float end = roadEnd(v);
  float t = 0;
  while (t < MAX_FLIGHT_S) {
    float nx = x + vx * STEP_S;
    const float ny = y + vy * STEP_S + 0.5f * r.gravity * STEP_S * STEP_S;
    vy += r.gravity * STEP_S;
    t += STEP_S;
    if (nx > end) return {Outcome::Unknown, t, nx, ny};
    if (ny > r.fallLimitY) return {Outcome::Falls, t, nx, ny};
    if (inHazard(v, nx, ny)) return {Outcome::Hazard, t, nx, ny};
    const size_t from = firstEndingAfter(v.road, x - r.radius);
    // A rising wall or cliff crossed on the way: hit unless above its top.
    for (size_t i = from; i < v.road.size(); ++i) {
      const Segment& s = v.road[i];
      if (s.x1 > nx + r.radius) break;
      if (s.kind != Segment::Kind::Wall) continue;
      if (s.x1 > x && s.x1 <= nx + r.radius && ny + r.radius * 0.7f > s.top()) return {Outcome::Blocked, t, nx, ny};
    }
    // A ceiling's curtain holds the ball back until it has dropped below it.
    for (const Segment& c : v.curtains) {
      if (c.x1 > nx + r.radius) break;
      if (c.x1 < x + r.radius - 0.5f) continue;
      if (ny - r.radius < std::max(c.y1, c.y2) && ny + r.radius > std::min(c.y1, c.y2)) {
        nx = std::min(nx, c.x1 - r.radius);
        break;
      }
    }
    // Under a cave's ceiling a rise ends against it.
    float roofY = 0;
    if (vy < 0 && !v.roof.empty() && roofAt(v.roof, nx, &roofY) && ny - r.radius <= roofY &&
        y - r.radius >= roofY - 8) {
      vy = 0;
      x = nx;
      y = roofY + r.radius;
      if (trace) trace->push_back({t, x, y, vy});
      continue;
    }
    float gy = 0;
    if (vy > 0 && groundYAt(v.road, nx, from, &gy) && ny + r.radius >= gy && y + r.radius <= gy + 8)
      return {Outcome::Lands, t, nx, gy - r.radius};
    x = nx;
    y = ny;
    if (trace) trace->push_back({t, x, y, vy});
  }
  return {Outcome::Unknown, t, x, y};
}

}  // namespace

Flight predictFlight(const View& v, float x, float y, float vx, float vy) {
  return fly(v, x, y, vx, vy, nullptr);
}

namespace {

Threat threatFrom(const View& v, float x, float y, float horizon) {
  const RiderState& r = v.rider;
  const float limit = x + horizon;
  float roadY = y + r.radius;
  for (size_t i = firstEndingAfter(v.road, x); i < v.road.size(); ++i) {
    const Segment& s = v.road[i];
    if (s.x1 > limit) break;
    if (s.kind != Segment::Kind::Ground || isVertical(s)) {
      if (s.x1 < x - 1) continue;
      if (s.kind == Segment::Kind::Wall) return {s.x1 - x, Outcome::Blocked, roadY - s.top()};
      if (s.kind == Segment::Kind::Edge) return {s.x1 - x, Outcome::Falls, 0};
      roadY = std::max(s.y1, s.y2);  // a step down
      continue;
    }
    // A hazard lying on this stretch of road.
    for (const Hazard& h : v.hazards) {
      if (h.xMax < std::max(s.x1, x) || h.xMin > s.x2 || h.xMin > limit) continue;
      const float gy = s.y1 + (s.y2 - s.y1) * std::clamp((h.xMin - s.x1) / (s.x2 - s.x1), 0.0f, 1.0f);
      if (h.yMax >= gy - 2 * r.radius - 4) return {std::max(0.0f, h.xMin - x), Outcome::Hazard, gy - h.yMin};
    }
    roadY = s.y2;
  }
  return {};
}

// How far before an obstacle of this height a rider on the ground takes
// off: at the top of the arc over a low one; an arc earlier for each further
// jump a taller one needs, each taken at the top of the last.
float takeoffLead(const RiderState& r, float vx, float height) {
  const float apexTime = r.jumpSpeed / r.gravity;
  const float jumpHeight = r.jumpSpeed * r.jumpSpeed / (2 * r.gravity);
  const int jumps = static_cast<int>(std::ceil((height + r.radius) / (jumpHeight * 0.9f)));
  return vx * apexTime * (0.85f + static_cast<float>(std::max(jumps, 1) - 1));
}

// A narrow hole whose far rim stands higher than one jump reaches is a wall
// to be climbed, not an edge to leap from: the jumps must start early
// enough to top it, which is often before the edge itself.
constexpr float NARROW_HOLE = 150;

Threat threatToBeat(const View& v, float x, float y, float horizon) {
  const Threat th = threatFrom(v, x, y, horizon);
  if (th.kind != Outcome::Falls) return th;
  const float edgeX = x + th.distance;
  const Threat far = threatFrom(v, edgeX + 2, y, NARROW_HOLE);
  if (far.kind != Outcome::Blocked) return th;
  const RiderState& r = v.rider;
  const float jumpHeight = r.jumpSpeed * r.jumpSpeed / (2 * r.gravity);
  if (far.height + r.radius <= jumpHeight * 0.9f) return th;
  return {th.distance + 2 + far.distance, Outcome::Blocked, far.height};
}

// A landing right in front of a wall leaves no room to jump it from the
// ground: then the jump left in the air is the better one.
bool roomAfterLanding(const View& v, const Flight& f, float vx) {
  const Threat th = threatToBeat(v, f.x, f.y, vx * 2);
  if (th.distance < 0 || th.kind == Outcome::Falls) return true;
  return th.distance >= takeoffLead(v.rider, vx, th.height);
}

bool safe(const View& v, const Flight& f, float vx) {
  return f.outcome == Outcome::Unknown || (f.outcome == Outcome::Lands && roomAfterLanding(v, f, vx));
}

// Whether a flight from here ends safely when further jumps are taken at
// the top of each arc, up to `jumps` of them.
bool survives(const View& v, float x, float y, float vx, float vy, int jumps) {
  const Flight f = predictFlight(v, x, y, vx, vy);
  if (safe(v, f, vx)) return true;
  if (jumps <= 0) return false;
  const float g = v.rider.gravity;
  const float toApex = vy < 0 ? -vy / g : 0;
  if (toApex >= f.time) return false;  // it ends before the next chance
  return survives(v, x + vx * toApex, y + vy * toApex + 0.5f * g * toApex * toApex, vx, -v.rider.jumpSpeed, jumps - 1);
}

// Room under the roof a jump needs to be worth taking.
float headroomForJump(const RiderState& r) {
  return 0.5f * r.jumpSpeed * r.jumpSpeed / (2 * r.gravity);
}

// The tap planner: whether some schedule of at most `taps` further taps,
// the first no sooner than `earliest` seconds from now, brings this flight
// down safely. Ordinary jumps are tried every few steps along the arc (after
// the jump lock), a multi-jump at the first moment of its window; none
// against the roof, where a jump is spent for nothing.
constexpr int PLAN_EVERY = 8;  // steps between tries of an ordinary jump
constexpr float JUMP_LOCK_S = 0.05f;
constexpr float WAIT_MARGIN_S = 0.1f;

bool plan(const View& v, float x, float y, float vx, float vy, int jumpCount, int taps, float earliest) {
  const RiderState& r = v.rider;
  std::vector<ArcState> arc;
  const Flight f = fly(v, x, y, vx, vy, taps > 0 ? &arc : nullptr);
  if (safe(v, f, vx)) return true;
  if (taps <= 0 || (jumpCount >= 2 && !r.canMultiJump)) return false;
  const float room = headroomForJump(r);
  const float window = PlayerRider::multiJumpWindowAfter(jumpCount);
  size_t next = 0;  // the next ordinary try, from the first moment allowed
  for (size_t i = 0; i < arc.size(); ++i) {
    const ArcState& a = arc[i];
    if (a.t < earliest - 1e-4f) continue;
    if (jumpCount < 2) {
      if (i < next) continue;
      next = i + PLAN_EVERY;
    } else if (std::fabs(a.vy) > window) {
      continue;
    }
    float roofY = 0;
    if (!v.roof.empty() && roofAt(v.roof, a.x, &roofY) && a.y - r.radius - roofY < room) continue;
    if (plan(v, a.x, a.y, vx, -r.jumpSpeed, jumpCount + 1, taps - 1, jumpCount + 1 < 2 ? JUMP_LOCK_S : 0)) return true;
    if (jumpCount >= 2) break;
  }
  return false;
}

}  // namespace

Threat threatAhead(const View& v, float horizon) {
  return threatFrom(v, v.rider.x, v.rider.y, horizon);
}

bool shouldTap(const View& v) {
  const RiderState& r = v.rider;
  const float vx = r.speedFloor ? std::max(r.vx, Rider::speedFloor(r.maxSpeed)) : std::max(r.vx, 1.0f);
  const float apexTime = r.jumpSpeed / r.gravity;
  if (r.grounded && r.jumpCount == 0) {
    if (r.stuckSeconds >= STUCK_SECONDS) return true;
    const Threat th = threatToBeat(v, r.x, r.y, vx * 0.9f);
    if (th.distance < 0) return false;
    const float frameX = vx / v.fps;
    switch (th.kind) {
      case Outcome::Falls: {
        if (th.distance > frameX * 2 + 3) return false;
        // Where rolling off the edge lands safely (a lower road beyond, a
        // cave's ceiling overhead) keep both jumps; else take off at the very
        // edge, the longest flight over the hole.
        const Flight rollOff = predictFlight(v, r.x + th.distance, r.y, vx, 0);
        return !safe(v, rollOff, vx);
      }
      case Outcome::Blocked:
      case Outcome::Hazard:
        return th.distance <= takeoffLead(r, vx, th.height);
      default:
        return false;
    }
  }
  // Held in the air against something (a trap's face, say): a jump only
  // presses it there again; dropping clear frees it. Nor does jumping help a
  // rider stopped by a blocker: only the ground gives it its speed back.
  if (r.stuckSeconds >= STUCK_SECONDS) return false;
  if (!r.speedFloor && r.vx < 0.5f * r.maxSpeed) return false;
  // A jump taken against the roof only pushes into it and spends the jump:
  // wait until the rider has dropped clear of it.
  float roofY = 0;
  const bool underRoof = !v.roof.empty() && roofAt(v.roof, r.x, &roofY);
  if (underRoof && r.y - r.radius - roofY < headroomForJump(r)) return false;
  const Flight coast = predictFlight(v, r.x, r.y, vx, r.vy);
  if (coast.outcome == Outcome::Unknown) return false;
  if (coast.outcome == Outcome::Lands && roomAfterLanding(v, coast, vx)) return false;
  const Flight tap = predictFlight(v, r.x, r.y, vx, -r.jumpSpeed);
  const bool tapSafe = safe(v, tap, vx);
  // A tap helps when it leads somewhere safe, counting the multi-jumps
  // still to come at the top of each arc; failing that, when it gets further
  // or meets the same wall higher up. One that only meets trouble sooner (a
  // trap overhead, say) is no help.
  const int later = r.canMultiJump ? 2 : 0;
  const bool tapHelps = tapSafe || survives(v, r.x, r.y, vx, -r.jumpSpeed, later) || tap.x > coast.x + 1 ||
                        (tap.outcome == Outcome::Blocked && coast.outcome == Outcome::Blocked &&
                         std::fabs(tap.x - coast.x) <= 1 && tap.y < coast.y - 1);
  // The planner's word comes first: tap now when only tapping now leads
  // somewhere safe; wait when waiting does.
  constexpr int PLAN_TAPS = 3;
  const bool nowWorks =
      plan(v, r.x, r.y, vx, -r.jumpSpeed, r.jumpCount + 1, PLAN_TAPS - 1, r.jumpCount + 1 < 2 ? JUMP_LOCK_S : 0);
  // Waiting counts only when a tap a little while later still works: the
  // model is not exact, and the last moment is the one it gets wrong.
  const bool laterWorks = plan(v, r.x, r.y, vx, r.vy, r.jumpCount, PLAN_TAPS, std::max(1.0f / v.fps, WAIT_MARGIN_S));
  const bool inWindow = std::fabs(r.vy) <= PlayerRider::multiJumpWindowAfter(r.jumpCount);
  if (r.jumpCount < 2) {
    // A second jump is worth most at the top of the first.
    if (nowWorks && !laterWorks) return true;
    // Under a roof there is little to gain from height: keep the second jump
    // for when it is needed.
    if (nowWorks) return !underRoof && r.vy >= -60;
    if (laterWorks) return false;
  } else if (r.canMultiJump && inWindow) {
    if (nowWorks) return true;
    if (laterWorks) return false;
  }
  if (r.jumpCount < 2) {
    // A second jump is worth most at the top of the first; tap earlier only
    // when the end is near.
    if (!tapHelps) return false;
    if (r.vy >= -60 || coast.time < 0.15f) return true;
    return tapSafe && coast.time < apexTime;
  }
  if (!r.canMultiJump || !tapHelps) return false;
  return inWindow;
}

}  // namespace Autopilot
