#pragma once
// What something outside the race may see of it, and the slot through which
// something other than a finger plays it. A driver (the --autoplay pilot)
// looks at the race only through this read-only view and plays it only by
// tapping, through the very path a player's tap takes.
#include <functional>
#include <string>

#include "course/CourseState.h"
#include "course/WorldGroup.h"
#include "engine/physics/Physics.h"
#include "race/PlayerRider.h"

struct RaceView {
  const PlayerRider& player;  // the ball, its motion and the rider's rule state
  const CourseState& course;  // the road, ceilings and objects built so far
  const WorldGroup& world;    // the world's placement on screen
  const engine::physics::World& physics;
  float forceScale = 1;      // the rider manager's k
  bool higherJumps = false;  // the held skill makes every jump stronger
  float fallLimitY = 0;      // below this the rider is out
  // The race is under way: input is ready, nothing is paused and the rider
  // has not crashed.
  bool running = false;

  // The first x of the course still waiting for its bodies in the build
  // queue, no further than `limit`: only what has bodies can be ridden.
  float builtUpTo(float limit) const;
  // The kind of item section under way ("cave", "db", ...), or empty.
  std::string sectionKind() const { return course.section ? course.section->kind : std::string(); }
};

// Plays a race in place of a finger. The race calls it once a frame, after
// its own loop (where the autopilot has always looked), with the view and
// the race's tap.
class RaceDriver {
 public:
  virtual ~RaceDriver() = default;
  virtual void step(const RaceView& view, const std::function<void()>& tap) = 0;
};
