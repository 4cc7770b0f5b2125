#pragma once
// The autopilot behind --autoplay: decides, frame by frame, whether a good
// player would tap now. It reads what the course has built ahead (road
// segments and hazards) and the rider's motion, predicts the flight with and
// without a tap, and taps only when not tapping would end in a wall, a hole
// or a hazard. The tap itself goes through the race's own tap path.
#include <vector>

namespace Autopilot {

// A road segment as the autopilot reads it. Vertical pieces are told apart
// by what they do to a rider coming from the left: a Wall stops it (a rising
// step, or the far side of a hole) below its top, the lowest y of its two
// ends; a Drop is a step down; an Edge is where a hole begins.
struct Segment {
  enum class Kind { Ground, Wall, Drop, Edge };
  Kind kind = Kind::Ground;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // world units, y down
  float top() const { return y1 < y2 ? y1 : y2; }
};

// Something that must not be touched (spikes, falling traps, rocks, crows).
struct Hazard {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct RiderState {
  float x = 0, y = 0;    // ball centre
  float vx = 0, vy = 0;  // points per second
  float radius = 10;
  bool grounded = false;
  int jumpCount = 0;
  float maxSpeed = 350;    // speed limit: the ball never rides slower than its floor (Rider::speedFloor)
  bool speedFloor = true;  // off while the last thing touched holds the rider back
  float gravity = 1500;    // points per second squared, downwards
  float jumpSpeed = 350;   // upward speed a jump gives (points per second)
  float fallLimitY = 850;  // below this the rider is out
  bool canMultiJump = true;
  float stuckSeconds = 0;  // how long the rider has not moved forward
};

// Seconds without forward motion after which a rider on the ground is stuck
// (wedged under a ceiling, say) and a player would jump out.
inline constexpr float STUCK_SECONDS = 0.4f;

struct View {
  RiderState rider;
  std::vector<Segment> road;  // in road order (left to right)
  std::vector<Segment> roof;  // a cave's ceiling: stops a rise, in order
  // Where a cave's ceiling steps down: vertical pieces that hold a rider back
  // while its top is above their lower end, in order.
  std::vector<Segment> curtains;
  std::vector<Hazard> hazards;
  float fps = 60;
};

enum class Outcome { Lands, Blocked, Falls, Hazard, Unknown };

struct Flight {
  Outcome outcome = Outcome::Unknown;
  float time = 0;      // seconds until it ends
  float x = 0, y = 0;  // where it ends (the ball's centre)
};
// Where a free flight from (x, y) with (vx, vy) ends, followed in small steps.
// Unknown: it leaves the road built so far, or lasts too long to matter.
Flight predictFlight(const View& v, float x, float y, float vx, float vy);

// Distance along x to the first thing ahead that would end the run of a
// rider that keeps rolling (a rising wall or cliff, the edge of a hole, a
// hazard on the road), and its kind; a negative distance for none in sight.
struct Threat {
  float distance = -1;
  Outcome kind = Outcome::Unknown;
  float height = 0;  // how far above the rider's road the obstacle reaches
};
Threat threatAhead(const View& v, float horizon);

// True when a good player would tap on this frame.
bool shouldTap(const View& v);

}  // namespace Autopilot
